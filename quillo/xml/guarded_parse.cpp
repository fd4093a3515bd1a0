#include "quillo/xml/guarded_parse.h"

#include <tinyxml.h>

#include <cstring>
#include <memory>
#include <string>

#include "quillo/xml/xml_input.h"

namespace quillo {
namespace {

/// TinyXML steps over a whole UTF-8 sequence even when the text ends inside it.
constexpr size_t kLongestUtf8Sequence = 4;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// Finds out, without recursion, whether TinyXML would recurse too deep for a text.
///
/// Counting tags would not do: the parser lets a broken character reference or UTF-8 sequence swallow markup, so a text
/// can hide end tags from it. The probe therefore leaves everything but the nesting itself to TinyXML's own routines.
/// Like those, each step gives the position after what it read, or null where the parse ends.
class NestingProbe : private TiXmlDocument {
 public:
  bool IsTooDeep(const std::string& text) {
    if (text.starts_with(kByteOrderMark)) encoding_ = TIXML_ENCODING_UTF8;
    const char* position = SkipWhiteSpace(text.c_str(), encoding_);
    while (position && *position) position = SkipWhiteSpace(SkipNode(position), encoding_);
    return depth_ > kMaxXmlDepth;
  }

 private:
  const char* SkipNode(const char* position) {
    if (depth_ > 0 && position[0] != '<') return TiXmlText("").Parse(position, nullptr, encoding_);
    if (depth_ > 0 && position[1] == '/') return SkipEndTag(position);

    const std::unique_ptr<TiXmlNode> node(Identify(position, encoding_));
    if (!node) return nullptr;
    if (node->ToElement()) return SkipStartTag(position);
    position = node->Parse(position, nullptr, encoding_);
    if (const TiXmlDeclaration* declaration = node->ToDeclaration()) AdoptEncoding(declaration->Encoding());
    return position;
  }

  const char* SkipStartTag(const char* position) {
    if (++depth_ > kMaxXmlDepth) return nullptr;
    position = SkipWhiteSpace(position + 1, encoding_);
    if (!position || !*position) return nullptr;
    std::string name;
    position = SkipWhiteSpace(ReadName(position, &name, encoding_), encoding_);
    while (position && *position) {
      if (*position == '>') return position + 1;
      if (*position == '/') return SkipEndTag(position);
      position = SkipWhiteSpace(TiXmlAttribute().Parse(position, nullptr, encoding_), encoding_);
    }
    return nullptr;
  }

  /// Nothing is checked, since the parser stops at a faulty end tag anyway.
  const char* SkipEndTag(const char* position) {
    --depth_;
    const char* end = std::strchr(position, '>');
    return end ? end + 1 : nullptr;
  }

  /// The first declaration outside all elements settles the encoding.
  void AdoptEncoding(const char* name) {
    if (depth_ > 0 || encoding_ != TIXML_ENCODING_UNKNOWN) return;
    const bool is_utf8 =
        !*name || StringEqual(name, "UTF-8", true, encoding_) || StringEqual(name, "UTF8", true, encoding_);
    encoding_ = is_utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY;
  }

  int depth_ = 0;
  TiXmlEncoding encoding_ = TIXML_ENCODING_UNKNOWN;
};

}  // namespace

void ParseGuarded(TiXmlDocument& document, std::string_view text) {
  std::string padded(text.substr(0, text.find('\0')));
  padded.append(kLongestUtf8Sequence, '\0');
  if (NestingProbe().IsTooDeep(padded)) {
    document.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
  } else {
    document.Parse(padded.c_str());
  }
}

}  // namespace quillo
