#include "model/entity/attribute_dictionaries_xml.h"

#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/geometry/vector3d.h"
#include "quillo/utils/typed_value.h"
#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_namespaces.h"
#include "quillo/xml/xml_output.h"
#include "quillo/xml/xml_values.h"

namespace quillo {
namespace {

using utils::ValueType;

quillo_ustring TypesName(const char16_t* local_name) { return ExpandedName(XmlNamespace::kTypes, local_name); }

const quillo_ustring& DictionariesElement() {
  static const auto* name = new quillo_ustring(TypesName(u"AttributeDictionaries"));
  return *name;
}
const quillo_ustring& DictionaryElement() {
  static const auto* name = new quillo_ustring(TypesName(u"AttributeDictionary"));
  return *name;
}
const quillo_ustring& AttributeElement() {
  static const auto* name = new quillo_ustring(TypesName(u"Attribute"));
  return *name;
}

constexpr char16_t kCount[] = u"count";
constexpr char16_t kName[] = u"name";
constexpr char16_t kKey[] = u"key";
constexpr char16_t kType[] = u"type";
constexpr char16_t kPoint[] = u"point";
constexpr char16_t kVector[] = u"vector";
constexpr char16_t kUnitVector[] = u"unitVector";
constexpr char16_t kTransform[] = u"transform";

/// Reads `count` siblings of the given name, beginning with the first child of that name, and returns to the element
/// where it started however many there are.
template <typename ReadOne>
void ReadChildren(IXMLInput& input, const quillo_ustring& name, int32_t count, ReadOne read_one) {
  if (count <= 0 || !input.EnterChild(name)) return;
  for (int32_t index = 0; index < count; ++index) {
    read_one();
    if (index + 1 == count || !input.NextSibling(name)) break;
  }
  input.LeaveElement(name);
}

CAttributeNamed* ReadDictionaryInPlace(IXMLInput& input) {
  quillo_ustring name;
  input.ReadAttribute(kName, name);
  int32_t count = 0;
  input.ReadAttribute(kCount, count);
  auto* dictionary = new CAttributeNamed(name);
  ReadChildren(input, AttributeElement(), count, [&] {
    quillo_ustring key;
    input.ReadAttribute(kKey, key);
    CTypedValue value;
    ReadTypedValueXML(input, value);
    dictionary->SetValue(key, std::move(value));
  });
  return dictionary;
}

bool IsDictionaryElement(const IXMLInput& input) {
  quillo_ustring name;
  return input.GetElementName(name, /*expanded=*/true) && name == DictionaryElement();
}

template <typename Number>
void ReadNumber(IXMLInput& input, CTypedValue& value, void (CTypedValue::*set)(Number)) {
  Number number{};
  if (input.ReadText(number)) {
    (value.*set)(number);
  } else {
    value.Clear();
  }
}

void WriteGeometry(IXMLOutput& output, const CTypedValue& value) {
  switch (value.GetType()) {
    case ValueType::kPoint: {
      geometry::CPoint3d point;
      value.TryGetPoint(point);
      WritePoint3dElement(output, kPoint, point);
      break;
    }
    case ValueType::kVector: {
      geometry::CVector3d vector;
      value.TryGetVector(vector);
      WriteVector3dElement(output, kVector, vector);
      break;
    }
    case ValueType::kUnitVector: {
      geometry::CUnitVector3d vector;
      value.TryGetUnitVector(vector);
      WriteUnitVector3dElement(output, kUnitVector, vector);
      break;
    }
    case ValueType::kTransformation: {
      geometry::CTransformation transformation;
      value.TryGetTransformation(transformation);
      WriteTransformElement(output, kTransform, transformation);
      break;
    }
    default:
      break;
  }
}

// Each starts from the origin, the zero vector, the z axis or the identity, and keeps the numbers that are missing.
void ReadGeometry(IXMLInput& input, ValueType type, CTypedValue& value) {
  switch (type) {
    case ValueType::kPoint: {
      geometry::CPoint3d point;
      ReadPoint3dElement(input, kPoint, point);
      return value.SetPoint(point);
    }
    case ValueType::kVector: {
      geometry::CVector3d vector;
      ReadVector3dElement(input, kVector, vector);
      return value.SetVector(vector);
    }
    case ValueType::kUnitVector: {
      geometry::CUnitVector3d vector(0, 0, 1);
      ReadUnitVector3dElement(input, kUnitVector, vector);
      return value.SetUnitVector(vector);
    }
    case ValueType::kTransformation: {
      geometry::CTransformation transformation;
      ReadTransformElement(input, kTransform, transformation);
      return value.SetTransformation(transformation);
    }
    default:
      return;
  }
}

}  // namespace

void WriteAttributeDictionariesXML(IXMLOutput& output, const CAttributeContainer& container) {
  WriteAttributeDictionariesXML(output, &container);
}

void WriteAttributeDictionariesXML(IXMLOutput& output, const CAttributeContainer* container) {
  const quillo_ustring& element = DictionariesElement();
  output.BeginElement(element);
  int32_t count = 0;
  for (int index = 0; container && index < container->GetCount(); ++index) {
    const auto* dictionary = DynamicDownCast<CAttributeNamed>(container->GetAt(index));
    if (!dictionary || !dictionary->ShouldSave()) continue;
    WriteAttributeDictionaryXML(output, *dictionary);
    ++count;
  }
  output.SetAttribute(kCount, count);
  output.EndElement(element);
}

void WriteAttributeDictionaryXML(IXMLOutput& output, const CAttributeNamed& dictionary) {
  const quillo_ustring& element = DictionaryElement();
  output.BeginElement(element);
  output.SetAttribute(kName, dictionary.GetName());
  output.SetAttribute(kCount, static_cast<int32_t>(dictionary.GetEntries().size()));
  for (const auto& [key, value] : dictionary.GetEntries()) {
    output.BeginElement(AttributeElement());
    output.SetAttribute(kKey, key);
    WriteTypedValueXML(output, value);
    output.EndElement(AttributeElement());
  }
  output.EndElement(element);
}

bool ReadAttributeDictionariesXML(IXMLInput& input, CEntity& entity) {
  if (!input.EnterChild(DictionariesElement())) return true;
  int32_t count = 0;
  const bool counted = input.ReadAttribute(kCount, count);
  if (!counted) count = 0;
  ReadChildren(input, DictionaryElement(), count, [&] { entity.AddAttribute(ReadDictionaryInPlace(input)); });
  input.LeaveElement(DictionariesElement());
  return counted;
}

CAttributeNamed* ReadAttributeDictionaryXML(IXMLInput& input) {
  if (!IsDictionaryElement(input) && !input.EnterChild(DictionaryElement())) return nullptr;
  CAttributeNamed* dictionary = ReadDictionaryInPlace(input);
  // The reader moves on to the next dictionary, so that the next call reads it in place.
  if (!input.NextSibling(DictionaryElement())) input.LeaveElement(DictionaryElement());
  return dictionary;
}

void WriteTypedValueXML(IXMLOutput& output, const CTypedValue& value) {
  const ValueType type = value.GetType();
  output.SetAttribute(kType, static_cast<int32_t>(type));
  switch (type) {
    case ValueType::kByte:
      output.WriteText(value.GetByte());
      break;
    case ValueType::kShort:
      output.WriteText(value.GetShort());
      break;
    case ValueType::kInt:
      output.WriteText(value.GetInt());
      break;
    case ValueType::kFloat:
      output.WriteText(value.GetFloat());
      break;
    case ValueType::kBool:
      output.WriteText(value.GetBool());
      break;
    case ValueType::kColor:
      output.WriteText(value.GetColor().GetWord());
      break;
    case ValueType::kTime: {
      utils::CLocalTime time;
      value.TryGetTime(time);
      output.WriteText(time.GetSeconds());
      break;
    }
    case ValueType::kString:
      output.WriteText(value.GetString());
      break;
    default:
      if (utils::IsDoubleType(type)) {
        output.WriteText(value.GetDouble());
      } else {
        WriteGeometry(output, value);
      }
      break;
  }
}

bool ReadTypedValueXML(IXMLInput& input, CTypedValue& value) {
  int32_t code = 0;
  if (!input.ReadAttribute(kType, code)) return true;
  const auto type = static_cast<ValueType>(code);
  switch (type) {
    case ValueType::kByte: {
      uint8_t byte = 0;
      if (input.ReadText(byte)) {
        value.SetInt(byte);
      } else {
        value.Clear();
      }
      break;
    }
    case ValueType::kShort:
      ReadNumber<int16_t>(input, value, &CTypedValue::SetShort);
      break;
    case ValueType::kInt:
      ReadNumber<int32_t>(input, value, &CTypedValue::SetInt);
      break;
    case ValueType::kFloat:
      ReadNumber<float>(input, value, &CTypedValue::SetFloat);
      break;
    case ValueType::kBool:
      ReadNumber<bool>(input, value, &CTypedValue::SetBool);
      break;
    case ValueType::kColor: {
      uint32_t word = 0;
      if (input.ReadText(word)) {
        value.SetColor(CColor(word));
      } else {
        value.Clear();
      }
      break;
    }
    case ValueType::kTime: {
      int64_t seconds = 0;
      if (input.ReadText(seconds)) {
        value.SetTime(utils::CLocalTime(seconds));
      } else {
        value.Clear();
      }
      break;
    }
    case ValueType::kString: {
      quillo_ustring text;
      input.ReadText(text);
      value.SetString(std::move(text));
      break;
    }
    default:
      if (utils::IsDoubleType(type)) {
        ReadNumber<double>(input, value, &CTypedValue::SetDouble);
      } else {
        ReadGeometry(input, type, value);
      }
      break;
  }
  return true;
}

}  // namespace quillo
