/*
 * Turns GUIDs and moments in time into text for attributes and leaves, and back. Writers format
 * first and then pass the text to the output; readers fetch the text first and parse it only if
 * that succeeded. Attributes and leaves share the same formatting and parsing, so both forms stay
 * alike. Times go through calendar fields, in universal time or in the machine's zone.
 */
#include <cstdint>
#include <string>

#include "quillo/utils/guid.h"
#include "quillo/utils/local_time.h"
#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_output.h"
#include "quillo/xml/xml_values.h"

namespace quillo {
namespace {

using utils::CLocalTime;

quillo_ustring FormatDateTime(CLocalTime time, bool universal) {
  const std::tm fields = universal ? time.ToTm() : time.ToLocalTm();
  return utils::Format(universal ? "%4d-%02d-%02dT%02d:%02d:%02dZ" : "%4d-%02d-%02dT%02d:%02d:%02d",
                       int64_t{fields.tm_year} + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min,
                       fields.tm_sec);
}

/// Refuses a number so large that calendar arithmetic could overflow with it.
bool TakeField(std::string_view& text, int& field) {
  constexpr int64_t kLimit = 1'000'000'000;
  const auto number = TakeXmlInteger(text);
  // The limit also fits an int, so the cast below loses nothing. On failure the field keeps its
  // value, which is how an absent clock field stays 0.
  if (!number || *number > kLimit || *number < -kLimit) return false;
  field = static_cast<int>(*number);
  return true;
}

bool TakeFieldAfter(std::string_view& text, char separator, int& field) {
  return TakeXmlSeparator(text, separator) && TakeField(text, field);
}

bool ParseDateTime(const quillo_ustring& text, CLocalTime& time) {
  const std::string utf8 = text.ToUTF8();
  std::string_view rest = utf8;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The date must be complete, and failing here leaves the caller's time untouched.
  if (!TakeField(rest, year) || !TakeFieldAfter(rest, '-', month) || !TakeFieldAfter(rest, '-', day)) return false;
  // The clock stops at the first field that does not match: "2014-03-05T09" gives 09:00:00, and a
  // date alone gives midnight.
  if (TakeFieldAfter(rest, 'T', hour) && TakeFieldAfter(rest, ':', minute)) TakeFieldAfter(rest, ':', second);

  // The final "Z" is looked for in the whole text, not in what is left after the seconds. The two
  // functions are passed the month differently: for March, FromUTC gets 3 and FromCalendar gets 2.
  time = utf8.ends_with('Z') ? CLocalTime::FromUTC(year, month, day, hour, minute, second)
                             : CLocalTime::FromCalendar(year, month - 1, day, hour, minute, second);
  return true;
}

}  // namespace

void WriteGuidAttribute(IXMLOutput& output, const quillo_ustring& name, const utils::Guid& guid) {
  output.SetAttribute(name, utils::GuidToText(guid));
}

void WriteGuidLeaf(IXMLOutput& output, const quillo_ustring& name, const utils::Guid& guid) {
  output.WriteLeaf(name, utils::GuidToText(guid));
}

bool ReadGuidAttribute(IXMLInput& input, const quillo_ustring& name, utils::Guid& guid) {
  quillo_ustring text;
  return input.ReadAttribute(name, text) && utils::ParseGuid(text, guid);
}

bool ReadGuidLeaf(IXMLInput& input, const quillo_ustring& name, utils::Guid& guid) {
  quillo_ustring text;
  return input.ReadLeaf(name, text) && utils::ParseGuid(text, guid);
}

void WriteXMLDateTimeAttribute(IXMLOutput& output, const quillo_ustring& name, CLocalTime time, bool universal) {
  output.SetAttribute(name, FormatDateTime(time, universal));
}

void WriteXMLDateTime(IXMLOutput& output, const quillo_ustring& name, CLocalTime time, bool universal) {
  output.WriteLeaf(name, FormatDateTime(time, universal));
}

bool ReadXMLDateTimeAttribute(IXMLInput& input, const quillo_ustring& name, CLocalTime& time) {
  quillo_ustring text;
  return input.ReadDateTimeAttribute(name, text) && ParseDateTime(text, time);
}

bool ReadXMLDateTime(IXMLInput& input, const quillo_ustring& name, CLocalTime& time) {
  quillo_ustring text;
  return input.ReadDateTimeLeaf(name, text) && ParseDateTime(text, time);
}

}  // namespace quillo
