#include "quillo/xml/xml_namespaces.h"

namespace quillo {
namespace {

const char* PathOf(XmlNamespace name_space) {
  switch (name_space) {
    case XmlNamespace::kReferences:
      return "/schemas/1.0/references";
    case XmlNamespace::kDocumentProperties:
      return "/schemas/1.0/documentproperties";
    case XmlNamespace::kPreferences:
      return "/schemas/1.0/preferences";
    case XmlNamespace::kTypes:
      return "/schemas/1.0/types";
    case XmlNamespace::kMaterial:
      return "/schemas/brixelon/1.0/material";
    case XmlNamespace::kEdgeStyle:
      return "/schemas/brixelon/1.0/npr";
    case XmlNamespace::kStyle:
      return "/schemas/brixelon/1.0/style";
    case XmlNamespace::kStyleDocumentProperties:
      return "/schemas/brixelon/1.0/style_document_properties";
    case XmlNamespace::kWatermarkList:
      return "/schemas/brixelon/1.0/wmlist";
    case XmlNamespace::kMetadata:
      return "/schemas/brixelon/1.0/metadata";
    case XmlNamespace::kClassification:
      return "/schemas/brixelon/1.0/classification";
  }
  return "";
}

}  // namespace

quillo_ustring NamespaceUri(XmlNamespace name_space, const char* host) {
  return quillo_ustring(host) + PathOf(name_space);
}

bool IsXmlNamespace(const quillo_ustring& uri) {
  return uri.Find(quillo_ustring(kXmlNamespaceName)) != quillo_ustring::kNotFound;
}

quillo_ustring ExpandedName(const quillo_ustring& namespace_uri, const quillo_ustring& local_name) {
  return namespace_uri + u':' + local_name;
}

quillo_ustring ExpandedName(XmlNamespace name_space, const quillo_ustring& local_name) {
  return ExpandedName(NamespaceUri(name_space), local_name);
}

quillo_ustring QualifiedName(const quillo_ustring& prefix, const quillo_ustring& local_name) {
  return prefix.IsEmpty() ? local_name : prefix + u':' + local_name;
}

std::optional<XmlNameParts> SplitXmlName(const quillo_ustring& name) {
  const size_t colon = name.ReverseFind(u':');
  if (colon == quillo_ustring::kNotFound) return std::nullopt;
  return XmlNameParts{name.Substring(0, colon), name.Substring(colon + 1)};
}

}  // namespace quillo
