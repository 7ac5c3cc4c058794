/*
 * Keeps the scene tree consistent while nodes move, toggle and resize, and works out geometry from
 * anchors on demand. Sizes and matrices are not cached: a call climbs the parents as far as it
 * needs. The active state is cached in activeInHierarchy_, and RefreshActive pushes a change down
 * the tree and runs the component hooks. Changes to children, active flags and sizes reach layout
 * components through NotifyOwnLayout, which returns at once on nodes whose traits_ show no layout.
 */
#include "engine/node.h"

#include <algorithm>

#include "base/log.h"

namespace spider::engine {

std::shared_ptr<Node> Node::Create(std::string name) {
  return std::shared_ptr<Node>(new Node(std::move(name)));
}

Node::~Node() {
  // Children that someone else still holds become detached roots instead of dangling.
  for (auto& child : children_) {
    // A count of one means that only children_ holds the child, so it dies with this node.
    if (child.use_count() > 1) {
      child->parent_ = nullptr;
      // A root counts as having an active parent, so a child that was off only because of this
      // node turns on here.
      child->RefreshActive(true);
    }
  }
}

Node* Node::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

Node* Node::FindChild(const std::string& name) const {
  for (const auto& child : children_)
    if (child->name_ == name) return child.get();
  return nullptr;
}

bool Node::IsDescendantOf(const Node* ancestor) const {
  for (const Node* n = parent_; n; n = n->parent_)
    if (n == ancestor) return true;
  return false;
}

Node& Node::AddChild(std::string name) {
  auto child = Create(std::move(name));
  child->SetParent(this);
  return *child;
}

void Node::SetParent(Node* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  // A cycle would make the walks up parent_ endless and leave the nodes owning each other.
  if (newParent == this || (newParent && newParent->IsDescendantOf(this))) {
    LogError("Node '{}' cannot become a child of its own descendant", name_);
    return;
  }
  // Erasing from the old parent may drop the last other reference; this one keeps the node alive
  // until the call ends.
  std::shared_ptr<Node> self = shared_from_this();
  Vec2 worldPos{}, worldScale{};
  float worldRot = 0.0f;
  if (keepWorld) {
    // Must be read before parent_ changes, since the matrix is built through the old parent.
    const Affine w = WorldMatrix();
    worldPos = w.Translation();
    worldScale = w.AxisScale();
    worldRot = w.RotationDegrees();
  }
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), self));
    parent_->NotifyOwnLayout();
  }
  parent_ = newParent;
  if (parent_) {
    parent_->children_.push_back(self);
    parent_->NotifyOwnLayout();
  }
  if (keepWorld) {
    Vec2 parentScale{1.0f, 1.0f};
    float parentRot = 0.0f;
    if (parent_) {
      const Affine pw = parent_->WorldMatrix();
      parentScale = pw.AxisScale();
      parentRot = pw.RotationDegrees();
    }
    // Divides the parent's scale out and keeps the sign of the old local scale: world 3 under
    // parent 2, with a local scale of -1, gives -1.5. A parent scale near zero is not divided by.
    auto ratio = [](float value, float by, float sign) {
      return by > 1e-6f ? std::copysign(value / by, sign) : std::copysign(value, sign);
    };
    scale_ = {ratio(worldScale.x, parentScale.x, scale_.x), ratio(worldScale.y, parentScale.y, scale_.y)};
    rotation_ = worldRot - parentRot;
    // Needs the new parent_ in place; it adjusts only anchoredPosition_, so anchors and size delta
    // stay as they were.
    SetWorldPosition(worldPos);
  }
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

int Node::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  const int count = static_cast<int>(siblings.size());
  // The siblings include this node, so count is at least 1 and the clamp range is valid.
  index = std::clamp(index, 0, count - 1);
  const int current = SiblingIndex();
  if (current == index) return;
  auto moved = siblings[static_cast<size_t>(current)];
  siblings.erase(siblings.begin() + current);
  // The index is the final place, counted after the erase: in A B C D, moving A to 2 gives B C A
  // D.
  siblings.insert(siblings.begin() + index, std::move(moved));
  parent_->NotifyOwnLayout();
}

void Node::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->ChildCount() - 1);
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
  if (parent_) parent_->NotifyOwnLayout();
}

// Stops where the combined flag does not change, because descendants depend on this node only
// through that flag. It is stored before the hooks run, so they already see the new state.
void Node::RefreshActive(bool parentActive) {
  const bool now = activeSelf_ && parentActive;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->enabled_) continue;
    if (now)
      c->OnEnable();
    else
      c->OnDisable();
  }
  // Hooks may change the tree; hold each child while visiting it.
  for (size_t i = 0; i < children_.size(); ++i) {
    std::shared_ptr<Node> child = children_[i];
    // Reads the member rather than the local flag, so that a hook which toggled this node
    // meanwhile is respected.
    child->RefreshActive(activeInHierarchy_);
  }
}

void Node::SetAnchors(Vec2 min, Vec2 max) {
  if (min == anchorMin_ && max == anchorMax_) return;
  anchorMin_ = min;
  anchorMax_ = max;
  NotifyLayoutChanged();
}

void Node::SetPivot(Vec2 pivot) {
  if (pivot == pivot_) return;
  pivot_ = pivot;
  NotifyLayoutChanged();
}

void Node::SetSizeDelta(Vec2 size) {
  if (size == sizeDelta_) return;
  sizeDelta_ = size;
  NotifyLayoutChanged();
}

// Sets the fields directly so that layouts are told once, not once for each property.
void Node::SetRect(Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 anchoredPosition) {
  anchorMin_ = anchorMax_ = anchor;
  pivot_ = pivot;
  sizeDelta_ = size;
  anchoredPosition_ = anchoredPosition;
  NotifyLayoutChanged();
}

void Node::Stretch() {
  anchorMin_ = {0.0f, 0.0f};
  anchorMax_ = {1.0f, 1.0f};
  sizeDelta_ = {};
  anchoredPosition_ = {};
  NotifyLayoutChanged();
}

Vec2 Node::Size() const {
  // With coinciding anchors the parent's size cancels out, which ends the climb early. Otherwise
  // anchors 0 and 1 with a size delta of -20 in a parent 300 wide give 280.
  if (anchorMin_ == anchorMax_ || !parent_) return sizeDelta_;
  return SizeIn(parent_->Size());
}

Rect Node::LocalRect() const {
  const Vec2 size = Size();
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Finds the point, measured from the parent's pivot, that anchoredPosition_ is an offset from. In
// a parent 200 wide with pivot 0.5, anchors 0 and 1 with pivot 0.25 give -100 + 0.25 * 200 = -50.
Vec2 Node::ParentAnchorReference(Vec2 parentSize, Vec2 parentPivot) const {
  const Vec2 parentMin = -parentPivot.Scaled(parentSize);
  const Vec2 anchor = {Lerp(anchorMin_.x, anchorMax_.x, pivot_.x), Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
  return parentMin + anchor.Scaled(parentSize);
}

Vec2 Node::LocalPosition() const {
  if (!parent_) return anchoredPosition_;
  return ParentAnchorReference(parent_->Size(), parent_->pivot_) + anchoredPosition_;
}

void Node::SetLocalPosition(Vec2 p) {
  anchoredPosition_ = parent_ ? p - ParentAnchorReference(parent_->Size(), parent_->pivot_) : p;
}

Affine Node::LocalMatrix() const { return Affine::Compose(LocalPosition(), rotation_, scale_); }

Affine Node::LocalMatrixIn(Vec2 parentSize, Vec2 parentPivot) const {
  return Affine::Compose(ParentAnchorReference(parentSize, parentPivot) + anchoredPosition_, rotation_, scale_);
}

Affine Node::WorldMatrix() const {
  Affine m = LocalMatrix();
  // Each ancestor multiplies from the left, so the node's own transform applies first.
  for (const Node* n = parent_; n; n = n->parent_) m = n->LocalMatrix() * m;
  return m;
}

void Node::SetWorldPosition(Vec2 world) {
  SetLocalPosition(parent_ ? parent_->WorldMatrix().Inverse().Apply(world) : world);
}

void Node::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->node_ = this;
  // Bits are only ever added here, before the hooks run, so a layout can be notified from its
  // first OnEnable on.
  traits_ |= c->Traits();
  components_.push_back(std::move(component));
  // On an inactive node the hook waits until RefreshActive turns the node on.
  if (activeInHierarchy_ && c->enabled_) c->OnEnable();
  if (c->Traits() & kTraitLayout) c->OnLayoutChanged();
}

void Node::NotifyOwnLayout() {
  if (!(traits_ & kTraitLayout)) return;
  for (auto& c : components_) c->OnLayoutChanged();
}

void Node::NotifyLayoutChanged() {
  NotifyOwnLayout();
  if (parent_) parent_->NotifyOwnLayout();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive node only the flag changes; RefreshActive reads it later.
  if (node_ && node_->ActiveInHierarchy()) {
    if (enabled)
      OnEnable();
    else
      OnDisable();
  }
  if (node_ && (Traits() & kTraitLayout)) OnLayoutChanged();
}

bool Component::IsActiveAndEnabled() const { return enabled_ && node_ && node_->ActiveInHierarchy(); }

}  // namespace spider::engine
