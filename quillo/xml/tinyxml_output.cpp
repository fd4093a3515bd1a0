/*
 * Collects a document as a TinyXML tree and writes it to a stream or a file only when the object
 * is destroyed. The constructor opens the root, and BeginElement puts a new element under the one
 * opened last, until EndElement closes it. Names that carry a namespace URI become prefixed names
 * on the way, and a URI without a prefix in scope gets one declared on the element that is open at
 * that time. ToString shows the tree as it stands so far.
 */
#include <tinyxml.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "quillo/utils/trace.h"
#include "quillo/xml/xml_class_info.h"
#include "quillo/xml/xml_namespaces.h"
#include "quillo/xml/xml_output.h"

namespace quillo {
namespace {

// LinkEndChild hands the new element to the parent, so the reference stays good as long as the
// document does.
TiXmlElement& AppendElement(TiXmlNode& parent, const quillo_ustring& qualified_name) {
  auto* element = new TiXmlElement(qualified_name.ToUTF8());
  parent.LinkEndChild(element);
  return *element;
}

// The value goes in unescaped, since TinyXML escapes it when printing.
void AppendText(TiXmlElement& element, const XmlText& value) { element.LinkEndChild(new TiXmlText(value.Utf8())); }

/// Builds a TinyXML document, and hands it to a stream or a file at its end.
class tinyxml_output final : public IXMLOutput {
 public:
  tinyxml_output(std::ostream* stream, quillo_ustring path, const quillo_ustring& root_name,
                 const quillo_ustring& namespace_uri, const quillo_ustring& prefix);
  ~tinyxml_output() override;

  bool BeginElement(const quillo_ustring& name, const XmlText& value) override;
  bool BeginElement(const quillo_ustring& name) override;
  void EndElement(const quillo_ustring& name) override;
  void SetAttribute(const quillo_ustring& name, const XmlText& value) override;
  void SetReferenceAttribute(const quillo_ustring& name, uint32_t id) override;
  quillo_ustring DeclareNamespace(const quillo_ustring& uri, const quillo_ustring& prefix) override;
  bool WriteText(const XmlText& value) override;
  void WriteByteList(const quillo_ustring& name, std::span<const uint8_t> bytes) override;
  void WriteLeaf(const quillo_ustring& name, const XmlText& value) override;
  bool WriteObject(const IXMLSerializableObject* object, const quillo_ustring& name) override;
  bool WriteObject(const IXMLSerializableObject* object) override;
  quillo_ustring ToString() const override { return PrintOnOneLine(); }

  void SetUserValue(int value) override { user_value_ = value; }
  int GetUserValue() const override { return user_value_; }
  void SetUserFlags(int flags) override { user_flags_ = flags; }
  int GetUserFlags() const override { return user_flags_; }
  void SetContext(const quillo_ustring& context) override { context_ = context; }
  quillo_ustring GetContext() const override { return context_; }

 private:
  struct OpenElement {
    TiXmlElement* element;
    std::map<quillo_ustring, quillo_ustring> prefix_of_uri;
  };

  /// These three need an open element.
  TiXmlElement& Current() { return *open_.back().element; }
  quillo_ustring ResolveName(const quillo_ustring& name);
  quillo_ustring FindOrDeclarePrefix(const quillo_ustring& uri);

  std::string PrintOnOneLine() const;
  bool SaveToFile() const;
  bool WriteOut() const noexcept;

  TiXmlDocument document_;
  std::vector<OpenElement> open_;
  // Not owned, and null when the document goes to a file; it must outlive this object, whose
  // destructor writes to it.
  std::ostream* stream_;
  quillo_ustring path_;
  // Counts for the whole document, so the generated prefixes n0, n1 and so on do not repeat, even
  // in separate branches.
  uint32_t next_prefix_number_ = 0;
  int user_value_ = 0;
  int user_flags_ = 0;
  quillo_ustring context_;
};

tinyxml_output::tinyxml_output(std::ostream* stream, quillo_ustring path, const quillo_ustring& root_name,
                               const quillo_ustring& namespace_uri, const quillo_ustring& prefix)
    : stream_(stream), path_(std::move(path)) {
  document_.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "no"));
  open_.push_back({&AppendElement(document_, QualifiedName(prefix, root_name)), {}});
  // Both declarations share one URI. The default one comes first, so the second overwrites it in
  // prefix_of_uri, and names in this namespace get the given prefix rather than none.
  DeclareNamespace(namespace_uri, {});
  if (!prefix.IsEmpty()) DeclareNamespace(namespace_uri, prefix);
}

tinyxml_output::~tinyxml_output() {
  if (!WriteOut()) utils::TraceError("Error: Unable to write file");
}

bool tinyxml_output::BeginElement(const quillo_ustring& name, const XmlText& value) {
  // A null value is refused before anything is opened, so no EndElement is due then. An empty one
  // opens the element without a text node.
  if (value.IsNull() || !BeginElement(name)) return false;
  if (!value.Utf8().empty()) AppendText(Current(), value);
  return true;
}

bool tinyxml_output::BeginElement(const quillo_ustring& name) {
  if (open_.empty()) return false;
  // ResolveName may add a declaration to the parent before the new element is pushed. Later
  // siblings then find it: if the first one under a new URI gets n0, the next uses n0 again.
  open_.push_back({&AppendElement(Current(), ResolveName(name)), {}});
  return true;
}

void tinyxml_output::EndElement(const quillo_ustring& name) {
  if (open_.empty()) return;
  // The name selects nothing, but resolving it can use up a prefix number, which shows in the document.
  ResolveName(name);
  // Closing the root empties the stack, and from then on no element, attribute or text is added.
  open_.pop_back();
}

void tinyxml_output::SetAttribute(const quillo_ustring& name, const XmlText& value) {
  if (!open_.empty()) Current().SetAttribute(ResolveName(name).ToUTF8(), value.Utf8());
}

void tinyxml_output::SetReferenceAttribute(const quillo_ustring& name, uint32_t id) {
  SetAttribute(name, utils::Format("id%u", id));
}

quillo_ustring tinyxml_output::DeclareNamespace(const quillo_ustring& uri, const quillo_ustring& prefix) {
  if (open_.empty() || uri.IsEmpty()) return {};
  const quillo_ustring attribute = prefix.IsEmpty() ? kXmlnsAttribute : QualifiedName(kXmlnsAttribute, prefix);
  Current().SetAttribute(attribute.ToUTF8(), uri.ToUTF8());
  open_.back().prefix_of_uri[uri] = prefix;
  return prefix;
}

bool tinyxml_output::WriteText(const XmlText& value) {
  if (open_.empty()) return false;
  AppendText(Current(), value);
  return true;
}

void tinyxml_output::WriteByteList(const quillo_ustring& name, std::span<const uint8_t> bytes) {
  std::string list;
  // Room for three digits and a separator per byte, so 3 bytes reserve 12 characters.
  list.reserve(bytes.size() * std::string_view("255,").size());
  for (const uint8_t byte : bytes) AppendXmlListItem(list, byte);
  WriteLeaf(name, std::move(list));
}

void tinyxml_output::WriteLeaf(const quillo_ustring& name, const XmlText& value) {
  // The element is not pushed, so the current element stays the same and no EndElement is needed.
  if (!open_.empty()) AppendText(AppendElement(Current(), ResolveName(name)), value);
}

bool tinyxml_output::WriteObject(const IXMLSerializableObject* object, const quillo_ustring& name) {
  if (!object) return false;
  const ScopedXmlElement element(*this, name.IsEmpty() ? object->GetXMLClass().GetClassKey() : name);
  if (!element) return false;
  object->WriteXML(*this);
  return true;
}

bool tinyxml_output::WriteObject(const IXMLSerializableObject* object) {
  if (!object) return true;
  // The object chooses between the full element and a mere reference by the context, so SetContext
  // has to be called before.
  if (!object->WritesFullElement(context_)) return object->WriteReference(*this);
  const ScopedXmlElement element(*this, object->GetXMLClass().GetClassKey());
  return element && object->WriteXML(*this);
}

quillo_ustring tinyxml_output::ResolveName(const quillo_ustring& name) {
  const auto parts = SplitXmlName(name);
  return parts ? QualifiedName(FindOrDeclarePrefix(parts->qualifier), parts->local_name) : name;
}

quillo_ustring tinyxml_output::FindOrDeclarePrefix(const quillo_ustring& uri) {
  for (auto scope = open_.rbegin(); scope != open_.rend(); ++scope) {
    const auto found = scope->prefix_of_uri.find(uri);
    if (found != scope->prefix_of_uri.end()) return found->second;
  }
  if (IsXmlNamespace(uri)) return kXmlPrefix;
  // An empty URI declares nothing, yet uses up its number.
  return DeclareNamespace(uri, utils::Format("n%u", next_prefix_number_++));
}

std::string tinyxml_output::PrintOnOneLine() const {
  TiXmlPrinter printer;
  // Leaves out indentation and line breaks, which SaveFile does write. Elements still open are
  // printed with their end tags, since the tree is complete at any time.
  printer.SetStreamPrinting();
  document_.Accept(&printer);
  return printer.Str();
}

bool tinyxml_output::SaveToFile() const {
  return platform::WriteThenReplace(platform::ResolveLinks(path_.ToUTF8()), [this](const std::string& draft) {
    // SaveFile may leave data in the stream's buffer, where a full disk goes unnoticed, so the
    // flush has to succeed too before the draft counts as written.
    const platform::Stream file = platform::OpenStream(draft, "w");
    return file && document_.SaveFile(file.get()) && std::fflush(file.get()) == 0;
  });
}

// Runs inside the destructor, where an escaping exception would end the program, so whatever is
// thrown becomes false.
bool tinyxml_output::WriteOut() const noexcept {
  try {
    if (stream_) *stream_ << PrintOnOneLine();
    return path_.IsEmpty() || SaveToFile();
  } catch (...) {
    return false;
  }
}

}  // namespace

std::unique_ptr<IXMLOutput> CreateXMLOutput(std::ostream& stream, const quillo_ustring& root_name,
                                            const quillo_ustring& namespace_uri, const quillo_ustring& prefix) {
  return std::make_unique<tinyxml_output>(&stream, quillo_ustring(), root_name, namespace_uri, prefix);
}

std::unique_ptr<IXMLOutput> CreateXMLOutputToFile(const quillo_ustring& path, const quillo_ustring& root_name,
                                                  const quillo_ustring& namespace_uri, const quillo_ustring& prefix) {
  // Without a stream, an empty path means that nothing is written and no error is traced.
  return std::make_unique<tinyxml_output>(nullptr, path, root_name, namespace_uri, prefix);
}

}  // namespace quillo
