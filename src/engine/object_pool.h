#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace spider::engine {

class Node;

// Reusable objects made from one template. Take hands out an object (active, under the given
// parent); Return deactivates it and keeps it for reuse under the pool's own node. The pool
// holds every object it made, so objects never die while handed out; returning an object
// twice or one the pool did not make is refused and logged, and objects still out when the
// pool ends are reported.
class ObjectPool {
 public:
  using Factory = std::function<std::shared_ptr<Node>()>;

  ObjectPool(std::string templateName, Factory factory);
  ~ObjectPool();
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  const std::string& TemplateName() const { return name_; }
  // The node the returned objects rest under (inactive).
  Node& Storage() const { return *storage_; }

  // nullptr only when the factory makes nothing.
  std::shared_ptr<Node> Take(Node* parent = nullptr);
  bool Return(Node& object);
  // Makes objects ahead of time so that play never creates any.
  void Prewarm(int count);

  bool IsOut(const Node& object) const;
  int CountOut() const;
  int CountIdle() const { return static_cast<int>(idle_.size()); }
  int CountAll() const { return static_cast<int>(all_.size()); }

 private:
  std::string name_;
  Factory factory_;
  std::shared_ptr<Node> storage_;
  std::vector<std::shared_ptr<Node>> all_;
  std::vector<Node*> idle_;
};

// Pools by template name: the "get pool" of the game's pool manager.
class ObjectPools {
 public:
  ObjectPool& Create(const std::string& templateName, ObjectPool::Factory factory);
  // nullptr for an unknown template name.
  ObjectPool* GetPool(const std::string& templateName) const;
  std::shared_ptr<Node> Take(const std::string& templateName, Node* parent = nullptr);
  // Returns to whichever pool made the object; false when none did.
  bool Return(Node& object);

 private:
  std::map<std::string, std::unique_ptr<ObjectPool>> pools_;
};

}  // namespace spider::engine
