#pragma once

#include "model/base_types.h"
#include "quillo/utils/typed_value.h"
#include "quillo/utils/ustring.h"

/// The namespace of the built-in types and of the elements of XML-schema documents.
const quillo_ustring& GetXsdNamespace();

/// The text before the last colon, empty without one. Namespace URIs hold colons, so both splits use the last.
quillo_ustring GetNamespacePart(const quillo_ustring& name);
/// The text after the last colon, or the whole text.
quillo_ustring StripNamespacePrefix(const quillo_ustring& name);
/// The default of a built-in type, such as 0 for "long" or now for "date"; the empty value for any other name, which
/// is then a reference to resolve.
utils::CTypedValue DefaultValueForXsdType(const quillo_ustring& name);
/// The built-in type name of a value's type, or "unknownType".
const quillo_ustring& GetXsdTypeName(const utils::CTypedValue& value);
