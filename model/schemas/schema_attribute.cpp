/*
 * Describes one attribute and turns its textual type reference into content. The setters leave
 * either a value or a reference; Resolve() then looks the reference up in the schema, first among
 * the types and then among the global attributes. A type found becomes the complex type or a
 * choice, while a global attribute is resolved itself before its content is copied. The hidden
 * flag is taken from the schema's filter at the end, for an attribute without a reference too.
 */
#include "model/schemas/schema_attribute.h"

#include <vector>

#include "model/schemas/schema.h"
#include "model/schemas/schema_filter.h"
#include "model/schemas/schema_names.h"
#include "model/schemas/schema_type.h"
#include "quillo/mfc/runtime_class.h"

constinit const CRuntimeClass CSchemaAttribute::kClass =
    CRuntimeClass::Transient<CSchemaAttribute, CEntity>("CSchemaAttribute");

CSchemaAttribute::CSchemaAttribute(const quillo_ustring& name) : name_(name), local_name_(StripNamespacePrefix(name)) {}

// A copy of a resolved attribute can be resolved again: its reference is then usually empty, so
// Resolve() only takes the hidden flag anew, from the filter of the schema passed in.
CSchemaAttribute::CSchemaAttribute(const CSchemaAttribute& other)
    : CEntity(other),
      name_(other.name_),
      local_name_(other.local_name_),
      type_name_(other.type_name_),
      minimum_(other.minimum_),
      maximum_(other.maximum_),
      hidden_(other.hidden_),
      value_(other.value_),
      enumeration_(other.enumeration_),
      complex_type_(other.complex_type_),
      choices_(other.choices_) {}

CSchemaAttribute::~CSchemaAttribute() = default;

void CSchemaAttribute::Erase() {
  choices_.clear();
  CEntity::Erase();
}

std::unique_ptr<CEntity> CSchemaAttribute::Clone() const { return std::make_unique<CSchemaAttribute>(*this); }

void CSchemaAttribute::Swap(CEntity& other) {
  auto& attribute = static_cast<CSchemaAttribute&>(other);
  name_ = attribute.name_;
  local_name_ = attribute.local_name_;
  type_name_ = attribute.type_name_;
  minimum_ = attribute.minimum_;
  maximum_ = attribute.maximum_;
  hidden_ = attribute.hidden_;
  value_ = attribute.value_;
  enumeration_ = attribute.enumeration_;
  complex_type_ = attribute.complex_type_;
  choices_ = attribute.choices_;
  CEntity::Swap(other);
}

void CSchemaAttribute::SetTypeName(const quillo_ustring& name) {
  type_name_ = name;
  if (name_.IsEmpty()) {
    name_ = name;
    local_name_ = StripNamespacePrefix(name);
  }
}

void CSchemaAttribute::SetTypeFromXsdName(const quillo_ustring& name) {
  value_ = DefaultValueForXsdType(name);
  // An empty default is the sign that the name is not a built-in type. The earlier value has been
  // replaced by then in either case.
  if (value_.IsEmpty()) SetTypeName(name);
}

const quillo_ustring& CSchemaAttribute::GetValueTypeName() const { return GetXsdTypeName(value_); }

void CSchemaAttribute::AddChoice(const quillo_ustring& text) { choices_.emplace_back(text); }

bool CSchemaAttribute::IsUntyped() const {
  return type_name_.IsEmpty() && value_.IsEmpty() && !enumeration_ && !complex_type_ && choices_.empty();
}

void CSchemaAttribute::Resolve(CSchema& schema, CSchemaType* owner) {
  // A chain of references to global attributes is walked down first and then taken in from its end, without
  // recursion. Each attribute reached is marked first; one reached again gives what it has at that moment.
  struct Take {
    CSchemaAttribute* attribute;
    CSchemaType* owner;
    const CSchemaAttribute* global;
  };
  std::vector<Take> takes;
  CSchemaAttribute* attribute = this;
  // Only the first attribute has an owner; those reached through a reference are global and get
  // null, for which the filter hides nothing.
  for (CSchemaType* attribute_owner = owner; attribute && !attribute->resolved_; attribute_owner = nullptr) {
    // Marking before the lookup ends a cycle: with A naming B and B naming A, the walk stops on
    // coming back to A.
    attribute->resolved_ = true;
    CSchemaAttribute* global = attribute->ResolveTypeReference(schema);
    if (!global) {
      attribute->TakeHiddenFlag(schema, attribute_owner);
      break;
    }
    takes.push_back({attribute, attribute_owner, global});
    attribute = global;
  }
  // For A naming B and B naming C, takes holds A from B, then B from C. Going backwards fills B
  // from C first, so that A receives C's content through B.
  for (auto take = takes.rbegin(); take != takes.rend(); ++take) {
    CSchemaAttribute& target = *take->attribute;
    target.value_ = take->global->value_;
    target.enumeration_ = take->global->enumeration_;
    target.complex_type_ = take->global->complex_type_;
    target.choices_ = take->global->choices_;
    // Name, bounds and the resolved mark stay the target's own; only the content comes from the
    // global attribute.
    target.type_name_.Empty();
    target.TakeHiddenFlag(schema, take->owner);
  }
}

CSchemaAttribute* CSchemaAttribute::ResolveTypeReference(CSchema& schema) {
  if (type_name_.IsEmpty()) return nullptr;
  if (CSchemaType* type = schema.FindType(type_name_)) {
    // With a maximum of 1 the type itself is kept. With any other, such as 5 or -1, only its name
    // is added as a choice and complex_type_ stays as it was.
    if (maximum_ == 1) {
      complex_type_ = type;
    } else {
      AddChoice(type->GetName());
    }
    type_name_.Empty();
    return nullptr;
  }
  // A name found neither here nor among the types gives null and stays in type_name_, so
  // IsUntyped() is false for such an attribute.
  CSchemaAttribute* global = schema.FindAttribute(type_name_);
  // An attribute that names itself takes its own fields, which leaves only the reference to empty.
  if (global == this) {
    type_name_.Empty();
    return nullptr;
  }
  return global;
}

void CSchemaAttribute::TakeHiddenFlag(const CSchema& schema, const CSchemaType* owner) {
  // Without a filter the flag keeps the value it had.
  if (const CSchemaFilter* filter = schema.GetFilter()) hidden_ = filter->IsAttributeHidden(owner, *this);
}
