#pragma once

#include <cstdint>

#include "quillo/utils/ustring.h"

class CSchema;
class CSchemaAttribute;
class CSchemaType;
class IProgressReporter;

namespace quillo {
class IXMLInput;
}  // namespace quillo

/// Reads an XML-schema document into a schema: its types, with a flat list of attributes each, its enumerations and
/// its global attributes. Included documents join the same schema; imports are only recorded, for the schema to load
/// them when it is finished. Constructs that the reader does not know are passed over with their content.
///
/// Every reading operation stands on the element of its construct and leaves the input there.
class XsdSchemaReader {
 public:
  explicit XsdSchemaReader(CSchema& schema) : schema_(schema) {}

  /// False when the document cannot be read or holds no schema element, or on a cancel.
  bool Read(const quillo_ustring& path, IProgressReporter* progress);
  /// Whether a reading failed because the progress sink asked to cancel.
  bool WasCancelled() const { return cancelled_; }

  void ReadImports(quillo::IXMLInput& input);
  bool ReadTopLevel(quillo::IXMLInput& input, IProgressReporter* progress);
  void ReadChild(quillo::IXMLInput& input, CSchemaType* owner);
  void ReadElement(quillo::IXMLInput& input, CSchemaType* owner);
  void ReadAttribute(quillo::IXMLInput& input, CSchemaType* owner);
  void ReadAttributeGroup(quillo::IXMLInput& input, CSchemaType* owner);
  void ReadSequence(quillo::IXMLInput& input, CSchemaType* owner);
  void ReadContent(quillo::IXMLInput& input, CSchemaType* owner);
  void ReadSimpleType(quillo::IXMLInput& input, CSchemaType* owner, CSchemaAttribute* attribute);
  void ReadComplexType(quillo::IXMLInput& input, CSchemaType* owner);
  void ReadChoice(quillo::IXMLInput& input, CSchemaType* owner);
  void ReadGroup(quillo::IXMLInput& input, CSchemaType* owner);
  void ReadInclude(quillo::IXMLInput& input);
  void ReadRestriction(quillo::IXMLInput& input, CSchemaType* owner, CSchemaAttribute* attribute);
  void ReadUnion(quillo::IXMLInput& input, CSchemaType* owner, CSchemaAttribute* attribute);

 private:
  /// Dispatches every child of the current element with the owner.
  void ReadChildren(quillo::IXMLInput& input, CSchemaType* owner);
  /// Names as the schema document means them.
  quillo_ustring Resolve(const quillo::IXMLInput& input, const quillo_ustring& text) const;
  void Occurrences(const quillo::IXMLInput& input, CSchemaAttribute& attribute) const;
  bool IsFiltered(const CSchemaType& type) const;
  /// A location of an include or import: cut before the target namespace's rest and joined to the schema's folder.
  quillo_ustring LocalLocation(const quillo_ustring& location) const;

  CSchema& schema_;
  IProgressReporter* progress_ = nullptr;
  bool cancelled_ = false;
  /// Documents being read, one within the other through includes.
  int32_t depth_ = 0;
};

/// The path itself when something exists there; else, when one exists, the path that differs from it in letter case
/// alone, as a package made where case does not count may name its files; else the path.
quillo_ustring FindFileIgnoringCase(const quillo_ustring& path);

/// The leading decimal integer of a text, as "%d" scans it, kept within 32 bits; false when there is none.
bool ScanLeadingInteger(const quillo_ustring& text, int32_t& value);
