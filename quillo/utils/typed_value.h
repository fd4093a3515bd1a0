#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "quillo/utils/color.h"
#include "quillo/utils/local_time.h"
#include "quillo/utils/ref_counted.h"
#include "quillo/utils/ustring.h"

namespace quillo::geometry {
class CPoint3d;
class CTransformation;
class CUnitVector3d;
class CVector3d;
}  // namespace quillo::geometry

namespace quillo::utils {

/// The type codes of CTypedValue, as files store them. A file can bring others, which hold nothing.
enum class ValueType : int32_t {
  kEmpty = 0,
  kByte = 2,
  kShort = 3,
  kInt = 4,
  kFloat = 5,
  kDouble = 6,
  kBool = 7,
  kColor = 8,
  kTime = 9,
  kString = 10,
  kArray = 11,
  /// Five further codes for a double. They come only from files, and are kept.
  kFirstOtherDouble = 12,
  kLastOtherDouble = 16,
  kPoint = 17,
  kVector = 18,
  kUnitVector = 19,
  kTransformation = 20,
};

constexpr bool IsDoubleType(ValueType type) {
  return type == ValueType::kDouble || (type >= ValueType::kFirstOtherDouble && type <= ValueType::kLastOtherDouble);
}
constexpr bool IsGeometryType(ValueType type) {
  return type >= ValueType::kPoint && type <= ValueType::kTransformation;
}

/// Thrown, by value, when a CTypedValue has no form of the requested type.
class CConversionError {
 public:
  explicit CConversionError(ValueType requested) : requested_(requested) {}
  ValueType GetRequestedType() const { return requested_; }

 private:
  ValueType requested_;
};

/// A tagged value. Copying takes constant time: texts, arrays and geometry lie in payloads that the copies share,
/// and a shared payload is never changed.
class CTypedValue {
 public:
  using ArrayData = CRefCountedArrayData<CTypedValue>;

  CTypedValue() = default;
  explicit CTypedValue(bool value) { SetBool(value); }
  explicit CTypedValue(int32_t value) { SetInt(value); }
  explicit CTypedValue(double value) { SetDouble(value); }
  explicit CTypedValue(CColor color) { SetColor(color); }
  explicit CTypedValue(CLocalTime time) { SetTime(time); }
  explicit CTypedValue(const char* utf8) { SetString(utf8); }
  explicit CTypedValue(const char16_t* text) { SetString(text); }
  explicit CTypedValue(quillo_ustring text) { SetString(std::move(text)); }
  explicit CTypedValue(std::vector<CTypedValue> elements) { SetArray(std::move(elements)); }
  explicit CTypedValue(const geometry::CPoint3d& point) { SetPoint(point); }
  explicit CTypedValue(const geometry::CVector3d& vector) { SetVector(vector); }
  explicit CTypedValue(const geometry::CUnitVector3d& vector) { SetUnitVector(vector); }
  explicit CTypedValue(const geometry::CTransformation& transformation) { SetTransformation(transformation); }
  /// Keeps other pointers from becoming booleans.
  explicit CTypedValue(const void*) = delete;

  CTypedValue(const CTypedValue& other) : type_(other.type_), value_(other.value_) {
    if (HasPayload()) value_.payload->AddRef();
  }
  CTypedValue(CTypedValue&& other) noexcept
      : type_(std::exchange(other.type_, ValueType::kEmpty)), value_(std::exchange(other.value_, {})) {}
  CTypedValue& operator=(CTypedValue other) noexcept {
    std::swap(type_, other.type_);
    std::swap(value_, other.value_);
    return *this;
  }
  ~CTypedValue() {
    if (HasPayload()) value_.payload->Release();
  }

  ValueType GetType() const { return type_; }
  bool IsEmpty() const { return type_ == ValueType::kEmpty; }
  /// False for a code above the known ones, and for a number that is NaN or infinite.
  bool IsValid() const;

  void Clear() { *this = CTypedValue(); }
  void SetBool(bool value) { Reset(ValueType::kBool, {.integer = value}); }
  void SetShort(int16_t value) { Reset(ValueType::kShort, {.integer = value}); }
  void SetInt(int32_t value) { Reset(ValueType::kInt, {.integer = value}); }
  void SetFloat(float value) { Reset(ValueType::kFloat, {.single = value}); }
  void SetDouble(double value) { Reset(ValueType::kDouble, {.real = value}); }
  void SetColor(CColor color) { Reset(ValueType::kColor, {.integer = color.GetWord()}); }
  void SetTime(CLocalTime time) { Reset(ValueType::kTime, {.integer = time.GetSeconds()}); }
  void SetString(quillo_ustring text);
  void SetArray(std::vector<CTypedValue> elements);
  void SetPoint(const geometry::CPoint3d& point);
  void SetVector(const geometry::CVector3d& vector);
  void SetUnitVector(const geometry::CUnitVector3d& vector);
  void SetTransformation(const geometry::CTransformation& transformation);

  /// The values that only a file can bring.
  static CTypedValue FromStoredByte(uint8_t value);
  /// `type` must satisfy IsDoubleType().
  static CTypedValue FromStoredDouble(ValueType type, double value);
  /// Keeps a code that names no type. The code of a known type gives an empty value.
  static CTypedValue FromUnknownType(int32_t code);

  /// Numbers and booleans convert among themselves: reals are truncated to 32 bits, and narrower integers take the
  /// low bits. A colour is also an int, any string is true, and a double is a float only strictly within that range.
  /// On failure `out` becomes zero.
  bool TryGetShort(int16_t& out) const;
  bool TryGetInt(int32_t& out) const;
  bool TryGetFloat(float& out) const;
  bool TryGetDouble(double& out) const;
  bool TryGetBool(bool& out) const;

  /// From here on a failure leaves `out` as it was.
  /// From a colour, an int, a string that CColor::SetFromName() takes, or an array of three or four numbers.
  bool TryGetColor(CColor& out) const;
  /// From a string, a number, a boolean or a time.
  bool TryGetString(quillo_ustring& out) const;
  /// These take only their own type.
  bool TryGetColorWord(uint32_t& out) const;
  bool TryGetTime(CLocalTime& out) const;
  bool TryGetPoint(geometry::CPoint3d& out) const;
  bool TryGetVector(geometry::CVector3d& out) const;
  bool TryGetUnitVector(geometry::CUnitVector3d& out) const;
  bool TryGetTransformation(geometry::CTransformation& out) const;

  /// The same conversions, throwing CConversionError on failure.
  uint8_t GetByte() const;
  int16_t GetShort() const;
  int32_t GetInt() const;
  float GetFloat() const;
  double GetDouble() const;
  bool GetBool() const;
  CColor GetColor() const;
  quillo_ustring GetString() const;
  CRefCountPtr<ArrayData> GetArrayData() const;

  /// A copy that holds arrays of its own in place of those of this value that `unshare` accepts, so that nothing
  /// written into the elements of an accepted array reaches the copy, nor the other way round. Only the elements of
  /// accepted arrays are looked at, and the arrays below any other array are shared with it: `unshare` must accept
  /// every array that holds one that it accepts. Texts and geometry are shared still: nothing changes them in place.
  /// Built with a stack of its own, however deep the arrays nest.
  CTypedValue GetUnsharedCopy(const std::function<bool(const CTypedValue& array)>& unshare) const;

  /// The elements of an array, valid until this value changes; none for any other type.
  std::span<const CTypedValue> GetElements() const;
  /// The elements of an array, after taking a copy of them if they are shared. Throws CConversionError otherwise.
  std::span<CTypedValue> GetWritableElements();

  /// Whether this is geometry, or an array with geometry at any depth.
  bool HasGeometry() const;
  /// Transforms the geometry in this value, but not in its copies. Returns whether there was any.
  bool Transform(const geometry::CTransformation& transformation);

 private:
  /// Integers of every width, booleans, colours and times all use `integer`. A payload is never null.
  union Storage {
    int64_t integer;
    float single;
    double real;
    CRefCountBase* payload;
  };

  CTypedValue(ValueType type, Storage value) : type_(type), value_(value) {}
  /// Takes over the reference to a payload in `value`.
  void Reset(ValueType type, Storage value) { *this = CTypedValue(type, value); }
  bool HasPayload() const { return type_ == ValueType::kString || type_ == ValueType::kArray || IsGeometryType(type_); }
  const quillo_ustring& GetText() const;
  void SetCoordinates(ValueType type, std::vector<double> coordinates);
  const std::vector<double>& GetCoordinates() const;

  ValueType type_ = ValueType::kEmpty;
  Storage value_{};
};

}  // namespace quillo::utils
