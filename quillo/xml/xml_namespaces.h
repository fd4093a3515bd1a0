#pragma once

#include <map>
#include <optional>

#include "quillo/utils/ustring.h"

namespace quillo {

/// The namespaces of the library's documents.
enum class XmlNamespace {
  kReferences,
  kDocumentProperties,
  kPreferences,
  kTypes,
  kMaterial,
  kEdgeStyle,
  kStyle,
  kStyleDocumentProperties,
  kWatermarkList,
  kMetadata,
  kClassification,
};

/// Documents are written with the canonical host; those that name one of the others are still read.
inline constexpr char kCanonicalNamespaceHost[] = "http://brixelon.example.com";
inline constexpr char kAlternateNamespaceHost[] = "http://brixelon.example.net";
inline constexpr char kFormerNamespaceHost[] = "http://brixelon.example.org";

/// The namespace that the prefix "xml" stands for without being declared.
inline constexpr char kXmlNamespaceName[] = "http://www.w3.org/XML/1998/namespace";
inline constexpr char kXmlSchemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

inline constexpr char16_t kXmlPrefix[] = u"xml";
/// The attribute that declares the default namespace; followed by ":" and a prefix, it declares that prefix.
inline constexpr char kXmlnsAttribute[] = "xmlns";

/// Accepted namespace URI to canonical namespace URI.
using NamespaceConversions = std::map<quillo_ustring, quillo_ustring>;

/// The namespace's URI. Safe to call from a global initialiser.
quillo_ustring NamespaceUri(XmlNamespace name_space, const char* host = kCanonicalNamespaceHost);

/// Whether the URI contains kXmlNamespaceName, and so goes by kXmlPrefix where nothing else is declared for it.
bool IsXmlNamespace(const quillo_ustring& uri);

/// The name under which readers and writers know an element or attribute of a namespace: URI, ":", local name.
quillo_ustring ExpandedName(const quillo_ustring& namespace_uri, const quillo_ustring& local_name);
quillo_ustring ExpandedName(XmlNamespace name_space, const quillo_ustring& local_name);

/// The name as it stands in a document: prefix, ":", local name, or the local name alone when the prefix is empty.
quillo_ustring QualifiedName(const quillo_ustring& prefix, const quillo_ustring& local_name);

/// A name cut at its last colon.
struct XmlNameParts {
  quillo_ustring qualifier;  ///< A namespace URI or a prefix.
  quillo_ustring local_name;
};

/// Nothing for a plain name, which has no colon.
std::optional<XmlNameParts> SplitXmlName(const quillo_ustring& name);

}  // namespace quillo
