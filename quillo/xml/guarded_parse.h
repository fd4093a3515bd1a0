#pragma once

#include <string_view>

class TiXmlDocument;

namespace quillo {

/// Has TinyXML parse the text, up to its first zero byte, in a way that is safe whatever the text holds. Elements
/// that nest deeper than kMaxXmlDepth are an error of the document like any other.
void ParseGuarded(TiXmlDocument& document, std::string_view text);

}  // namespace quillo
