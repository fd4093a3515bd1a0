/*
 * Holds one value of a changeable kind and converts it between numeric types. The setters replace
 * the alternative of a variant whose index doubles as the kind, and the getters check that index
 * before they touch the payload. Numeric getters share one conversion, with the narrower integer
 * getters built on the 64-bit one. Texts and objects are held by counted references, so copying a
 * value does not copy them.
 */
#include "quillo/xml/xml_variant.h"

#include <array>
#include <cmath>
#include <type_traits>

#include "quillo/utils/to_integer.h"

namespace quillo {
namespace {

// The standard counts bool as arithmetic, so it is excluded by name. Hence a true bool converts to
// 0, and AsBool has to treat that kind itself.
template <typename Payload>
concept NumericPayload = std::is_arithmetic_v<Payload> && !std::same_as<Payload, bool>;

/// The low 64 bits of the truncated number; 0 for one that is not finite.
int64_t TruncateToLowBits(double number) {
  // Casting a double outside the range of the integer type is undefined in C++, so the number is
  // first brought into range modulo 2^64. For example, 2^64 + 4096 gives 4096, and -1.9 gives -1.
  constexpr double kModulus = 0x1p64;
  if (!std::isfinite(number)) return 0;
  // The remainder is exact, and lies in [-2^63, 2^63]; both ends have the bits of the lowest integer.
  return utils::ToInt64(std::remainder(std::trunc(number), kModulus));
}

template <typename Number, typename Value>
Number ConvertNumber(const Value& value) {
  // The branches are chosen at compile time, since a cast from a point or a text to a number would
  // not compile.
  return std::visit(
      []<typename Payload>([[maybe_unused]] const Payload& payload) -> Number {
        if constexpr (!NumericPayload<Payload>) {
          return 0;
        } else if constexpr (std::floating_point<Payload> && std::integral<Number>) {
          return TruncateToLowBits(payload);
        } else {
          return static_cast<Number>(payload);
        }
      },
      value);
}

}  // namespace

// The last reference is not counted down but ends the object, so nothing may be touched after the
// delete. The private destructor leaves this as the way to destroy a holder.
int SharedString::Release() {
  if (ref_count_ > 1) return --ref_count_;
  delete this;
  return 0;
}

XmlVariant::XmlVariant(const XmlVariant& other) = default;

XmlVariant::~XmlVariant() = default;

XmlVariant& XmlVariant::operator=(const XmlVariant& other) {
  // Copied first, since the other value may live in the object that this one releases.
  value_ = Value(other.value_);
  return *this;
}

// Store names the alternative by its kind, not by its C++ type. That matters for kInt and kLong,
// which both hold an int32_t.
void XmlVariant::SetBool(bool value) { Store<kBool>(value); }
void XmlVariant::SetUChar(uint8_t value) { Store<kChar>(value); }
void XmlVariant::SetShort(int16_t value) { Store<kShort>(value); }
void XmlVariant::SetInt(int32_t value) { Store<kInt>(value); }
void XmlVariant::SetLong(int32_t value) { Store<kLong>(value); }
void XmlVariant::SetInt64(int64_t value) { Store<kInt64>(value); }
void XmlVariant::SetFloat(float value) { Store<kFloat>(value); }
void XmlVariant::SetDouble(double value) { Store<kDouble>(value); }
void XmlVariant::SetTime(utils::CLocalTime time) { Store<kTime>(time); }
void XmlVariant::SetPoint3d(const geometry::CPoint3d& point) { Store<kPoint3d>(point); }
void XmlVariant::SetVector3d(const geometry::CVector3d& vector) { Store<kVector3d>(vector); }

void XmlVariant::SetUnitVector3d(const geometry::CVector3d& direction) {
  Store<kUnitVector3d>(geometry::CUnitVector3d(direction));
}

void XmlVariant::SetTransform(const geometry::CTransformation& transform) {
  std::array<double, 16> elements;
  transform.ToMatrix4d(elements);
  Store<kTransform>(geometry::CTransformation(elements));
}

void XmlVariant::SetString(const quillo_ustring& text) {
  // A new holder already counts its creator's reference, and Adopt takes that one over. Adding
  // another would keep the text alive after its last user.
  Store<kString>(utils::RefPtr<SharedString>::Adopt(new SharedString(text)));
}

// A null holder must not be stored under kString, because GetString follows the pointer without a
// check.
void XmlVariant::SetString(SharedString* holder) { holder ? Store<kString>(holder) : Store<kEmpty>({}); }

void XmlVariant::SetObject(XMLSerializableObjectBase* object) { object ? Store<kObject>(object) : Store<kEmpty>({}); }

XMLSerializableObjectBase* XmlVariant::GetObject() const {
  return GetType() == kObject ? std::get<kObject>(value_).get() : nullptr;
}

void XmlVariant::GetTime(utils::CLocalTime& time) const {
  // A 64-bit 90 gives the moment 90, but a 32-bit 90 gives the moment 0.
  time = GetType() == kTime ? std::get<kTime>(value_) : utils::CLocalTime(GetType() == kInt64 ? AsInt64() : 0);
}

bool XmlVariant::GetString(quillo_ustring& text) const {
  if (GetType() != kString) return false;
  text = GetString();
  return true;
}

const quillo_ustring& XmlVariant::GetString() const {
  // The result is a reference, so the empty text needs to outlive the call. A reference to a
  // stored text lasts only as long as its holder.
  static const quillo_ustring kNoText;
  return GetType() == kString ? std::get<kString>(value_)->GetText() : kNoText;
}

// The comparison uses the double, not the integer: 0.5 is true although AsInt64 gives 0 for it. A
// text is false whatever it says.
bool XmlVariant::AsBool() const { return GetType() == kBool ? std::get<kBool>(value_) : AsDouble() != 0.0; }
int64_t XmlVariant::AsInt64() const { return ConvertNumber<int64_t>(value_); }
float XmlVariant::AsFloat() const { return ConvertNumber<float>(value_); }
double XmlVariant::AsDouble() const { return ConvertNumber<double>(value_); }

bool XmlVariant::operator==(const XmlVariant& other) const {
  // An empty value does not even equal itself, so a search by equality cannot find one. An int 5
  // and a long 5 differ too.
  if (IsEmpty() || GetType() != other.GetType()) return false;
  // The variant would compare the pointers of two texts, so equal texts in separate holders need
  // this comparison by content.
  return GetType() == kString ? GetString() == other.GetString() : value_ == other.value_;
}

}  // namespace quillo
