#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/geometry.h"

namespace spider::engine {

// A node of the scene tree: an anchored rectangle with children and components.
//
// Coordinates are y-up. A node's rectangle is sized by its anchors in the parent's rectangle
// plus sizeDelta; its pivot sits at anchoredPosition from the anchor reference point. Children
// are drawn after their parent, in child order, so a later sibling is on top.
//
// Ownership: a parent owns its children through shared pointers. Detaching a node drops the
// parent's reference; keep your own shared pointer if the node must live on. Tweens and
// routines refer to nodes weakly.
class Node : public std::enable_shared_from_this<Node> {
 public:
  static std::shared_ptr<Node> Create(std::string name = {});
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  // ---- tree ----
  Node* Parent() const { return parent_; }
  // Appends this node as the last child of newParent (nullptr detaches). With keepWorld the
  // node keeps its world position, rotation and scale.
  void SetParent(Node* newParent, bool keepWorld = false);
  // Creates a child node; convenience for building scenes.
  Node& AddChild(std::string name = {});
  void AddChild(const std::shared_ptr<Node>& child) { child->SetParent(this); }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Node* Child(int index) const;
  const std::vector<std::shared_ptr<Node>>& Children() const { return children_; }
  Node* FindChild(const std::string& name) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsDescendantOf(const Node* ancestor) const;

  // ---- active flag ----
  void SetActive(bool active);
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }

  // ---- anchored rectangle ----
  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  void SetAnchors(Vec2 min, Vec2 max);
  void SetAnchor(Vec2 point) { SetAnchors(point, point); }
  Vec2 Pivot() const { return pivot_; }
  void SetPivot(Vec2 pivot);
  Vec2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vec2 p) { anchoredPosition_ = p; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 size);
  Vec2 Scale() const { return scale_; }
  void SetScale(Vec2 scale) { scale_ = scale; }
  void SetScale(float uniform) { scale_ = {uniform, uniform}; }
  float Rotation() const { return rotation_; }  // degrees, counter-clockwise
  void SetRotation(float degrees) { rotation_ = degrees; }
  // Anchors, pivot and size in one call: the common "fixed rectangle" setup.
  void SetRect(Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 anchoredPosition = {});
  // Fill the parent's rectangle, inset by nothing.
  void Stretch();

  Vec2 Size() const;
  Vec2 SizeIn(Vec2 parentSize) const { return sizeDelta_ + (anchorMax_ - anchorMin_).Scaled(parentSize); }
  // This node's rectangle in its own space (the pivot is the origin).
  Rect LocalRect() const;
  // Pivot position in the parent's space.
  Vec2 LocalPosition() const;
  void SetLocalPosition(Vec2 p);
  Affine LocalMatrix() const;
  // Local matrix given the parent's size and pivot (used by passes that walk down the tree).
  Affine LocalMatrixIn(Vec2 parentSize, Vec2 parentPivot) const;
  Affine WorldMatrix() const;
  Vec2 WorldPosition() const { return WorldMatrix().Translation(); }
  void SetWorldPosition(Vec2 world);
  Vec2 WorldScale() const { return WorldMatrix().AxisScale(); }
  float WorldRotation() const { return WorldMatrix().RotationDegrees(); }
  Vec2 LocalToWorld(Vec2 local) const { return WorldMatrix().Apply(local); }
  Vec2 WorldToLocal(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }
  // Bounds of this node's rectangle in world space.
  Rect WorldRect() const { return TransformBounds(WorldMatrix(), LocalRect()); }

  // ---- components ----
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // This node first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (T* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  uint32_t Traits() const { return traits_; }
  bool HasTrait(uint32_t trait) const { return (traits_ & trait) != 0; }

  // Tells layouts of this node and of its parent that sizes or children changed.
  void NotifyLayoutChanged();

 private:
  explicit Node(std::string name) : name_(std::move(name)) {}
  void Attach(std::unique_ptr<Component> component);
  void RefreshActive(bool parentActive);
  void NotifyOwnLayout();
  Vec2 ParentAnchorReference(Vec2 parentSize, Vec2 parentPivot) const;

  friend class Component;

  std::string name_;
  std::string tag_;
  Node* parent_ = nullptr;
  std::vector<std::shared_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  uint32_t traits_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100.0f, 100.0f};
  Vec2 scale_{1.0f, 1.0f};
  float rotation_ = 0.0f;
};

}  // namespace spider::engine
