/*
 * Hands out nodes and takes them back for reuse. all_ owns each node made, while idle_ lists by
 * raw pointer those free to take, so a node is out when it is in all_ but not in idle_.
 * ObjectPools keeps pools by name and finds a returned node's owner by asking them in turn.
 */
#include "engine/object_pool.h"

#include <algorithm>

#include "base/log.h"
#include "engine/node.h"

namespace spider::engine {

// name_ is declared before storage_, so it is ready for the node's name after the parameter has
// been moved from.
ObjectPool::ObjectPool(std::string templateName, Factory factory)
    : name_(std::move(templateName)), factory_(std::move(factory)), storage_(Node::Create("[Pool] " + name_)) {
  storage_->SetActive(false);
}

ObjectPool::~ObjectPool() {
  if (const int out = CountOut(); out > 0) LogWarning("pool '{}': {} objects still out at exit", name_, out);
}

bool ObjectPool::IsOut(const Node& object) const {
  const bool made = std::any_of(all_.begin(), all_.end(), [&](const auto& n) { return n.get() == &object; });
  return made && std::find(idle_.begin(), idle_.end(), &object) == idle_.end();
}

int ObjectPool::CountOut() const { return static_cast<int>(all_.size() - idle_.size()); }

void ObjectPool::Prewarm(int count) {
  for (int i = 0; i < count; ++i) {
    auto object = factory_ ? factory_() : nullptr;
    if (!object) return;
    object->SetActive(false);
    object->SetParent(storage_.get());
    all_.push_back(object);
    idle_.push_back(object.get());
  }
}

std::shared_ptr<Node> ObjectPool::Take(Node* parent) {
  std::shared_ptr<Node> object;
  if (!idle_.empty()) {
    // The object returned last is reused first.
    Node* raw = idle_.back();
    idle_.pop_back();
    object = raw->shared_from_this();
  } else {
    object = factory_ ? factory_() : nullptr;
    if (!object) {
      LogError("pool '{}': the template made no object", name_);
      return nullptr;
    }
    all_.push_back(object);
  }
  // Parented before activation, so a reused object's OnEnable hooks already see the new parent.
  object->SetParent(parent);
  object->SetActive(true);
  return object;
}

bool ObjectPool::Return(Node& object) {
  const bool made = std::any_of(all_.begin(), all_.end(), [&](const auto& n) { return n.get() == &object; });
  if (!made) {
    LogError("pool '{}': '{}' was not made by this pool", name_, object.Name());
    return false;
  }
  if (std::find(idle_.begin(), idle_.end(), &object) != idle_.end()) {
    LogError("pool '{}': '{}' was returned twice", name_, object.Name());
    return false;
  }
  // Deactivated first, so that OnDisable hooks run while the object is still under its old parent.
  object.SetActive(false);
  object.SetParent(storage_.get());
  idle_.push_back(&object);
  return true;
}

ObjectPool& ObjectPools::Create(const std::string& templateName, ObjectPool::Factory factory) {
  auto& slot = pools_[templateName];
  if (slot) LogWarning("pools: template '{}' registered again; the old pool is dropped", templateName);
  // Assigning destroys any old pool, so pointers and references to it from GetPool or Create
  // dangle.
  slot = std::make_unique<ObjectPool>(templateName, std::move(factory));
  return *slot;
}

ObjectPool* ObjectPools::GetPool(const std::string& templateName) const {
  auto it = pools_.find(templateName);
  return it == pools_.end() ? nullptr : it->second.get();
}

std::shared_ptr<Node> ObjectPools::Take(const std::string& templateName, Node* parent) {
  ObjectPool* pool = GetPool(templateName);
  if (!pool) {
    LogError("pools: no template named '{}'", templateName);
    return nullptr;
  }
  return pool->Take(parent);
}

bool ObjectPools::Return(Node& object) {
  for (auto& [name, pool] : pools_) {
    // The storage test also matches an object already returned, so its own pool reports the double
    // return.
    const bool made = pool->IsOut(object) || (object.Parent() == &pool->Storage());
    if (made) return pool->Return(object);
  }
  LogError("pools: '{}' belongs to no pool", object.Name());
  return false;
}

}  // namespace spider::engine
