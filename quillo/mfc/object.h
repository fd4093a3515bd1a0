#pragma once

#include <type_traits>

#include "quillo/mfc/runtime_class.h"

namespace quillo::mfc {

/// The record of T, which must have declared one: with an inherited record, a cast to T would accept T's base.
template <typename T>
constexpr const CRuntimeClass* RuntimeClassOf() {
  using Class = std::remove_const_t<T>;
  static_assert(std::is_same_v<decltype(&Class::GetRuntimeClass), const CRuntimeClass* (Class::*)() const>,
                "the class has no runtime class of its own");
  return &Class::kClass;
}

/// The root of all classes that have a runtime class. CRuntimeClass shows how a class declares its own.
class CObject {
 public:
  static const CRuntimeClass kClass;
  virtual const CRuntimeClass* GetRuntimeClass() const { return &kClass; }

  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
  /// Makes the archives that are loading forget the object.
  virtual ~CObject() {
    if (loading_archives_) LeaveLoadingArchives();
  }

  /// Reads or writes the object's fields, as the archive loads or stores.
  virtual void Serialize(CArchive& /*archive*/) {}

  bool IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

  /// Whether the object is of the class or of one derived from it.
  bool IsKindOf(const CRuntimeClass* runtime_class) const { return GetRuntimeClass()->IsDerivedFrom(runtime_class); }

  template <typename T>
  bool IsKindOf() const {
    if constexpr (std::is_final_v<T>) {
      return GetRuntimeClass() == RuntimeClassOf<T>();
    } else {
      return IsKindOf(RuntimeClassOf<T>());
    }
  }

 private:
  friend class CArchive;

  void LeaveLoadingArchives() const noexcept;

  /// The newest of a list.
  static inline CArchive* loading_archives_ = nullptr;
};

/// The object when it is a kind of the class; otherwise, and for null, null.
inline CObject* DynamicDownCast(const CRuntimeClass* runtime_class, CObject* object) {
  return object && object->IsKindOf(runtime_class) ? object : nullptr;
}

template <typename T>
T* DynamicDownCast(CObject* object) {
  return object && object->IsKindOf<T>() ? static_cast<T*>(object) : nullptr;
}

template <typename T>
const T* DynamicDownCast(const CObject* object) {
  return object && object->IsKindOf<T>() ? static_cast<const T*>(object) : nullptr;
}

}  // namespace quillo::mfc
