#pragma once

#include <concepts>
#include <cstdint>
#include <utility>
#include <variant>

#include "quillo/geometry/transformation.h"
#include "quillo/utils/local_time.h"
#include "quillo/utils/ref_ptr.h"
#include "quillo/utils/ustring.h"
#include "quillo/xml/xml_serializable_object.h"

namespace quillo {

/// The text of an XmlVariant, shared among its copies. A new one holds its creator's reference.
class SharedString {
 public:
  explicit SharedString(quillo_ustring text) : text_(std::move(text)) {}
  SharedString(const SharedString&) = delete;
  SharedString& operator=(const SharedString&) = delete;

  /// Both give the new count. The holder is deleted when that is 0.
  int AddRef() { return ++ref_count_; }
  int Release();

  const quillo_ustring& GetText() const { return text_; }

 private:
  ~SharedString() = default;

  int32_t ref_count_ = 1;
  quillo_ustring text_;
};

/// The typed value of XML documents and of the items of styles. Copies share a text or an object and nothing else.
class XmlVariant : public XMLSerializableObjectBase {
 public:
  /// Files hold these codes. They differ from those of CTypedValue.
  enum Type : int32_t {
    kEmpty = 0,
    kBool = 1,
    kChar = 2,
    kShort = 3,
    kInt = 4,
    kLong = 5,
    kFloat = 6,
    kDouble = 7,
    kString = 8,
    kPoint3d = 9,
    kVector3d = 10,
    kUnitVector3d = 11,
    kTransform = 12,
    kObject = 13,
    kTime = 14,
    kInt64 = 15,
  };

  /// Selects the kind kLong, which has 32 bits like kInt.
  struct Long {
    int32_t value = 0;
  };

  XmlVariant() = default;
  /// A template, so that no pointer is taken for a bool.
  explicit XmlVariant(std::same_as<bool> auto value) { SetBool(value); }
  explicit XmlVariant(char value) { SetChar(value); }
  explicit XmlVariant(uint8_t value) { SetUChar(value); }
  explicit XmlVariant(int16_t value) { SetShort(value); }
  explicit XmlVariant(uint16_t value) { SetUShort(value); }
  explicit XmlVariant(int32_t value) { SetInt(value); }
  explicit XmlVariant(uint32_t value) { SetUInt(value); }
  explicit XmlVariant(Long value) { SetLong(value.value); }
  explicit XmlVariant(int64_t value) { SetInt64(value); }
  explicit XmlVariant(uint64_t value) { SetUInt64(value); }
  explicit XmlVariant(float value) { SetFloat(value); }
  explicit XmlVariant(double value) { SetDouble(value); }
  explicit XmlVariant(const quillo_ustring& text) { SetString(text); }
  explicit XmlVariant(XMLSerializableObjectBase* object) { SetObject(object); }
  explicit XmlVariant(const geometry::CPoint3d& point) { SetPoint3d(point); }
  explicit XmlVariant(const geometry::CVector3d& vector) { SetVector3d(vector); }
  explicit XmlVariant(const geometry::CUnitVector3d& direction) { SetUnitVector3d(direction); }
  explicit XmlVariant(const geometry::CTransformation& transform) { SetTransform(transform); }
  explicit XmlVariant(utils::CLocalTime time) { SetTime(time); }
  XmlVariant(const XmlVariant& other);
  ~XmlVariant() override;

  XmlVariant& operator=(const XmlVariant& other);
  /// Takes whatever a constructor takes, with the kind which that gives.
  template <typename Source>
  requires(!std::derived_from<Source, XmlVariant>) XmlVariant& operator=(const Source& source) {
    return *this = XmlVariant(source);
  }

  /// The signed and the unsigned setter of a kind store the same bits.
  void SetBool(bool value);
  void SetChar(char value) { SetUChar(static_cast<uint8_t>(value)); }
  void SetUChar(uint8_t value);
  void SetShort(int16_t value);
  void SetUShort(uint16_t value) { SetShort(static_cast<int16_t>(value)); }
  void SetInt(int32_t value);
  void SetUInt(uint32_t value) { SetInt(static_cast<int32_t>(value)); }
  void SetLong(int32_t value);
  void SetULong(uint32_t value) { SetLong(static_cast<int32_t>(value)); }
  void SetInt64(int64_t value);
  void SetUInt64(uint64_t value) { SetInt64(static_cast<int64_t>(value)); }
  void SetFloat(float value);
  void SetDouble(double value);
  void SetTime(utils::CLocalTime time);
  void SetPoint3d(const geometry::CPoint3d& point);
  void SetVector3d(const geometry::CVector3d& vector);
  /// Normalises the direction.
  void SetUnitVector3d(const geometry::CVector3d& direction);
  /// Keeps the 16-number form, and so not the flags.
  void SetTransform(const geometry::CTransformation& transform);
  void SetString(const quillo_ustring& text);
  /// These two add a reference. Null makes the value empty.
  void SetString(SharedString* holder);
  void SetObject(XMLSerializableObjectBase* object);

  Type GetType() const { return static_cast<Type>(value_.index()); }
  bool IsEmpty() const { return GetType() == kEmpty; }

  /// Null for another kind. No reference is added.
  XMLSerializableObjectBase* GetObject() const;
  void GetObject(XMLSerializableObjectBase*& object) const { object = GetObject(); }
  const geometry::CPoint3d* GetPoint3d() const { return std::get_if<kPoint3d>(&value_); }
  const geometry::CVector3d* GetVector3d() const { return std::get_if<kVector3d>(&value_); }
  const geometry::CUnitVector3d* GetUnitVector3d() const { return std::get_if<kUnitVector3d>(&value_); }
  const geometry::CTransformation* GetTransform() const { return std::get_if<kTransform>(&value_); }
  /// A 64-bit integer counts as seconds; any other kind gives the moment 0.
  void GetTime(utils::CLocalTime& time) const;
  /// False, with the text unchanged, for another kind.
  bool GetString(quillo_ustring& text) const;
  /// Empty for another kind.
  const quillo_ustring& GetString() const;

  /// True for a bool that is, and for a number that is not 0.
  bool AsBool() const;
  /// Reals are truncated, and integers keep their low bits. A char counts from 0 to 255. Whatever is no number gives
  /// 0, even a bool.
  char AsChar() const { return static_cast<char>(AsInt64()); }
  uint8_t AsUChar() const { return static_cast<uint8_t>(AsInt64()); }
  int16_t AsShort() const { return static_cast<int16_t>(AsInt64()); }
  uint16_t AsUShort() const { return static_cast<uint16_t>(AsInt64()); }
  int32_t AsInt() const { return static_cast<int32_t>(AsInt64()); }
  uint32_t AsUInt() const { return static_cast<uint32_t>(AsInt64()); }
  int32_t AsLong() const { return AsInt(); }
  uint32_t AsULong() const { return AsUInt(); }
  int64_t AsInt64() const;
  uint64_t AsUInt64() const { return static_cast<uint64_t>(AsInt64()); }
  float AsFloat() const;
  double AsDouble() const;

  /// Kinds must agree. Geometry compares within the tolerance and objects by identity; an empty value equals nothing.
  bool operator==(const XmlVariant& other) const;

  static const XmlClassInfo& GetClassInfo();
  const XmlClassInfo& GetXMLClass() const override { return GetClassInfo(); }
  /// Always true.
  bool WriteXML(IXMLOutput& output) const override;
  /// A failure leaves the value empty. So does an unknown kind, which is no failure.
  bool ReadXML(IXMLInput& input) override;

 private:
  /// The index of an alternative is its Type.
  using Value =
      std::variant<std::monostate, bool, uint8_t, int16_t, int32_t, int32_t, float, double, utils::RefPtr<SharedString>,
                   geometry::CPoint3d, geometry::CVector3d, geometry::CUnitVector3d, geometry::CTransformation,
                   utils::RefPtr<XMLSerializableObjectBase>, utils::CLocalTime, int64_t>;

  /// The payload comes by value, since it may belong to what this value releases.
  template <Type kType>
  void Store(std::variant_alternative_t<kType, Value> payload) {
    value_.emplace<kType>(std::move(payload));
  }

  bool ReadPayload(IXMLInput& input, int32_t type);

  Value value_;
};

}  // namespace quillo
