#include "quillo/utils/typed_value.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "quillo/utils/scoped_value.h"
#include "quillo/utils/to_integer.h"

namespace quillo::utils {
namespace {

/// Turns the try form of a getter into the throwing form.
template <typename Result>
Result Require(const CTypedValue& value, bool (CTypedValue::*try_get)(Result&) const, ValueType requested) {
  Result result{};
  if (!(value.*try_get)(result)) throw CConversionError(requested);
  return result;
}

bool IsIntegerType(ValueType type) {
  return type == ValueType::kByte || type == ValueType::kShort || type == ValueType::kInt;
}

bool IsRealType(ValueType type) { return type == ValueType::kFloat || IsDoubleType(type); }

std::optional<uint8_t> ToChannel(const CTypedValue& element) {
  const ValueType type = element.GetType();
  if (IsIntegerType(type)) return static_cast<uint8_t>(std::clamp(element.GetInt(), 0, 255));
  if (type == ValueType::kFloat || type == ValueType::kDouble) return ColorComponentToByte(element.GetDouble());
  return std::nullopt;
}

bool TryGetColorFromChannels(std::span<const CTypedValue> elements, CColor& out) {
  if (elements.size() != 3 && elements.size() != 4) return false;
  uint8_t channels[4] = {0, 0, 0, 255};
  for (size_t index = 0; index < elements.size(); ++index) {
    const std::optional<uint8_t> channel = ToChannel(elements[index]);
    if (!channel) return false;
    channels[index] = *channel;
  }
  out.SetRGBA(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

}  // namespace

bool CTypedValue::IsValid() const {
  return IsRealType(type_) ? std::isfinite(GetDouble()) : type_ <= ValueType::kTransformation;
}

void CTypedValue::SetString(quillo_ustring text) {
  Reset(ValueType::kString, {.payload = new CRefCountedString(std::move(text))});
}

void CTypedValue::SetArray(std::vector<CTypedValue> elements) {
  Reset(ValueType::kArray, {.payload = new ArrayData(std::move(elements))});
}

CTypedValue CTypedValue::FromStoredByte(uint8_t value) { return {ValueType::kByte, {.integer = value}}; }

CTypedValue CTypedValue::FromStoredDouble(ValueType type, double value) {
  return {IsDoubleType(type) ? type : ValueType::kDouble, {.real = value}};
}

CTypedValue CTypedValue::FromUnknownType(int32_t code) {
  const auto type = static_cast<ValueType>(code);
  const bool is_known = type >= ValueType::kByte && type <= ValueType::kTransformation;
  return {is_known ? ValueType::kEmpty : type, {}};
}

bool CTypedValue::TryGetShort(int16_t& out) const {
  int32_t wide = 0;
  const bool converted = type_ != ValueType::kColor && TryGetInt(wide);
  out = static_cast<int16_t>(wide);
  return converted;
}

bool CTypedValue::TryGetInt(int32_t& out) const {
  if (type_ == ValueType::kColor) {
    out = static_cast<int32_t>(value_.integer);
    return true;
  }
  double number = 0.0;
  const bool converted = TryGetDouble(number);
  out = ToInt32(number);
  return converted;
}

bool CTypedValue::TryGetFloat(float& out) const {
  if (type_ == ValueType::kFloat) {
    out = value_.single;
    return true;
  }
  double number = 0.0;
  const bool converted = TryGetDouble(number) && std::abs(number) < std::numeric_limits<float>::max();
  out = converted ? static_cast<float>(number) : 0.0f;
  return converted;
}

bool CTypedValue::TryGetDouble(double& out) const {
  if (IsDoubleType(type_)) {
    out = value_.real;
  } else if (type_ == ValueType::kFloat) {
    out = value_.single;
  } else if (IsIntegerType(type_) || type_ == ValueType::kBool) {
    out = static_cast<double>(value_.integer);
  } else {
    out = 0.0;
    return false;
  }
  return true;
}

bool CTypedValue::TryGetBool(bool& out) const {
  if (type_ == ValueType::kString) return out = true;
  double number = 0.0;
  const bool converted = TryGetDouble(number);
  out = number != 0.0;
  return converted;
}

bool CTypedValue::TryGetColor(CColor& out) const {
  if (type_ == ValueType::kString) return out.SetFromName(GetText());
  if (type_ == ValueType::kArray) return TryGetColorFromChannels(GetElements(), out);
  if (type_ != ValueType::kColor && type_ != ValueType::kInt) return false;
  out = CColor(static_cast<uint32_t>(value_.integer));
  return true;
}

bool CTypedValue::TryGetString(quillo_ustring& out) const {
  if (type_ == ValueType::kString) {
    out = GetText();
  } else if (IsIntegerType(type_)) {
    out.Format(u"%d", GetInt());
  } else if (IsRealType(type_)) {
    out.Format(u"%g", GetDouble());
  } else if (type_ == ValueType::kBool) {
    out = GetBool() ? "true" : "false";
  } else if (type_ == ValueType::kTime) {
    const quillo_ustring text = CLocalTime(value_.integer).ToLocalText();
    if (text.IsEmpty()) return false;
    out = text + u'\n';
  } else {
    return false;
  }
  return true;
}

bool CTypedValue::TryGetColorWord(uint32_t& out) const {
  if (type_ != ValueType::kColor) return false;
  out = static_cast<uint32_t>(value_.integer);
  return true;
}

bool CTypedValue::TryGetTime(CLocalTime& out) const {
  if (type_ != ValueType::kTime) return false;
  out = CLocalTime(value_.integer);
  return true;
}

uint8_t CTypedValue::GetByte() const {
  return static_cast<uint8_t>(Require(*this, &CTypedValue::TryGetShort, ValueType::kByte));
}

int16_t CTypedValue::GetShort() const { return Require(*this, &CTypedValue::TryGetShort, ValueType::kShort); }

int32_t CTypedValue::GetInt() const { return Require(*this, &CTypedValue::TryGetInt, ValueType::kInt); }

float CTypedValue::GetFloat() const { return Require(*this, &CTypedValue::TryGetFloat, ValueType::kFloat); }

double CTypedValue::GetDouble() const { return Require(*this, &CTypedValue::TryGetDouble, ValueType::kDouble); }

bool CTypedValue::GetBool() const { return Require(*this, &CTypedValue::TryGetBool, ValueType::kBool); }

CColor CTypedValue::GetColor() const { return Require(*this, &CTypedValue::TryGetColor, ValueType::kColor); }

quillo_ustring CTypedValue::GetString() const { return Require(*this, &CTypedValue::TryGetString, ValueType::kString); }

CRefCountPtr<CTypedValue::ArrayData> CTypedValue::GetArrayData() const {
  if (type_ != ValueType::kArray) throw CConversionError(ValueType::kArray);
  return static_cast<ArrayData*>(value_.payload);
}

CTypedValue CTypedValue::GetUnsharedCopy(const std::function<bool(const CTypedValue& array)>& unshare) const {
  if (type_ != ValueType::kArray || !unshare(*this)) return *this;
  // Each frame rebuilds one array from its source; a finished one becomes an element of the frame below it.
  struct Frame {
    std::span<const CTypedValue> source;
    size_t next;
    std::vector<CTypedValue> copies;
  };
  std::vector<Frame> frames;
  frames.push_back({GetElements(), 0, {}});
  while (true) {
    Frame& top = frames.back();
    if (top.next == top.source.size()) {
      CTypedValue copy(std::move(top.copies));
      frames.pop_back();
      if (frames.empty()) return copy;
      frames.back().copies.push_back(std::move(copy));
      continue;
    }
    const CTypedValue& element = top.source[top.next++];
    if (top.copies.empty()) top.copies.reserve(top.source.size());
    if (element.type_ == ValueType::kArray && unshare(element)) {
      frames.push_back({element.GetElements(), 0, {}});
    } else {
      top.copies.push_back(element);
    }
  }
}

std::span<const CTypedValue> CTypedValue::GetElements() const {
  if (type_ != ValueType::kArray) return {};
  return static_cast<const ArrayData*>(value_.payload)->GetElements();
}

std::span<CTypedValue> CTypedValue::GetWritableElements() {
  if (type_ != ValueType::kArray) throw CConversionError(ValueType::kArray);
  // The holder borrows this value's reference, and hands one back even if copying fails.
  auto holder = CRefCountPtr<ArrayData>::Adopt(static_cast<ArrayData*>(value_.payload));
  const ScopeExit hand_back([&] { value_.payload = holder.Detach(); });
  return ArrayData::MakeUnique(holder);
}

const quillo_ustring& CTypedValue::GetText() const {
  return static_cast<const CRefCountedString*>(value_.payload)->GetText();
}

}  // namespace quillo::utils
