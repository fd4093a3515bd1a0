/*
 * Splits qualified schema names at their last colon and maps between the built-in XML-schema types
 * and typed values. DefaultValueForXsdType() uses both splits: the namespace part decides whether
 * a name is built in, the local part picks the value. GetXsdTypeName() goes the other way, but
 * many names share one value type, so a round trip may end at a different name.
 */
#include "model/schemas/schema_names.h"

#include <initializer_list>
#include <string_view>

#include "quillo/utils/local_time.h"

namespace {

bool IsOneOf(const quillo_ustring& name, std::initializer_list<std::u16string_view> names) {
  for (std::u16string_view candidate : names) {
    if (name == quillo_ustring(candidate)) return true;
  }
  return false;
}

}  // namespace

const quillo_ustring& GetXsdNamespace() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const quillo_ustring name_space("http://www.w3.org/2001/XMLSchema");
  return name_space;
}

quillo_ustring GetNamespacePart(const quillo_ustring& name) {
  // "urn:a:Wall" has its last colon at 5, which gives "urn:a" here and "Wall" from
  // StripNamespacePrefix(). Splitting at the first colon would cut the URI apart.
  const size_t colon = name.ReverseFind(u':');
  return colon == quillo_ustring::kNotFound ? quillo_ustring() : name.Substring(0, colon);
}

quillo_ustring StripNamespacePrefix(const quillo_ustring& name) {
  const size_t colon = name.ReverseFind(u':');
  return colon == quillo_ustring::kNotFound ? name : name.Substring(colon + 1);
}

utils::CTypedValue DefaultValueForXsdType(const quillo_ustring& name) {
  utils::CTypedValue value;
  // The name must carry the full namespace: "xs:long" has the namespace part "xs" and gets the
  // empty value, as does a plain "long".
  if (GetNamespacePart(name) != GetXsdNamespace()) return value;
  const quillo_ustring local = StripNamespacePrefix(name);
  if (IsOneOf(local, {u"anyURI", u"duration", u"ID", u"IDREF", u"IDREFS", u"language", u"Name", u"NCName", u"NMTOKEN",
                      u"NMTOKENS", u"normalizedString", u"QName", u"string", u"token", u"anyType", u"anySimpleType"})) {
    value.SetString(quillo_ustring());
  } else if (IsOneOf(local, {u"double", u"decimal"})) {
    value.SetDouble(0.0);
  } else if (IsOneOf(local, {u"long", u"unsignedLong", u"int", u"integer", u"unsignedInt", u"negativeInteger",
                             u"nonNegativeInteger", u"nonPositiveInteger", u"positiveInteger", u"base64Binary",
                             u"hexBinary"})) {
    value.SetInt(0);
  } else if (local == quillo_ustring(u"float")) {
    value.SetFloat(0.0F);
  } else if (IsOneOf(local, {u"byte", u"unsignedByte"})) {
    value = utils::CTypedValue::FromStoredByte(0);
  } else if (IsOneOf(local, {u"short", u"unsignedShort"})) {
    value.SetShort(0);
  } else if (local == quillo_ustring(u"boolean")) {
    value.SetBool(false);
  } else if (IsOneOf(local,
                     {u"dateTime", u"date", u"gDay", u"gMonth", u"gMonthDay", u"gYear", u"gYearMonth", u"time"})) {
    // The one default that is not constant: two calls can give different times.
    value.SetTime(utils::CLocalTime::Now());
  }
  // Still empty here if the namespace matched but the local name is in none of the lists.
  return value;
}

const quillo_ustring& GetXsdTypeName(const utils::CTypedValue& value) {
  static const quillo_ustring kByte("byte"), kShort("short"), kLong("long"), kFloat("float"), kDouble("double"),
      kBoolean("boolean"), kDateTime("dateTime"), kString("string"), kUnknown("unknownType");
  switch (value.GetType()) {
    case utils::ValueType::kByte:
      return kByte;
    case utils::ValueType::kShort:
      return kShort;
    case utils::ValueType::kInt:
      // Integers are reported as "long", whichever name they came from: "int" gives the integer 0,
      // which comes back as "long". Likewise "decimal" comes back as "double" and "date" as
      // "dateTime".
      return kLong;
    case utils::ValueType::kFloat:
      return kFloat;
    case utils::ValueType::kDouble:
      return kDouble;
    case utils::ValueType::kBool:
      return kBoolean;
    case utils::ValueType::kTime:
      return kDateTime;
    case utils::ValueType::kString:
      return kString;
    default:
      return kUnknown;
  }
}
