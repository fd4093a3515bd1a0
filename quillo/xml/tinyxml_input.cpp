/*
 * Parses XML with TinyXML through ParseGuarded and lets a caller walk the resulting tree one
 * element at a time. Entering an element pushes its namespace declarations on a stack, leaving it
 * pops them, and names are resolved from the innermost declaration outwards. The tree is not
 * changed after construction, so the stack can hold plain pointers into it. Namespace conversions
 * must be set before an element is entered, because they are applied to its declarations at that
 * moment.
 */
#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "quillo/os/file_system.h"
#include "quillo/xml/guarded_parse.h"
#include "quillo/xml/xml_class_info.h"
#include "quillo/xml/xml_input.h"

namespace quillo {
namespace {

constexpr size_t kDateLength = 10;
constexpr size_t kDateTimeLength = 19;
constexpr size_t kLongestByteItem = 4;
constexpr std::string_view kReferencePrefix = "id";

// Element names match without regard to case, whereas FindAttribute leaves the comparison to
// TinyXML, which is exact.
bool IsSameName(const quillo_ustring& a, const quillo_ustring& b) { return a.CompareNoCase(b) == 0; }

// TinyXML has already decoded entities once, so the replacements matter for angle brackets that
// are still escaped after that, as when the document escaped them twice. A null source leaves the
// text as it was.
bool AcceptText(const char* utf8, quillo_ustring& text) {
  if (!utf8) return false;
  text = utf8;
  text.Replace(u"&lt;", u"<");
  text.Replace(u"&gt;", u">");
  return true;
}

// Looks at the length alone: 10 characters pass as a date and 19 or more as a date with time, so
// 16 are refused. A refusal leaves the caller's text as it was.
bool AcceptDateTime(const char* utf8, quillo_ustring& text) {
  quillo_ustring candidate(utf8);
  if (candidate.GetLength() != kDateLength && candidate.GetLength() < kDateTimeLength) return false;
  text = std::move(candidate);
  return true;
}

/// Turns CR LF and a lone CR into LF, as XML asks of a file.
void NormalizeLineEnds(std::string& text) {
  // Works in place because the write position never gets ahead of the read position. The sequence
  // a, CR, LF, CR, b becomes a, LF, LF, b: the LF after a CR is dropped, as that CR was already
  // written as LF.
  size_t length = 0;
  char previous = 0;
  for (const char byte : text) {
    if (byte != '\n' || previous != '\r') text[length++] = byte == '\r' ? '\n' : byte;
    previous = byte;
  }
  text.resize(length);
}

/// Walks a TinyXML document, keeping the namespace declarations of the elements that it has entered.
class tinyxml_input final : public IXMLInput, public IXMLError {
 public:
  explicit tinyxml_input(std::string_view text) { ParseGuarded(document_, text); }

  bool GetElementName(quillo_ustring& name, bool expanded) const override;
  quillo_ustring ToQualifiedName(const quillo_ustring& expanded_name) const override;
  quillo_ustring ToExpandedName(const quillo_ustring& qualified_name) const override;
  quillo_ustring PrefixForNamespace(const quillo_ustring& uri) const override;
  quillo_ustring NamespaceForPrefix(const quillo_ustring& prefix) const override;

  bool ReadText(quillo_ustring& text) const override { return AcceptText(FindText(), text); }
  bool ReadDateTimeText(quillo_ustring& text) const override { return AcceptDateTime(FindText(), text); }

  bool EnterChild(const quillo_ustring& name) override;
  // Unlike EnterChild, this needs an entered element, so it cannot reach the root.
  bool EnterFirstChild() override { return Current() && Enter(Current()->FirstChildElement()); }
  void LeaveElement(const quillo_ustring& /*name*/) override { Leave(); }
  bool NextSibling() override { return Current() && MoveToSibling(Current()->NextSiblingElement()); }
  bool NextSibling(const quillo_ustring& name) override;

  bool ReadAttribute(const quillo_ustring& name, quillo_ustring& text) const override;
  bool ReadDateTimeAttribute(const quillo_ustring& name, quillo_ustring& text) const override;
  bool ReadReferenceAttribute(const quillo_ustring& name, uint32_t& id) const override;

  bool ReadByteList(const quillo_ustring& name, std::vector<uint8_t>& bytes) override;
  bool ReadLeaf(const quillo_ustring& name, quillo_ustring& text) override;
  bool ReadDateTimeLeaf(const quillo_ustring& name, quillo_ustring& text) override;

  bool ReadObject(std::unique_ptr<IXMLSerializableObject>& object, const XmlClassInfo& class_info) override;
  bool ReadObject(IXMLSerializableObject* object, const quillo_ustring& name) override;
  bool ReadAnyObject(std::unique_ptr<IXMLSerializableObject>& object) override;

  void SetNamespaceConversions(const NamespaceConversions& conversions) override {
    // Insert keeps entries that exist, so the first target given for a URI wins over later ones.
    conversions_.insert(conversions.begin(), conversions.end());
  }
  void SetUserValue(int value) override { user_value_ = value; }
  int GetUserValue() const override { return user_value_; }
  void SetContext(const quillo_ustring& context) override { context_ = context; }
  quillo_ustring GetContext() const override { return context_; }

  bool HasError() const override { return document_.Error(); }
  void GetError(int reserved, quillo_ustring* description, int* line, int* column) const override;

 private:
  using Bindings = std::map<quillo_ustring, quillo_ustring>;

  struct EnteredElement {
    const TiXmlElement* element;
    Bindings prefix_of_uri;
    Bindings uri_of_prefix;
  };

  const TiXmlElement* Current() const { return entered_.empty() ? nullptr : entered_.back().element; }
  /// These two give false, and change nothing, for a null element.
  bool Enter(const TiXmlElement* element);
  bool MoveToSibling(const TiXmlElement* sibling);
  void Leave();

  quillo_ustring ToCanonicalUri(const quillo_ustring& uri) const;
  /// These three give null when there is no such thing.
  const quillo_ustring* FindInnermost(Bindings EnteredElement::*bindings, const quillo_ustring& key) const;
  const char* FindText() const;
  const char* FindAttribute(const quillo_ustring& name) const;

  TiXmlDocument document_;
  std::vector<EnteredElement> entered_;
  NamespaceConversions conversions_;
  int user_value_ = 0;
  quillo_ustring context_;
};

bool tinyxml_input::GetElementName(quillo_ustring& name, bool expanded) const {
  if (!Current()) return false;
  name = Current()->Value();
  if (expanded) name = ToExpandedName(name);
  return true;
}

quillo_ustring tinyxml_input::ToQualifiedName(const quillo_ustring& expanded_name) const {
  const auto parts = SplitXmlName(expanded_name);
  return parts ? QualifiedName(PrefixForNamespace(parts->qualifier), parts->local_name) : expanded_name;
}

quillo_ustring tinyxml_input::ToExpandedName(const quillo_ustring& qualified_name) const {
  if (const auto parts = SplitXmlName(qualified_name)) {
    return ExpandedName(NamespaceForPrefix(parts->qualifier), parts->local_name);
  }
  // A name without a prefix belongs to the default namespace. If none is declared, the lookup
  // returns the empty prefix and the name stays as it is.
  const quillo_ustring default_uri = NamespaceForPrefix({});
  return default_uri.IsEmpty() ? qualified_name : ExpandedName(default_uri, qualified_name);
}

quillo_ustring tinyxml_input::PrefixForNamespace(const quillo_ustring& uri) const {
  if (const quillo_ustring* prefix = FindInnermost(&EnteredElement::prefix_of_uri, uri)) return *prefix;
  return IsXmlNamespace(uri) ? kXmlPrefix : uri;
}

quillo_ustring tinyxml_input::NamespaceForPrefix(const quillo_ustring& prefix) const {
  if (const quillo_ustring* uri = FindInnermost(&EnteredElement::uri_of_prefix, prefix)) return *uri;
  return prefix.Find(kXmlPrefix) != quillo_ustring::kNotFound ? kXmlNamespaceName : prefix;
}

bool tinyxml_input::EnterChild(const quillo_ustring& name) {
  // Resolved once with the parent's declarations. If the parent binds a to the wanted namespace, a
  // child a:item matches by this name, while b:item with its own declaration of b matches only by
  // its expanded name.
  const quillo_ustring qualified_name = ToQualifiedName(name);
  const TiXmlElement* child = Current() ? Current()->FirstChildElement() : document_.RootElement();
  // A child may declare its own namespace, so its expanded name is known only from inside it.
  for (; Enter(child); child = child->NextSiblingElement()) {
    const quillo_ustring child_name = child->Value();
    if (IsSameName(child_name, qualified_name) || IsSameName(ToExpandedName(child_name), name)) return true;
    Leave();
  }
  return false;
}

bool tinyxml_input::NextSibling(const quillo_ustring& name) {
  if (!Current()) return false;
  // Siblings are compared by qualified name only and are not entered, so the prefix comes from the
  // declarations in force at the current element.
  const quillo_ustring qualified_name = ToQualifiedName(name);
  const TiXmlElement* sibling = Current()->NextSiblingElement();
  while (sibling && !IsSameName(sibling->Value(), qualified_name)) sibling = sibling->NextSiblingElement();
  return MoveToSibling(sibling);
}

bool tinyxml_input::ReadAttribute(const quillo_ustring& name, quillo_ustring& text) const {
  if (AcceptText(FindAttribute(name), text)) return true;
  text.Empty();
  return false;
}

bool tinyxml_input::ReadDateTimeAttribute(const quillo_ustring& name, quillo_ustring& text) const {
  return AcceptDateTime(FindAttribute(name), text);
}

bool tinyxml_input::ReadReferenceAttribute(const quillo_ustring& name, uint32_t& id) const {
  const char* value = FindAttribute(name);
  const std::string_view text = value ? value : "";
  // Reads the form that SetReferenceAttribute writes: id42 gives 42. A missing attribute counts as
  // empty text and fails for want of the prefix.
  return text.starts_with(kReferencePrefix) && ScanXmlNumber(text.substr(kReferencePrefix.size()), id);
}

bool tinyxml_input::ReadByteList(const quillo_ustring& name, std::vector<uint8_t>& bytes) {
  quillo_ustring text;
  // The result can go unused: ReadLeaf empties the text when the child is missing, so an absent
  // list succeeds and adds nothing.
  ReadLeaf(name, text);
  const std::string list = text.ToUTF8();
  // The views point into list, which must outlive the loop. New bytes go behind what the vector
  // already held, and those read before an overlong item stay in it.
  for (std::string_view rest = list; !rest.empty();) {
    const std::string_view item = TakeXmlListItem(rest);
    if (item.size() > kLongestByteItem) return false;
    ScanXmlNumber(item, bytes.emplace_back());
  }
  return true;
}

bool tinyxml_input::ReadLeaf(const quillo_ustring& name, quillo_ustring& text) {
  const ScopedXmlChild leaf(*this, name);
  text.Empty();
  return leaf && ReadText(text);
}

bool tinyxml_input::ReadDateTimeLeaf(const quillo_ustring& name, quillo_ustring& text) {
  const ScopedXmlChild leaf(*this, name);
  return leaf && ReadDateTimeText(text);
}

bool tinyxml_input::ReadObject(std::unique_ptr<IXMLSerializableObject>& object, const XmlClassInfo& class_info) {
  const ScopedXmlChild element(*this, class_info.GetClassKey());
  if (!element) return false;
  // The caller's object is replaced only once the element is found. If ReadXML then fails, the new
  // instance stays in place.
  object = class_info.CreateInstance();
  return object && object->ReadXML(*this);
}

bool tinyxml_input::ReadObject(IXMLSerializableObject* object, const quillo_ustring& name) {
  if (!object) return false;
  const ScopedXmlChild element(*this, name.IsEmpty() ? object->GetXMLClass().GetClassKey() : name);
  return element && object->ReadXML(*this);
}

bool tinyxml_input::ReadAnyObject(std::unique_ptr<IXMLSerializableObject>& object) {
  const ScopedXmlChild element(*this);
  if (!element) return false;
  // The name is expanded from inside the element, so a namespace that it declares itself counts.
  const XmlClassInfo* class_info = XmlClassRegistry::Get().Find(ToExpandedName(Current()->Value()));
  if (!class_info) return false;
  object = class_info->CreateInstance();
  if (!object) return false;
  // The new instance is asked first whether the element merely refers to another object. If so,
  // that object replaces it, and ReadXML is not called.
  if (auto substitute = object->ReadReference(*this)) {
    object = std::move(substitute);
    return true;
  }
  return object->ReadXML(*this);
}

void tinyxml_input::GetError(int /*reserved*/, quillo_ustring* description, int* line, int* column) const {
  if (!description || !line || !column || !HasError()) return;
  *description = document_.ErrorDesc();
  // TinyXML counts from 1, but gives 0 where it has no position, as at the end of the text.
  *line = std::max(document_.ErrorRow(), 1);
  *column = std::max(document_.ErrorCol(), 1);
}

bool tinyxml_input::Enter(const TiXmlElement* element) {
  if (!element) return false;
  EnteredElement scope{element, {}, {}};
  for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
    const std::string_view name = attribute->Name();
    if (!name.starts_with(kXmlnsAttribute)) continue;
    const bool has_prefix = name.find(':') != std::string_view::npos;
    // Skips the attribute name and the colon: xmlns:q leaves q. Without a colon the prefix is
    // empty, which is the key of the default namespace.
    const quillo_ustring prefix(has_prefix ? name.substr(std::string_view(kXmlnsAttribute).size() + 1) : "");
    const quillo_ustring uri = ToCanonicalUri(attribute->Value());
    scope.uri_of_prefix[prefix] = uri;
    scope.prefix_of_uri[uri] = prefix;
  }
  entered_.push_back(std::move(scope));
  return true;
}

bool tinyxml_input::MoveToSibling(const TiXmlElement* sibling) {
  // Left before the sibling is entered, since the declarations of one sibling do not reach the
  // next. Without a sibling nothing is left, so a failed move keeps the position.
  if (sibling) Leave();
  return Enter(sibling);
}

void tinyxml_input::Leave() {
  if (!entered_.empty()) entered_.pop_back();
}

quillo_ustring tinyxml_input::ToCanonicalUri(const quillo_ustring& uri) const {
  const auto found = conversions_.find(uri);
  return found == conversions_.end() || found->second.IsEmpty() ? uri : found->second;
}

// The pointer leads into the stack, so it holds only until the element it was found on is left;
// callers copy the string at once.
const quillo_ustring* tinyxml_input::FindInnermost(Bindings EnteredElement::*bindings,
                                                   const quillo_ustring& key) const {
  for (auto scope = entered_.rbegin(); scope != entered_.rend(); ++scope) {
    const Bindings& declared = (*scope).*bindings;
    if (const auto found = declared.find(key); found != declared.end()) return &found->second;
  }
  return nullptr;
}

const char* tinyxml_input::FindText() const {
  if (!Current()) return nullptr;
  const char* text = Current()->GetText();
  // TinyXML gives text only if it is the element's first child. An entered element without it
  // reads as empty, so null from here means that no element is entered.
  return text ? text : "";
}

const char* tinyxml_input::FindAttribute(const quillo_ustring& name) const {
  return Current() ? Current()->Attribute(ToQualifiedName(name).ToUTF8().c_str()) : nullptr;
}

}  // namespace

std::unique_ptr<IXMLInput> CreateXMLInputFromFile(const quillo_ustring& path) {
  // A process-wide switch that TinyXML consults while parsing, so it must be set before the input
  // is built. Condensing stays off for later parses as well.
  TiXmlBase::SetCondenseWhiteSpace(false);
  // TinyXML's own loader would parse the bytes before they could be vetted.
  std::string text;
  if (!utils::ReadFileToString(path, text)) return nullptr;
  NormalizeLineEnds(text);
  auto input = std::make_unique<tinyxml_input>(text);
  // A file with a parse error gives null, whereas CreateXMLInputFromText returns the input anyway
  // and its caller has to ask HasError.
  if (input->HasError()) return nullptr;
  return input;
}

std::unique_ptr<IXMLInput> CreateXMLInputFromText(std::string_view utf8) {
  return std::make_unique<tinyxml_input>(utf8);
}

}  // namespace quillo
