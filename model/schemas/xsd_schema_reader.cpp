/*
 * Reads an XML schema file into a CSchema through a cursor that moves over the document. Read
 * opens the file, takes its filter and namespace, collects imports and then hands each top-level
 * element to ReadChild, which picks the method for the construct. Those methods call back into
 * ReadChildren with the type being filled as owner, and a null owner means the top level.
 * ScopedXmlChild steps into an element's children for its scope, so each method must leave the
 * cursor on the element it was given. A new type, attribute or union that its receiver refuses
 * goes to Discard. Includes run Read again on the same schema.
 */
#include "model/schemas/xsd_schema_reader.h"

#include <algorithm>
#include <cwctype>
#include <limits>
#include <memory>
#include <vector>

#include "model/entity/undo_recording.h"
#include "model/schemas/schema.h"
#include "model/schemas/schema_attribute.h"
#include "model/schemas/schema_enum.h"
#include "model/schemas/schema_filter.h"
#include "model/schemas/schema_names.h"
#include "model/schemas/schema_type.h"
#include "platform/file_system.h"
#include "quillo/os/file_system.h"
#include "quillo/os/path.h"
#include "quillo/utils/progress_reporter.h"
#include "quillo/xml/xml_input.h"

using quillo::IXMLInput;
using quillo::ScopedXmlChild;

namespace {

// Stored as the maximum for "unbounded", so a maximum of −1 is no ordinary count.
constexpr int32_t kUnbounded = -1;
/// Includes nest no deeper, so that a chain of them cannot exhaust the stack; a deeper one counts as unreadable.
constexpr int32_t kMaxIncludeDepth = 256;
/// The generated names of unnamed union members count this far.
constexpr int32_t kLastGeneratedMember = 999;

/// The expanded name of an XML-schema construct.
quillo_ustring Construct(const char* name) { return GetXsdNamespace() + u":" + quillo_ustring(name); }

// Compares the namespace together with the local name, so the prefix that a document chose for the
// XML-schema namespace does not matter.
bool IsConstruct(const quillo_ustring& element_name, const char* name) { return element_name == Construct(name); }

bool IsConstructNoCase(const quillo_ustring& element_name, const char* name) {
  return element_name.CompareNoCase(Construct(name)) == 0;
}

quillo_ustring ElementName(const IXMLInput& input) {
  quillo_ustring name;
  input.GetElementName(name);
  return name;
}

bool ReadText(const IXMLInput& input, const char* attribute, quillo_ustring& text) {
  return input.ReadAttribute(quillo_ustring(attribute), text);
}

quillo_ustring TextOr(const IXMLInput& input, const char* attribute, const char* fallback) {
  quillo_ustring text;
  return ReadText(input, attribute, text) ? text : quillo_ustring(fallback);
}

// The child scope closes on return, which puts the cursor back on the element, so the caller can
// still read its attributes.
bool HasChildElements(IXMLInput& input) {
  const ScopedXmlChild child(input);
  return static_cast<bool>(child);
}

/// Erases a piece that the read made and nothing took. Only an open operation can take it; otherwise, with recording
/// on, the erasure would leave it to nobody.
void Discard(CEntity* piece) {
  const ScopedUndoRecording recording(GetRecordingOperation() != nullptr);
  piece->Erase();
}

/// Adds the attribute to the type, or erases it when the type refuses it.
void AddOrErase(CSchemaType& type, CSchemaAttribute* attribute) {
  if (!type.AddAttribute(attribute)) Discard(attribute);
}

void AddGlobalOrErase(CSchema& schema, CSchemaAttribute* attribute) {
  if (!schema.AddGlobalAttribute(attribute)) Discard(attribute);
}

/// Value − 1 and value + 1 without leaving 32 bits.
int32_t Decrement(int32_t value) { return value == std::numeric_limits<int32_t>::min() ? value : value - 1; }
// At the limit the value stays as it is: 2147483647 gives 2147483647, since adding one would
// overflow.
int32_t Increment(int32_t value) { return value == std::numeric_limits<int32_t>::max() ? value : value + 1; }

}  // namespace

// Rebuilds the path one step at a time, taking the exact spelling where it exists and otherwise a
// folder entry that differs only in case. With "Data/Main.xsd" on disk, "data/main.xsd" finds
// "Data" first and then "Main.xsd" inside it. An empty path or one that exists comes back
// unchanged.
quillo_ustring FindFileIgnoringCase(const quillo_ustring& path) {
  if (path.IsEmpty() || utils::FileExists(path)) return path;
  const std::vector<quillo_ustring> steps = utils::CanonicalizePath(path).Split(u"/");
  // An absolute path starts from the root; a relative one starts empty, and its first step is
  // looked up in ".".
  quillo_ustring found = utils::StartsWith("/", utils::CanonicalizePath(path)) ? quillo_ustring("/") : quillo_ustring();
  for (size_t index = 0; index < steps.size(); ++index) {
    const quillo_ustring& step = steps[index];
    const quillo_ustring exact = found.IsEmpty() ? step : utils::AppendPath(found, step);
    // The exact name is tried before the listing, so of two entries differing only in case the one
    // spelled as asked wins.
    if (step == u"." || step == u".." || utils::FileExists(exact)) {
      found = exact;
      continue;
    }
    const std::string folder = (found.IsEmpty() ? quillo_ustring(".") : found).ToUTF8();
    bool matched = false;
    for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
      if (quillo_ustring(entry.name).CompareNoCase(step) == 0) {
        found = found.IsEmpty() ? quillo_ustring(entry.name) : utils::AppendPath(found, quillo_ustring(entry.name));
        matched = true;
        break;
      }
    }
    // One step without a match gives up the whole search and returns the path as given, not the
    // part found so far.
    if (!matched) return path;
  }
  return found;
}

// Reads an optional sign and digits after leading white space and ignores what follows: " -12px"
// gives −12. Without a digit it returns false and leaves the value untouched, so callers set their
// own default.
bool ScanLeadingInteger(const quillo_ustring& text, int32_t& value) {
  size_t index = 0;
  const size_t length = text.GetLength();
  while (index < length && std::iswspace(static_cast<wint_t>(text[index]))) ++index;
  bool negative = false;
  if (index < length && (text[index] == u'-' || text[index] == u'+')) negative = text[index++] == u'-';
  if (index == length || text[index] < u'0' || text[index] > u'9') return false;
  int64_t magnitude = 0;
  // One above the largest 32-bit value, so that −2147483648 can still be reached. Stopping there
  // also keeps the 64-bit product from overflowing on long digit runs: "99999999999" stops at
  // 2147483648 and is then clamped to 2147483647.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; index < length && text[index] >= u'0' && text[index] <= u'9'; ++index) {
    magnitude = std::min(magnitude * 10 + (text[index] - u'0'), kLimit);
  }
  const int64_t signed_value = negative ? -magnitude : magnitude;
  value = static_cast<int32_t>(
      std::clamp<int64_t>(signed_value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  return true;
}

// Returns false for a file that cannot be read, lacks a schema root or nests too deep, and for a
// cancelled read; only cancelling sets cancelled_. What was added to the schema before a cancel
// stays there.
bool XsdSchemaReader::Read(const quillo_ustring& given_path, IProgressReporter* progress) {
  // Tested before the depth is raised: a read entered at depth 255 goes on, one entered at 256 is
  // refused.
  if (depth_ >= kMaxIncludeDepth) return false;
  const utils::ScopedValue<IProgressReporter*> current(progress_, progress);
  const utils::ScopedValue<int32_t> nested(depth_, depth_ + 1);
  const quillo_ustring path = FindFileIgnoringCase(given_path);
  // The filter sits beside the schema under its full name, as "main.xsd.filter" for "main.xsd". It
  // must be set before the elements are read, because types are marked as filtered while they are
  // made. A file without one leaves the schema's current filter in place.
  const quillo_ustring filter_path = path + u".filter";
  if (utils::IsFile(filter_path) && schema_.MayReadSchemaFile(filter_path)) {
    schema_.SetFilter(CSchemaFilter::LoadFilterFile(filter_path));
  }
  if (!schema_.MayReadSchemaFile(path)) return false;
  const std::unique_ptr<IXMLInput> input = quillo::CreateXMLInputFromFile(path);
  if (!input) return false;
  const ScopedXmlChild root(*input, Construct("schema"));
  if (!root) return false;

  quillo_ustring target_namespace;
  // A file without a target namespace keeps the one already set, so an include can go on under
  // that of its includer. This has to precede ReadImports, since LocalLocation uses the namespace.
  if (ReadText(*input, "targetNamespace", target_namespace)) schema_.SetTargetNamespace(target_namespace);
  if (!schema_.GetTargetNamespace().IsEmpty()) {
    schema_.SetTargetNamespacePrefix(input->PrefixForNamespace(schema_.GetTargetNamespace()));
  }
  if (progress) {
    if (progress->IsCancelled()) {
      cancelled_ = true;
      return false;
    }
    // Counts the top-level elements first so that each is worth an equal share: with 8 of them a
    // step is 12.5. Closing the child scope returns the cursor to the root for the passes below.
    int32_t count = 0;
    if (const ScopedXmlChild child{*input}) {
      do ++count;
      while (input->NextSibling());
    }
    progress->SetPosition(0.0);
    progress->SetProgress(count > 0 ? 100.0 / count : 100.0);
  }
  // ReadChild has no branch for imports, so they are collected only in this separate pass.
  ReadImports(*input);
  return ReadTopLevel(*input, progress);
}

// Cuts a leading target namespace and the one character after it. With namespace "urn:a",
// "urn:a/x.xsd" becomes "x.xsd"; a location that does not start with the namespace stays whole.
quillo_ustring XsdSchemaReader::LocalLocation(const quillo_ustring& location) const {
  quillo_ustring local = location;
  const quillo_ustring& name_space = schema_.GetTargetNamespace();
  // A location no longer than the namespace and its separator keeps nothing.
  if (!name_space.IsEmpty() && utils::StartsWith(name_space, local))
    local = local.Substring(std::min(name_space.GetLength() + 1, local.GetLength()));
  return local;
}

void XsdSchemaReader::ReadImports(IXMLInput& input) {
  const ScopedXmlChild child(input);
  if (!child) return;
  do {
    // Here continue goes on to the loop's condition, so the cursor still moves to the next
    // sibling.
    if (!IsConstructNoCase(ElementName(input), "import")) continue;
    quillo_ustring location;
    if (!ReadText(input, "schemaLocation", location)) continue;
    location = LocalLocation(location);
    // Joined once here, and only when relative; the finishing step takes the location as it stands.
    if (!utils::StartsWith("http", location) && utils::IsRelativePath(location)) {
      location = utils::AppendPath(schema_.GetSchemaFolder(), location);
    }
    schema_.AddImportLocation(location);
  } while (input.NextSibling());
}

// False means cancelled and nothing else; a schema without children is a success.
bool XsdSchemaReader::ReadTopLevel(IXMLInput& input, IProgressReporter* progress) {
  const ScopedXmlChild child(input);
  if (!child) return true;
  do {
    ReadChild(input, nullptr);
    if (progress) {
      if (progress->IsCancelled()) {
        cancelled_ = true;
        return false;
      }
      // Steps for elements that ReadChild ignores too, because the count made in Read includes
      // them.
      progress->Step();
    }
  } while (input.NextSibling());
  return true;
}

void XsdSchemaReader::ReadChildren(IXMLInput& input, CSchemaType* owner) {
  const ScopedXmlChild child(input);
  if (!child) return;
  do ReadChild(input, owner);
  while (input.NextSibling());
}

// Constructs without a branch, such as annotations and facets, are passed over together with their
// children. The owner is handed on unchanged; the called method decides what a null one means.
void XsdSchemaReader::ReadChild(IXMLInput& input, CSchemaType* owner) {
  const quillo_ustring name = ElementName(input);
  if (IsConstruct(name, "element")) {
    ReadElement(input, owner);
  } else if (IsConstruct(name, "attribute")) {
    ReadAttribute(input, owner);
  } else if (IsConstruct(name, "attributeGroup")) {
    ReadAttributeGroup(input, owner);
  } else if (IsConstruct(name, "sequence")) {
    ReadSequence(input, owner);
  } else if (IsConstruct(name, "complexContent") || IsConstruct(name, "simpleContent")) {
    ReadContent(input, owner);
  } else if (IsConstruct(name, "simpleType")) {
    ReadSimpleType(input, owner, nullptr);
  } else if (IsConstruct(name, "complexType")) {
    ReadComplexType(input, owner);
  } else if (IsConstruct(name, "choice")) {
    ReadChoice(input, owner);
  } else if (IsConstruct(name, "group")) {
    ReadGroup(input, owner);
  } else if (IsConstruct(name, "include")) {
    ReadInclude(input);
  }
}

quillo_ustring XsdSchemaReader::Resolve(const IXMLInput& input, const quillo_ustring& text) const {
  return schema_.ResolveQualifiedName(&input, text);
}

// Both limits default to 1. A minimum without a leading number falls back to 1, while such a
// maximum becomes 0 unless its text is empty, which leaves 1. So minOccurs "0" with maxOccurs
// "unbounded" gives 0 and −1.
void XsdSchemaReader::Occurrences(const IXMLInput& input, CSchemaAttribute& attribute) const {
  quillo_ustring text;
  int32_t minimum = 1;
  if (!ReadText(input, "minOccurs", text) || !ScanLeadingInteger(text, minimum)) minimum = 1;
  const quillo_ustring maximum_text = TextOr(input, "maxOccurs", "1");
  int32_t maximum = 1;
  if (maximum_text == u"unbounded") {
    maximum = kUnbounded;
  } else if (!maximum_text.IsEmpty() && !ScanLeadingInteger(maximum_text, maximum)) {
    maximum = 0;
  }
  attribute.SetMinimum(minimum);
  attribute.SetMaximum(maximum);
}

bool XsdSchemaReader::IsFiltered(const CSchemaType& type) const {
  const CSchemaFilter* filter = schema_.GetFilter();
  return filter && filter->IsTypeFiltered(&type);
}

// A top-level element becomes a type. A nested one becomes an attribute of the owner, with a type
// of its own only when it has child elements. A reference becomes an attribute without a name that
// carries only the type name.
void XsdSchemaReader::ReadElement(IXMLInput& input, CSchemaType* owner) {
  quillo_ustring name;
  quillo_ustring reference;
  if (ReadText(input, "name", name)) {
    // The type is made before it is known to be needed, because the children attach to it while
    // they are read.
    auto* type = new CSchemaType(schema_.QualifyName(name));
    type->SetAbstract(TextOr(input, "abstract", "false") == u"true");
    type->SetLocal(owner != nullptr);
    type->SetFiltered(IsFiltered(*type));
    quillo_ustring type_name;
    const bool has_type = ReadText(input, "type", type_name);
    if (HasChildElements(input)) {
      ReadChildren(input, type);
    } else if (owner) {
      // A nested element without children needs no type, so the attribute takes the declared type
      // directly.
      Discard(type);
      auto* attribute = new CSchemaAttribute(Resolve(input, name));
      Occurrences(input, *attribute);
      if (has_type) attribute->SetTypeFromXsdName(Resolve(input, type_name));
      AddOrErase(*owner, attribute);
      return;
    }
    if (has_type) type->SetBaseTypeName(Resolve(input, type_name));
    if (!owner) {
      if (!schema_.AddType(type)) Discard(type);
      return;
    }
    // The owner's name keeps equal element names in different types apart: "Item" inside "Order"
    // becomes "Order_Item". The children were read before this, and the local name stays "Item",
    // so an element "Part" with children inside it becomes "Item_Part".
    type->SetName(schema_.QualifyName(owner->GetLocalName() + u"_" + name));
    type->SetLocal(true);
    // Asked again because the filter may judge the new name differently from the first one.
    type->SetFiltered(IsFiltered(*type));
    if (!schema_.AddType(type)) {
      Discard(type);
      return;
    }
    auto* attribute = new CSchemaAttribute(Resolve(input, name));
    Occurrences(input, *attribute);
    // The attribute keeps the plain element name and points to the type by its longer one, so this
    // must follow the renaming.
    attribute->SetTypeName(type->GetName());
    AddOrErase(*owner, attribute);
  } else if (ReadText(input, "ref", reference)) {
    auto* attribute = new CSchemaAttribute;
    attribute->SetTypeName(Resolve(input, reference));
    Occurrences(input, *attribute);
    if (owner) {
      AddOrErase(*owner, attribute);
    } else {
      AddGlobalOrErase(schema_, attribute);
    }
  }
}

// With an owner, the construct is the body of that type and makes none of its own. Without one,
// the name is looked up first, so that a type already made from an element of the same name is
// filled instead of a second one being added.
void XsdSchemaReader::ReadComplexType(IXMLInput& input, CSchemaType* owner) {
  CSchemaType* type = owner;
  if (!type) {
    quillo_ustring name;
    if (!ReadText(input, "name", name) || name.IsEmpty()) {
      // Nothing can hold the content of an unnamed type at the top level, so its children are read
      // as top-level ones themselves.
      ReadChildren(input, nullptr);
      return;
    }
    const quillo_ustring qualified = schema_.QualifyName(name);
    type = schema_.FindType(qualified);
    if (!type) {
      type = new CSchemaType(qualified);
      type->SetFiltered(IsFiltered(*type));
      if (!schema_.AddType(type)) {
        Discard(type);
        return;
      }
    } else if (type->GetBaseTypeName() == qualified) {
      // An element "Order" of type "Order" has already made a type whose base is its own name.
      // Both are now the same object, so the base is cleared to keep the type from deriving from
      // itself.
      type->SetBaseTypeName({});
    }
  }
  type->SetAbstract(TextOr(input, "abstract", "false") == u"true");
  ReadChildren(input, type);
}

// The sequence leaves no trace of its own: its members land directly in the owner.
void XsdSchemaReader::ReadSequence(IXMLInput& input, CSchemaType* owner) { ReadChildren(input, owner); }

void XsdSchemaReader::ReadContent(IXMLInput& input, CSchemaType* owner) {
  // Content needs a type to describe; at the top level there is none.
  if (!owner) return;
  const ScopedXmlChild child(input);
  if (!child) return;
  do {
    const quillo_ustring name = ElementName(input);
    if (IsConstruct(name, "extension")) {
      quillo_ustring base;
      // Only the name is kept, as the base may not have been read yet; CSchemaType::Resolve takes
      // in its attributes later.
      if (ReadText(input, "base", base)) owner->SetBaseTypeName(Resolve(input, base));
    } else if (IsConstruct(name, "restriction")) {
      // The restricted content itself becomes an attribute, named like its type.
      auto* attribute = new CSchemaAttribute(owner->GetName());
      ReadRestriction(input, owner, attribute);
      AddOrErase(*owner, attribute);
    }
    // Picks up attributes and groups declared inside the extension or restriction. Facets have no
    // branch in ReadChild and are skipped here.
    ReadChildren(input, owner);
  } while (input.NextSibling());
}

// Narrows an attribute that the caller keeps and adds, with the cursor on the restriction element.
// The owner may be null and serves only to build names and to be passed on.
void XsdSchemaReader::ReadRestriction(IXMLInput& input, CSchemaType* owner, CSchemaAttribute* attribute) {
  if (!attribute) return;
  quillo_ustring base;
  if (ReadText(input, "base", base) && !base.IsEmpty()) attribute->SetTypeFromXsdName(Resolve(input, base));
  const ScopedXmlChild facet(input);
  if (!facet) return;
  do {
    const quillo_ustring name = ElementName(input);
    if (IsConstruct(name, "simpleType")) {
      // A nested simple type describes the same value, so it fills this attribute instead of
      // making another.
      ReadSimpleType(input, owner, attribute);
      continue;
    }
    quillo_ustring text;
    int32_t value = 0;
    if (!ReadText(input, "value", text) || !ScanLeadingInteger(text, value)) value = 0;
    if (IsConstruct(name, "maxExclusive")) {
      // Exclusive bounds are stored as inclusive whole numbers: maxExclusive "10" sets 9, and
      // minExclusive "0" sets 1.
      attribute->SetMaximum(Decrement(value));
    } else if (IsConstruct(name, "maxInclusive")) {
      attribute->SetMaximum(value);
    } else if (IsConstruct(name, "minExclusive")) {
      attribute->SetMinimum(Increment(value));
    } else if (IsConstruct(name, "minInclusive")) {
      attribute->SetMinimum(value);
    } else if (IsConstruct(name, "enumeration") && ReadText(input, "value", text)) {
      // The first value makes the enumeration and later ones join it. For attribute "status" in
      // type "Order" its local name is "Orderstatus"; without an owner it is "status".
      if (!attribute->HasEnumeration()) {
        const quillo_ustring enum_name =
            owner ? owner->GetLocalName() + attribute->GetLocalName() : attribute->GetLocalName();
        auto* enumeration = new CSchemaEnum(schema_.QualifyName(enum_name));
        // A refused enumeration still serves the attribute that made it.
        if (!schema_.AddEnum(enumeration)) schema_.KeepRefusedEnum(enumeration);
        attribute->SetEnumeration(enumeration);
      }
      attribute->GetEnumeration()->AddValue(text);
    }
  } while (input.NextSibling());
}

// Fills the attribute it is given, or makes one when given null. The new one takes the declared
// name or, inside a type, the name of the owner.
void XsdSchemaReader::ReadSimpleType(IXMLInput& input, CSchemaType* owner, CSchemaAttribute* attribute) {
  CSchemaAttribute* made = nullptr;
  if (!attribute) {
    quillo_ustring name;
    if (ReadText(input, "name", name)) {
      made = new CSchemaAttribute(schema_.QualifyName(name));
    } else if (owner) {
      made = new CSchemaAttribute(owner->GetName());
    } else {
      // An unnamed simple type at the top level describes nothing.
      return;
    }
    attribute = made;
  }
  if (const ScopedXmlChild child{input}) {
    do {
      const quillo_ustring name = ElementName(input);
      if (IsConstruct(name, "restriction")) {
        ReadRestriction(input, owner, attribute);
      } else if (IsConstruct(name, "list")) {
        attribute->AddChoice(Resolve(input, TextOr(input, "itemType", "")));
      } else if (IsConstruct(name, "union")) {
        ReadUnion(input, owner, attribute);
      }
    } while (input.NextSibling());
  }
  // An attribute passed in still belongs to the caller, which adds it itself; adding it here too
  // would give it two owners.
  if (!made) return;
  if (owner) {
    AddOrErase(*owner, made);
  } else {
    AddGlobalOrErase(schema_, made);
  }
}

// Describes a union as a local type with one attribute for each member, and makes that the complex
// type of the attribute. For "Size" the type is named "Size_union".
void XsdSchemaReader::ReadUnion(IXMLInput& input, CSchemaType* /*owner*/, CSchemaAttribute* attribute) {
  if (!attribute) return;
  auto* union_type = new CSchemaType(attribute->GetName() + u"_union");
  union_type->SetLocal(true);
  quillo_ustring members;
  if (ReadText(input, "memberTypes", members)) {
    for (const quillo_ustring& member : members.Split(u" \t")) {
      // Two separators in a row leave an empty piece between them, which names no member.
      if (member.IsEmpty()) continue;
      auto* item = new CSchemaAttribute(StripNamespacePrefix(member));
      item->SetTypeFromXsdName(Resolve(input, member));
      AddOrErase(*union_type, item);
    }
  }
  int32_t counter = 1;
  if (const ScopedXmlChild child{input}) {
    do {
      quillo_ustring name;
      if (!ReadText(input, "name", name)) {
        // Beyond the last number of the generated names the counter goes on, so later members are still told apart.
        static_assert(kLastGeneratedMember == 999);
        // Only unnamed members use up a number: in a union of "Size", an unnamed, a named and
        // another unnamed member give "SizeValue1", the given name and "SizeValue2".
        name = attribute->GetLocalName() + utils::Format("Value%d", counter++);
      }
      auto* item = new CSchemaAttribute(Resolve(input, name));
      // With the item passed in, ReadSimpleType only fills it; adding it to the union stays with
      // the next line.
      ReadSimpleType(input, union_type, item);
      AddOrErase(*union_type, item);
    } while (input.NextSibling());
  }
  // The attribute is linked only to a type that the schema accepted, so it never points to the one
  // being discarded.
  if (schema_.AddType(union_type)) {
    attribute->SetComplexType(union_type);
  } else {
    Discard(union_type);
  }
}

// The whole choice becomes a single attribute, named like the owner, that lists the alternatives
// by name. The limits are those of the choice element, not of its members.
void XsdSchemaReader::ReadChoice(IXMLInput& input, CSchemaType* owner) {
  // A choice at the top level has no type to belong to.
  if (!owner) return;
  auto* attribute = new CSchemaAttribute(owner->GetName());
  Occurrences(input, *attribute);
  if (const ScopedXmlChild child{input}) {
    do {
      if (!IsConstructNoCase(ElementName(input), "element")) continue;
      quillo_ustring text;
      if (ReadText(input, "ref", text)) {
        attribute->AddChoice(Resolve(input, text));
      } else if (ReadText(input, "name", text)) {
        // Read without an owner, the element becomes a type of the schema instead of an attribute
        // of this owner, and the choice then refers to it by name.
        ReadElement(input, nullptr);
        attribute->AddChoice(Resolve(input, text));
      }
    } while (input.NextSibling());
  }
  AddOrErase(*owner, attribute);
}

// A named group becomes a local type, which IsApplicable rejects, and a reference becomes an
// unnamed attribute of that type. A group whose name already exists adds its children to the
// existing type.
void XsdSchemaReader::ReadGroup(IXMLInput& input, CSchemaType* owner) {
  quillo_ustring text;
  if (ReadText(input, "name", text)) {
    const quillo_ustring qualified = schema_.QualifyName(text);
    CSchemaType* group = schema_.FindType(qualified);
    if (!group) {
      group = new CSchemaType(qualified);
      if (!schema_.AddType(group)) {
        Discard(group);
        return;
      }
    }
    group->SetLocal(true);
    ReadChildren(input, group);
  } else if (ReadText(input, "ref", text) && owner) {
    const quillo_ustring reference = Resolve(input, text);
    // A group that refers to itself would otherwise contain itself.
    if (reference == owner->GetName()) return;
    auto* attribute = new CSchemaAttribute;
    attribute->SetTypeName(reference);
    AddOrErase(*owner, attribute);
  }
}

// Handles a declaration by name or by reference; an element with neither adds nothing. The type
// comes from the "type" text first and from a nested simple type only when that is absent.
void XsdSchemaReader::ReadAttribute(IXMLInput& input, CSchemaType* owner) {
  quillo_ustring text;
  CSchemaAttribute* attribute = nullptr;
  if (ReadText(input, "name", text)) {
    attribute = new CSchemaAttribute(schema_.QualifyName(text));
    if (ReadText(input, "type", text)) {
      attribute->SetTypeFromXsdName(Resolve(input, text));
    } else if (const ScopedXmlChild simple_type{input, Construct("simpleType")}) {
      ReadSimpleType(input, owner, attribute);
    }
  } else if (ReadText(input, "ref", text)) {
    attribute = new CSchemaAttribute;
    attribute->SetTypeName(Resolve(input, text));
    if (ReadText(input, "fixed", text)) {
      attribute->SetValue(utils::CTypedValue(StripNamespacePrefix(text)));
      // The fixed value takes the place of the reference, so the type name set just above is
      // cleared again.
      attribute->SetTypeName({});
    }
  } else {
    return;
  }
  // Has to follow the branches above, since each of them may leave the attribute without a type.
  if (attribute->IsUntyped()) attribute->SetTypeFromXsdName(Construct("string"));
  // A missing "use" counts as optional and gives a minimum of 0. "prohibited" sets both limits to
  // 0, and "required" matches neither test, so the limits stay as they were.
  const quillo_ustring use = TextOr(input, "use", "optional");
  if (use == u"optional") {
    attribute->SetMinimum(0);
  } else if (use == u"prohibited") {
    attribute->SetMinimum(0);
    attribute->SetMaximum(0);
  }
  // A top-level attribute goes to the type of the same name if there is one, and otherwise to the
  // schema's global attributes.
  CSchemaType* target = owner ? owner : schema_.FindType(attribute->GetName());
  if (target) {
    AddOrErase(*target, attribute);
  } else {
    AddGlobalOrErase(schema_, attribute);
  }
}

// Hands each child straight to ReadAttribute, where one with neither name nor reference, such as
// an annotation, adds nothing. Unlike ReadGroup, it does not look for an existing type: a group
// that the schema refuses is discarded with its attributes.
void XsdSchemaReader::ReadAttributeGroup(IXMLInput& input, CSchemaType* owner) {
  quillo_ustring text;
  if (ReadText(input, "name", text)) {
    auto* group = new CSchemaType(schema_.QualifyName(text));
    group->SetLocal(true);
    if (const ScopedXmlChild child{input}) {
      do ReadAttribute(input, group);
      while (input.NextSibling());
    }
    if (!schema_.AddType(group)) Discard(group);
  } else if (ReadText(input, "ref", text) && owner) {
    auto* attribute = new CSchemaAttribute;
    attribute->SetTypeName(Resolve(input, text));
    AddOrErase(*owner, attribute);
  }
}

// The result of the nested Read is not used, so an include that fails does not stop the file
// around it. A cancel inside it remains recorded in cancelled_.
void XsdSchemaReader::ReadInclude(IXMLInput& input) {
  quillo_ustring location;
  if (!ReadText(input, "schemaLocation", location)) return;
  location = LocalLocation(location);
  // Relative locations start from the schema's folder, not from that of the file holding the
  // include.
  if (utils::IsRelativePath(location)) location = utils::AppendPath(schema_.GetSchemaFolder(), location);
  // An include outside the package being read counts as missing, as does an unreadable one.
  if (schema_.AddIncludedFile(location)) Read(location, schema_.GetProgress());
}
