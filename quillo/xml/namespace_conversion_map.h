#pragma once

#include "quillo/xml/xml_namespaces.h"

namespace quillo {

/// The accepted URIs of the namespaces of document packages: references, properties, preferences and types.
class QuilloNamespaceConversionMap {
 public:
  /// The process-wide table, built on first use.
  static const NamespaceConversions& Get();
  static void DestroyGlobal();
};

}  // namespace quillo

namespace brixelon {

/// The accepted URIs of the namespaces of model data, together with those of QuilloNamespaceConversionMap.
class BrixelonNamespaceConversionMap {
 public:
  /// The process-wide table, built on first use.
  static const quillo::NamespaceConversions& Get();
  /// Deletes this table and then that of QuilloNamespaceConversionMap.
  static void DestroyGlobal();
};

}  // namespace brixelon
