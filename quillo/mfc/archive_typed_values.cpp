/*
 * Writes and reads values whose type is known only at run time, as a type byte followed by the
 * contents. WriteValue and ReadValue handle one value and send it either to the scalar switch or
 * to the array functions, which call them again for each element. The depth passed along this
 * recursion is what limits the nesting. The two scalar switches have to agree case by case, since
 * no length is stored by which a reader could skip a value.
 */
#include <vector>

#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/utils/typed_value.h"

namespace quillo::mfc {
namespace {

using utils::CTypedValue;
using utils::ValueType;

// Declared ahead because values and arrays call each other.
void WriteValue(CArchive& archive, const CTypedValue& value, int32_t depth);
CTypedValue ReadValue(CArchive& archive, int32_t depth);

// T is deduced from the getter, so the getter's parameter type decides how many bytes are stored.
// The getter's result can be ignored because the caller has already switched on the type.
template <typename T>
void WriteThrough(CArchive& archive, const CTypedValue& value, bool (CTypedValue::*get)(T&) const) {
  T contents{};
  (value.*get)(contents);
  archive << contents;
}

// Stored is named by the caller, since the setter's parameter may be a reference and so need not
// be the type to read.
template <typename Stored, typename Argument>
CTypedValue ReadThrough(CArchive& archive, void (CTypedValue::*set)(Argument)) {
  CTypedValue value;
  (value.*set)(archive.Read<Stored>());
  return value;
}

void WriteArray(CArchive& archive, std::span<const CTypedValue> elements, int32_t depth) {
  // The outermost array has depth 1, so 256 nested arrays pass and the 257th fails. The same test
  // on reading keeps a damaged record from driving the recursion without limit.
  if (depth > kMaxArrayDepth) archive.Fail();
  archive.WriteCount(elements.size());
  for (const CTypedValue& element : elements) WriteValue(archive, element, depth);
}

CTypedValue ReadArray(CArchive& archive, int32_t depth) {
  if (depth > kMaxArrayDepth) archive.Fail();
  std::vector<CTypedValue> elements;
  // The count comes from the stream, so no memory is reserved from it; the vector grows only as
  // elements arrive. A count of 0 or below reads nothing and gives the empty value.
  for (int32_t left = archive.ReadInt(); left > 0; --left) elements.push_back(ReadValue(archive, depth));
  return elements.empty() ? CTypedValue() : CTypedValue(std::move(elements));
}

void WriteScalar(CArchive& archive, const CTypedValue& value) {
  switch (value.GetType()) {
    case ValueType::kByte:
      return archive.WriteByte(value.GetByte());
    case ValueType::kShort:
      return WriteThrough(archive, value, &CTypedValue::TryGetShort);
    case ValueType::kInt:
      return WriteThrough(archive, value, &CTypedValue::TryGetInt);
    case ValueType::kFloat:
      return WriteThrough(archive, value, &CTypedValue::TryGetFloat);
    case ValueType::kBool:
      return WriteThrough(archive, value, &CTypedValue::TryGetBool);
    case ValueType::kColor:
      return WriteThrough(archive, value, &CTypedValue::TryGetColor);
    case ValueType::kTime:
      return WriteThrough(archive, value, &CTypedValue::TryGetTime);
    case ValueType::kString:
      return WriteThrough(archive, value, &CTypedValue::TryGetString);
    case ValueType::kPoint:
      return WriteThrough(archive, value, &CTypedValue::TryGetPoint);
    case ValueType::kVector:
      return WriteThrough(archive, value, &CTypedValue::TryGetVector);
    case ValueType::kUnitVector:
      return WriteThrough(archive, value, &CTypedValue::TryGetUnitVector);
    case ValueType::kTransformation:
      return WriteThrough(archive, value, &CTypedValue::TryGetTransformation);
    default:
      // Several types share the form of a double, and the type byte tells them apart. Any other
      // type that gets here adds nothing, so its whole record is that byte.
      if (IsDoubleType(value.GetType())) WriteThrough(archive, value, &CTypedValue::TryGetDouble);
  }
}

// Has to consume exactly what WriteScalar wrote for the type; one byte more or less would shift
// everything read afterwards.
CTypedValue ReadScalar(CArchive& archive, ValueType type) {
  switch (type) {
    case ValueType::kByte:
      return CTypedValue::FromStoredByte(archive.ReadByte());
    case ValueType::kShort:
      return ReadThrough<int16_t>(archive, &CTypedValue::SetShort);
    case ValueType::kInt:
      return CTypedValue(archive.ReadInt());
    case ValueType::kFloat:
      return ReadThrough<float>(archive, &CTypedValue::SetFloat);
    case ValueType::kBool:
      return CTypedValue(archive.ReadBool());
    case ValueType::kColor:
      return CTypedValue(archive.Read<utils::CColor>());
    case ValueType::kTime:
      return CTypedValue(archive.Read<utils::CLocalTime>());
    case ValueType::kString:
      return CTypedValue(archive.ReadString());
    case ValueType::kPoint:
      return CTypedValue(archive.Read<geometry::CPoint3d>());
    case ValueType::kVector:
      return CTypedValue(archive.Read<geometry::CVector3d>());
    case ValueType::kUnitVector:
      return CTypedValue(archive.Read<geometry::CUnitVector3d>());
    case ValueType::kTransformation:
      return CTypedValue(archive.Read<geometry::CTransformation>());
    default:
      // The type is passed along with the number, because the double alone does not tell which of
      // the double types it was.
      if (IsDoubleType(type)) return CTypedValue::FromStoredDouble(type, archive.ReadDouble());
      // Consumes nothing after the type byte and keeps the code, so that the value can be written
      // back under it.
      return CTypedValue::FromUnknownType(static_cast<int32_t>(type));
  }
}

/// `depth` counts the arrays around the value.
void WriteValue(CArchive& archive, const CTypedValue& value, int32_t depth) {
  archive.WriteByte(static_cast<uint8_t>(value.GetType()));
  if (value.GetType() == ValueType::kArray) {
    // An array adds one level for its elements: a number in an array inside an array is written at
    // depth 2.
    WriteArray(archive, value.GetElements(), depth + 1);
  } else {
    WriteScalar(archive, value);
  }
}

CTypedValue ReadValue(CArchive& archive, int32_t depth) {
  const auto type = static_cast<ValueType>(archive.ReadByte());
  return type == ValueType::kArray ? ReadArray(archive, depth + 1) : ReadScalar(archive, type);
}

}  // namespace

void WriteTypedValue(CArchive& archive, const CTypedValue& value) { WriteValue(archive, value, 0); }

void ReadTypedValue(CArchive& archive, CTypedValue& value) {
  // Cleared first so that a read that throws leaves the empty value instead of the old one; the
  // assignment below happens only once the whole value has been read.
  value.Clear();
  value = ReadValue(archive, 0);
}

}  // namespace quillo::mfc
