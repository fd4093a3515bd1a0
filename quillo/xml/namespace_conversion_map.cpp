/*
 * Builds two lookup tables that turn the namespace URIs accepted in documents into the form that
 * NamespaceUri gives without a host. The model table starts as a copy of the package table, so
 * asking for the model table first builds both. Each lives on the heap from its first use until a
 * DestroyGlobal call, which also ends the references that Get gave out for it.
 */
#include "quillo/xml/namespace_conversion_map.h"

#include <initializer_list>
#include <utility>

namespace quillo {
namespace {

using enum XmlNamespace;

// Plain pointers, because the library's detach step may run after the destructors of globals.
const NamespaceConversions* package_table = nullptr;
const NamespaceConversions* model_table = nullptr;

/// Accepts the namespaces under their usual paths on the host.
void AcceptOnHost(NamespaceConversions& table, const char* host, std::initializer_list<XmlNamespace> namespaces) {
  for (const XmlNamespace name_space : namespaces) table[NamespaceUri(name_space, host)] = NamespaceUri(name_space);
}

// Takes the path in full, since several former paths can stand for one namespace, as the two
// preferences paths do.
void AcceptFormerPath(NamespaceConversions& table, const char* path, XmlNamespace name_space) {
  table[quillo_ustring(kFormerNamespaceHost) + path] = NamespaceUri(name_space);
}

NamespaceConversions BuildPackageTable() {
  NamespaceConversions table;
  for (const char* host : {kCanonicalNamespaceHost, kAlternateNamespaceHost}) {
    AcceptOnHost(table, host, {kReferences, kDocumentProperties, kPreferences, kTypes});
  }
  AcceptFormerPath(table, "/schemas/brixelon/1.0/references", kReferences);
  AcceptFormerPath(table, "/schemas/brixelon/1.0/documentproperties", kDocumentProperties);
  AcceptFormerPath(table, "/schemas/quillo/preferences", kPreferences);
  AcceptFormerPath(table, "/schemas/quillo/types", kTypes);
  AcceptFormerPath(table, "/schemas/brixelon/preferences", kPreferences);
  // Maps to itself, so a lookup finds it in the table too and returns it unchanged.
  table[kXmlSchemaInstanceNamespace] = kXmlSchemaInstanceNamespace;
  return table;
}

NamespaceConversions BuildModelTable() {
  // Get returns a reference, and this copies the table behind it, so what is added below stays out
  // of the package table.
  NamespaceConversions table = QuilloNamespaceConversionMap::Get();
  for (const char* host : {kCanonicalNamespaceHost, kAlternateNamespaceHost}) {
    AcceptOnHost(table, host, {kMaterial, kEdgeStyle, kStyle, kWatermarkList, kClassification});
  }
  AcceptOnHost(table, kCanonicalNamespaceHost, {kMetadata});
  AcceptFormerPath(table, "/schemas/quillo/material", kMaterial);
  AcceptFormerPath(table, "/schemas/quillo/npr", kEdgeStyle);
  AcceptFormerPath(table, "/schemas/quillo/style", kStyle);
  AcceptFormerPath(table, "/schemas/quillo/wmlist", kWatermarkList);
  return table;
}

}  // namespace

const NamespaceConversions& QuilloNamespaceConversionMap::Get() {
  if (!package_table) package_table = new NamespaceConversions(BuildPackageTable());
  return *package_table;
}

// The pointer is null again before the table is deleted, so a second call deletes nothing and a
// later Get builds a new table.
void QuilloNamespaceConversionMap::DestroyGlobal() { delete std::exchange(package_table, nullptr); }

}  // namespace quillo

namespace brixelon {

const quillo::NamespaceConversions& BrixelonNamespaceConversionMap::Get() {
  if (!quillo::model_table) quillo::model_table = new quillo::NamespaceConversions(quillo::BuildModelTable());
  return *quillo::model_table;
}

void BrixelonNamespaceConversionMap::DestroyGlobal() {
  delete std::exchange(quillo::model_table, nullptr);
  quillo::QuilloNamespaceConversionMap::DestroyGlobal();
}

}  // namespace brixelon
