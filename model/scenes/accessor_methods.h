#pragma once

#include <type_traits>

#include "model/base_types.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/utils/color.h"
#include "quillo/utils/local_time.h"
#include "quillo/utils/typed_value.h"
#include "quillo/utils/ustring.h"

namespace accessor_detail {

// The value types that settings have, each with the kind that it is read as and the conversions that it is written
// from. A value of any other kind refuses the write.

inline CTypedValue ToTypedValue(bool value) { return CTypedValue(value); }
inline CTypedValue ToTypedValue(int32_t value) { return CTypedValue(value); }
inline CTypedValue ToTypedValue(double value) { return CTypedValue(value); }
inline CTypedValue ToTypedValue(CColor value) { return CTypedValue(value); }
inline CTypedValue ToTypedValue(const quillo_ustring& value) { return CTypedValue(value); }
inline CTypedValue ToTypedValue(CLocalTime value) { return CTypedValue(value); }
inline CTypedValue ToTypedValue(const CUnitVector3d& value) { return CTypedValue(value); }

/// A colour counts as its word, but no text is a boolean.
inline bool FromTypedValue(const CTypedValue& value, bool& out) {
  using utils::ValueType;
  if (value.GetType() == ValueType::kString) return false;
  if (value.GetType() == ValueType::kColor) {
    out = value.GetInt() != 0;
    return true;
  }
  return value.TryGetBool(out);
}
inline bool FromTypedValue(const CTypedValue& value, int32_t& out) { return value.TryGetInt(out); }
inline bool FromTypedValue(const CTypedValue& value, double& out) { return value.TryGetDouble(out); }
inline bool FromTypedValue(const CTypedValue& value, CColor& out) { return value.TryGetColor(out); }
/// A time is not a text here.
inline bool FromTypedValue(const CTypedValue& value, quillo_ustring& out) {
  return value.GetType() != utils::ValueType::kTime && value.TryGetString(out);
}
inline bool FromTypedValue(const CTypedValue& value, CLocalTime& out) { return value.TryGetTime(out); }
inline bool FromTypedValue(const CTypedValue& value, CUnitVector3d& out) {
  CVector3d vector(0, 0, 1);
  if (!value.TryGetUnitVector(out) && !value.TryGetVector(vector)) return false;
  if (value.GetType() == utils::ValueType::kVector) out = vector;
  return true;
}

}  // namespace accessor_detail

/// Reads and writes one setting of an object of class T as a typed value.
template <typename T>
class IAccessorMethods {
 public:
  virtual ~IAccessorMethods() = default;
  /// Empty when the setting cannot be read.
  virtual CTypedValue GetValue(const T& object) const = 0;
  /// False, with the object unchanged, for a read-only setting or a value that does not convert.
  virtual bool SetValue(T& object, const CTypedValue& value) const = 0;
};

/// The accessor of a setting of type V, through the class's own getter and setter; either may be absent.
template <typename T, typename V>
class CAccessorMethods : public IAccessorMethods<T> {
 public:
  using Getter = V (*)(const T&);
  using Setter = void (*)(T&, const V&);

  CAccessorMethods(Getter getter, Setter setter) : getter_(getter), setter_(setter) {}

  CTypedValue GetValue(const T& object) const override {
    if (!getter_) return {};
    return accessor_detail::ToTypedValue(getter_(object));
  }

  bool SetValue(T& object, const CTypedValue& value) const override {
    if (!setter_) return false;
    V converted{};
    if (!accessor_detail::FromTypedValue(value, converted)) return false;
    setter_(object, converted);
    return true;
  }

 private:
  Getter getter_;
  Setter setter_;
};
