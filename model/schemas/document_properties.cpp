#include "model/schemas/document_properties.h"

#include "quillo/os/path.h"
#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_output.h"
#include "quillo/xml/xml_values.h"

namespace quillo {
namespace {

constexpr bool kUniversalTime = true;

quillo_ustring Name(const char* local_name) { return ExpandedName(XmlNamespace::kDocumentProperties, local_name); }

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
  output.WriteLeaf(Name("revision"), revision_++);
  WriteXMLDateTime(output, Name("created"), created_, kUniversalTime);
  modified_ = utils::CLocalTime::Now();
  WriteXMLDateTime(output, Name("modified"), modified_, kUniversalTime);
  output.WriteLeaf(Name("thumbnail"), thumbnail_);
  if (const ScopedXmlElement generator{output, Name("generator")}) {
    output.SetAttribute(Name("name"), generator_name_);
    output.SetAttribute(Name("version"), generator_version_);
  }
}

bool DocumentProperties::Read(IXMLInput& input) {
  bool complete = input.ReadLeaf(Name("title"), title_);
  complete &= input.ReadLeaf(Name("description"), description_);
  complete &= input.ReadLeaf(Name("creator"), creator_);
  complete &= input.ReadLeaf(Name("keywords"), keywords_);
  complete &= input.ReadLeaf(Name("lastModifiedBy"), last_modified_by_);
  complete &= input.ReadLeaf(Name("revision"), revision_);

  created_ = utils::CLocalTime::Now();
  ReadXMLDateTime(input, Name("created"), created_);
  modified_ = created_;
  ReadXMLDateTime(input, Name("modified"), modified_);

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
