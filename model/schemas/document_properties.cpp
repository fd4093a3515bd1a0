/*
 * Writes and reads the elements of a package's properties part under one namespace. Write()
 * changes the object as it goes: it takes the present time as the modification time and raises the
 * revision, so a second call gives different output. Read() asks for the same names, keeps what it
 * finds and tells by its result whether something was missing. Both pass the two times through a
 * pair of helpers that preserve the clock's fields, not the moment.
 */
#include "model/schemas/document_properties.h"

#include <ctime>

#include "quillo/os/path.h"
#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_output.h"
#include "quillo/xml/xml_values.h"

namespace quillo {
namespace {

constexpr bool kUniversalTime = true;

quillo_ustring Name(const char* local_name) { return ExpandedName(XmlNamespace::kDocumentProperties, local_name); }

/// The times of a package hold the local clock's fields followed by a "Z" all the same, as packages are written
/// wherever they come from: the universal form of the moment whose universal fields are the local ones.
void WriteLocalTime(IXMLOutput& output, const quillo_ustring& name, utils::CLocalTime time) {
  const std::tm local = time.ToLocalTm();
  // At 14:30 local time the text reads 14:30 with a Z whatever the zone's offset, because the
  // local fields go into FromUTC() unconverted.
  WriteXMLDateTime(output, name,
                   utils::CLocalTime::FromUTC(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                              local.tm_min, local.tm_sec),
                   kUniversalTime);
}

/// Reads such a time back as local fields, with or without its "Z"; a missing or malformed one leaves the time.
void ReadLocalTime(IXMLInput& input, const quillo_ustring& name, utils::CLocalTime& time) {
  quillo_ustring text;
  utils::CLocalTime read;
  // The leaf is read twice, as text and as a time, since the parsed time no longer tells whether
  // there was a "Z".
  if (!input.ReadDateTimeLeaf(name, text) || !ReadXMLDateTime(input, name, read)) return;
  if (!text.View().ends_with(u'Z')) {
    time = read;
    return;
  }
  // For 14:30Z the fields 14 and 30 are taken over as local ones, which undoes WriteLocalTime().
  const std::tm fields = read.ToTm();
  time = utils::CLocalTime::FromCalendar(fields.tm_year + 1900, fields.tm_mon, fields.tm_mday, fields.tm_hour,
                                         fields.tm_min, fields.tm_sec);
}

}  // namespace

void DocumentProperties::SetThumbnail(const quillo_ustring& entry_name) {
  thumbnail_ = utils::StaysInsideFolder(entry_name) ? entry_name : kDefaultThumbnail;
}

void DocumentProperties::Write(IXMLOutput& output) {
  output.WriteLeaf(Name("title"), title_);
  output.WriteLeaf(Name("description"), description_);
  output.WriteLeaf(Name("creator"), creator_);
  output.WriteLeaf(Name("keywords"), keywords_);
  output.WriteLeaf(Name("lastModifiedBy"), last_modified_by_);
  // The old value is written and the count raised afterwards: 4 goes into the file and 5 stays in
  // the object.
  output.WriteLeaf(Name("revision"), revision_++);
  WriteLocalTime(output, Name("created"), created_);
  modified_ = utils::CLocalTime::Now();
  WriteLocalTime(output, Name("modified"), modified_);
  output.WriteLeaf(Name("thumbnail"), thumbnail_);
  if (const ScopedXmlElement generator{output, Name("generator")}) {
    output.SetAttribute(Name("name"), generator_name_);
    output.SetAttribute(Name("version"), generator_version_);
  }
}

bool DocumentProperties::Read(IXMLInput& input) {
  // With &= a missing element makes the result false but does not stop the reads after it, as &&
  // would.
  bool complete = input.ReadLeaf(Name("title"), title_);
  complete &= input.ReadLeaf(Name("description"), description_);
  complete &= input.ReadLeaf(Name("creator"), creator_);
  complete &= input.ReadLeaf(Name("keywords"), keywords_);
  complete &= input.ReadLeaf(Name("lastModifiedBy"), last_modified_by_);
  complete &= input.ReadLeaf(Name("revision"), revision_);

  // The fallbacks are set before each read: a missing creation time becomes the present, and a
  // missing modification time becomes the creation time.
  created_ = utils::CLocalTime::Now();
  ReadLocalTime(input, Name("created"), created_);
  modified_ = created_;
  ReadLocalTime(input, Name("modified"), modified_);

  quillo_ustring thumbnail;
  complete &= input.ReadLeaf(Name("thumbnail"), thumbnail);
  SetThumbnail(thumbnail);

  const ScopedXmlChild generator(input, Name("generator"));
  if (!generator) return false;
  input.ReadAttribute(Name("name"), generator_name_);
  input.ReadAttribute(Name("version"), generator_version_);
  return complete;
}

}  // namespace quillo
