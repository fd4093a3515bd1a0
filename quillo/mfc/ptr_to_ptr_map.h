#pragma once

#include <cstddef>

#include "quillo/utils/hash_tables.h"

namespace quillo::mfc {

/// Maps objects to their counterparts, such as originals to copies. It cannot be walked, since its order would follow
/// the addresses.
template <typename T>
class PtrToPtrMap {
 public:
  void SetAt(const T* key, T* value) { map_[key] = value; }
  bool RemoveKey(const T* key) { return map_.erase(key) != 0; }
  void RemoveAll() { map_.clear(); }

  /// Leaves `value` alone when the key is absent.
  bool Lookup(const T* key, T*& value) const {
    const auto found = map_.find(key);
    if (found == map_.end()) return false;
    value = found->second;
    return true;
  }

  /// Null when the key is absent.
  T* Lookup(const T* key) const {
    T* value = nullptr;
    Lookup(key, value);
    return value;
  }

  size_t GetCount() const { return map_.size(); }
  bool IsEmpty() const { return map_.empty(); }

 private:
  utils::FlatHashMap<const T*, T*> map_;
};

}  // namespace quillo::mfc
