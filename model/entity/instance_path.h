#pragma once

#include <vector>

class CComponentInstance;
class CEntity;
class ITavikView;

namespace quillo::geometry {
class CTransformation;
}

/// One occurrence of an entity: the instances, groups and images that lead to it, outermost first, and optionally the
/// entity itself. The path owns nothing, and may hold nulls.
class CInstancePath {
 public:
  int GetCount() const { return static_cast<int>(entries_.size()); }
  bool IsEmpty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  void Push(CEntity* entity) { entries_.push_back(entity); }
  /// Does nothing on an empty path.
  void Pop() {
    if (!IsEmpty()) entries_.pop_back();
  }
  void Clear() { entries_.clear(); }
  void SetSingle(CEntity* entity) { entries_.assign(1, entity); }
  /// Gives the number of entries appended.
  int Append(const CInstancePath& other);
  /// The index must lie within the path.
  void SetAt(int index, CEntity* entity) { entries_[index] = entity; }

  /// These give null where there is no such entry.
  CEntity* GetAt(int index) const { return index >= 0 && index < GetCount() ? entries_[index] : nullptr; }
  CEntity* Front() const { return GetAt(0); }
  CEntity* Back() const { return GetAt(GetCount() - 1); }
  /// Null unless the entry is an instance, a group or an image.
  CComponentInstance* GetInstanceAt(int index) const;

  /// False for null.
  bool Contains(const CEntity* entity) const;
  bool operator==(const CInstancePath&) const = default;
  /// Whether both paths have `count` entries and agree on them. A path always agrees with itself.
  bool IsEqualUpTo(const CInstancePath& other, int count) const;
  int CommonPrefixLength(const CInstancePath& other) const;

  /// Maps the coordinates of the deepest definition to the model's. The path counts up to its first entry that is no
  /// instance.
  quillo::geometry::CTransformation GetTransformation() const;
  /// The same for the entries 0 to `last`; for the whole path when `last` lies outside it.
  quillo::geometry::CTransformation GetTransformationUpTo(int last) const;
  /// As GetTransformation(), with the instances that face the camera turned for the view, if there is one.
  quillo::geometry::CTransformation GetDrawTransformation(ITavikView* view) const;

 private:
  std::vector<CEntity*> entries_;
};
