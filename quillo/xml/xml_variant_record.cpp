/*
 * Writes a variant as a numeric type attribute followed by a payload, and reads it back. The type
 * decides whether the payload is plain text, a child element or a whole object, so the reader must
 * fetch it before anything else. Each kind written here has its counterpart in the reading switch,
 * and the two must be changed together. Reading fills the variant in place, and the outer reader
 * clears it again when the payload fails.
 */
#include <memory>

#include "quillo/xml/xml_class_info.h"
#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_output.h"
#include "quillo/xml/xml_values.h"
#include "quillo/xml/xml_variant.h"

namespace quillo {
namespace {

// The last argument is the function that creates an empty XmlVariant, for use when a document
// names this class.
const XmlClassInfo kClassInfo("XmlVariant", "variant", NamespaceUri(XmlNamespace::kTypes), 0, 0,
                              CreateXmlObject<XmlVariant>);

constexpr char kTypeAttribute[] = "type";
constexpr char kPointElement[] = "point3d";
constexpr char kVectorElement[] = "vector3d";
constexpr char kUnitVectorElement[] = "unitVector3d";
constexpr char kTransformElement[] = "transform";

/// False also for an object that does not count references, such as a material, which a value cannot hold.
bool ReadCountedObject(IXMLInput& input, utils::RefPtr<XMLSerializableObjectBase>& holder) {
  std::unique_ptr<IXMLSerializableObject> object;
  // The cast of a null pointer gives null, so a missing object is refused here as well. Until the
  // release below, the unique_ptr still owns the object and deletes it on refusal.
  if (!input.ReadAnyObject(object) || !dynamic_cast<XMLSerializableObjectBase*>(object.get())) return false;
  holder = static_cast<XMLSerializableObjectBase*>(object.release());
  return true;
}

}  // namespace

const XmlClassInfo& XmlVariant::GetClassInfo() { return kClassInfo; }

bool XmlVariant::WriteXML(IXMLOutput& output) const {
  // The attribute belongs to the start of the element, so it comes before the text or the child.
  output.SetAttribute(kTypeAttribute, static_cast<int32_t>(GetType()));
  switch (GetType()) {
    case kEmpty:
      break;
    case kBool:
      output.WriteText(AsBool());
      break;
    case kChar:
    case kShort:
    case kInt:
    case kLong:
    case kInt64:
      // A char is written as a number, so the value 200 becomes the text 200 and not a character.
      output.WriteText(AsInt64());
      break;
    case kFloat:
      // The float keeps its own type here. Widened to a double, 0.1f would be 0.10000000149011612.
      output.WriteText(AsFloat());
      break;
    case kDouble:
      output.WriteText(AsDouble());
      break;
    case kString:
      output.WriteText(GetString());
      break;
    case kPoint3d:
      WritePoint3dElement(output, kPointElement, std::get<kPoint3d>(value_));
      break;
    case kVector3d:
      WriteVector3dElement(output, kVectorElement, std::get<kVector3d>(value_));
      break;
    case kUnitVector3d:
      WriteUnitVector3dElement(output, kUnitVectorElement, std::get<kUnitVector3d>(value_));
      break;
    case kTransform:
      WriteTransformElement(output, kTransformElement, std::get<kTransform>(value_));
      break;
    case kObject:
      output.WriteObject(GetObject());
      break;
    case kTime:
      // The plain count of seconds does not depend on the time zone of the machine, unlike a
      // calendar text in local time.
      output.WriteText(std::get<kTime>(value_).GetSeconds());
      break;
  }
  return true;
}

bool XmlVariant::ReadXML(IXMLInput& input) {
  // The old text or object is let go before reading starts. This also makes an unknown type come
  // out empty, since its branch stores nothing.
  Store<kEmpty>({});
  int32_t type = kEmpty;
  if (input.ReadAttribute(kTypeAttribute, type) && ReadPayload(input, type)) return true;
  // ReadPayload sets the kind before it reads, so a failure can leave a half-filled value. A
  // transform without "m7", for instance, has taken the other fifteen numbers, and they are
  // dropped here.
  Store<kEmpty>({});
  return false;
}

// The type is a plain integer because a document may hold a number outside the enumeration.
bool XmlVariant::ReadPayload(IXMLInput& input, int32_t type) {
  switch (type) {
    case kBool:
      // The emplace call selects the kind, sets a zero payload and gives a reference to it, which
      // the reader then fills directly.
      return input.ReadText(value_.emplace<kBool>());
    case kChar:
      return input.ReadText(value_.emplace<kChar>());
    case kShort:
      return input.ReadText(value_.emplace<kShort>());
    case kInt:
      return input.ReadText(value_.emplace<kInt>());
    case kLong:
      return input.ReadText(value_.emplace<kLong>());
    case kFloat:
      return input.ReadText(value_.emplace<kFloat>());
    case kDouble:
      return input.ReadText(value_.emplace<kDouble>());
    case kInt64:
      return input.ReadText(value_.emplace<kInt64>());
    case kPoint3d:
      return ReadPoint3dElement(input, kPointElement, value_.emplace<kPoint3d>());
    case kVector3d:
      return ReadVector3dElement(input, kVectorElement, value_.emplace<kVector3d>());
    case kUnitVector3d:
      return ReadUnitVector3dElement(input, kUnitVectorElement, value_.emplace<kUnitVector3d>());
    case kTransform:
      return ReadTransformElement(input, kTransformElement, value_.emplace<kTransform>());
    case kObject:
      // The holder starts out null and stays so on failure. ReadXML then clears the value, so no
      // object kind with a null pointer is left behind.
      return ReadCountedObject(input, value_.emplace<kObject>());
    case kString: {
      // A text needs a holder of its own, which SetString allocates. It is therefore read into a
      // local first, and nothing is stored if that fails.
      quillo_ustring text;
      if (!input.ReadText(text)) return false;
      SetString(text);
      return true;
    }
    case kTime: {
      int64_t seconds = 0;
      if (!input.ReadText(seconds)) return false;
      SetTime(utils::CLocalTime(seconds));
      return true;
    }
    default:
      // Reached by kEmpty and by numbers such as 99; the value is already empty.
      return true;
  }
}

}  // namespace quillo
