/*
 * Holds a schema type with its attributes and completes it with what it inherits. Resolve()
 * follows the chain of bases through ResolveOwnBase(), then copies attributes down from the far
 * end, so that each type takes from a base already filled. A type owns its attributes: inherited
 * ones are copies, never shared pointers, and both the destructor and Erase() end them.
 */
#include "model/schemas/schema_type.h"

#include <set>
#include <utility>
#include <vector>

#include "model/schemas/schema.h"
#include "model/schemas/schema_attribute.h"
#include "model/schemas/schema_names.h"
#include "quillo/mfc/runtime_class.h"

constinit const CRuntimeClass CSchemaType::kClass = CRuntimeClass::Transient<CSchemaType, CEntity>("CSchemaType");

CSchemaType::CSchemaType(const quillo_ustring& name) : name_(name), local_name_(StripNamespacePrefix(name)) {}

CSchemaType::CSchemaType(const CSchemaType& other)
    : CEntity(other),
      name_(other.name_),
      local_name_(other.local_name_),
      base_type_name_(other.base_type_name_),
      local_(other.local_),
      filtered_(other.filtered_),
      resolved_(other.resolved_),
      abstract_(other.abstract_) {
  // Each attribute is duplicated, since both types will end their own list.
  attributes_.reserve(other.attributes_.size());
  for (const CSchemaAttribute* attribute : other.attributes_) attributes_.push_back(new CSchemaAttribute(*attribute));
}

CSchemaType::~CSchemaType() {
  for (CSchemaAttribute* attribute : attributes_) CEntity::Destroy(attribute);
}

void CSchemaType::Erase() {
  // Emptying the list first keeps the destructor from destroying attributes that were already
  // erased.
  Attributes attributes = std::exchange(attributes_, {});
  for (CSchemaAttribute* attribute : attributes) attribute->Erase();
  CEntity::Erase();
}

std::unique_ptr<CEntity> CSchemaType::Clone() const { return std::make_unique<CSchemaType>(*this); }

void CSchemaType::Swap(CEntity& other) {
  auto& type = static_cast<CSchemaType&>(other);
  std::swap(attributes_, type.attributes_);
  name_ = type.name_;
  local_name_ = type.local_name_;
  base_type_name_ = type.base_type_name_;
  local_ = type.local_;
  filtered_ = type.filtered_;
  resolved_ = type.resolved_;
  CEntity::Swap(other);
}

CSchemaAttribute* CSchemaType::FindAttribute(const quillo_ustring& name) const {
  for (CSchemaAttribute* attribute : attributes_) {
    if (attribute->GetName() == name) return attribute;
  }
  return nullptr;
}

bool CSchemaType::AddAttribute(CSchemaAttribute* attribute) {
  // On false the attribute still belongs to the caller, who has to destroy it, as ResolveOwnBase()
  // does.
  if (!attribute || FindAttribute(attribute->GetName())) return false;
  attributes_.push_back(attribute);
  CEntity::SetParent(attribute, this);
  return true;
}

void CSchemaType::CopyAttributesFrom(Attributes::const_iterator first, Attributes::const_iterator last) {
  // The range may be this type's own list, which the appending would move.
  const Attributes source(first, last);
  std::set<quillo_ustring> names;
  for (const CSchemaAttribute* attribute : attributes_) names.insert(attribute->GetName());
  for (const CSchemaAttribute* attribute : source) {
    // A name already present wins, so a type's own attribute overrides the inherited one. Own A, B
    // and a base with B, C give A, B, C with the type's own B; a repeat within the range is
    // dropped too.
    if (!names.insert(attribute->GetName()).second) continue;
    auto* copy = new CSchemaAttribute(*attribute);
    attributes_.push_back(copy);
    CEntity::SetParent(copy, this);
  }
}

bool CSchemaType::IsApplicable(bool regard_filter) const {
  // A filtered type is still applicable when the caller passes false for the filter.
  return !abstract_ && !local_ && !(regard_filter && filtered_);
}

void CSchemaType::Resolve(CSchema& schema) {
  // A chain of bases is walked down first and then taken in from its end, without recursion, so that a long chain
  // in a document cannot exhaust the stack. Each type reached is marked first, which ends a cycle of bases: a type
  // reached again gives the attributes it has at that moment.
  std::vector<std::pair<CSchemaType*, CSchemaType*>> takes_base;
  // For D based on C based on B, the pairs are (D, C) and (C, B). Taken in reverse, C first
  // receives B's attributes, then D receives C's, which now include them. A base resolved earlier
  // ends the walk, but its pair is still recorded.
  for (CSchemaType* type = this; type && !type->resolved_;) {
    type->resolved_ = true;
    CSchemaType* base = type->ResolveOwnBase(schema);
    if (base) takes_base.emplace_back(type, base);
    type = base;
  }
  for (auto step = takes_base.rbegin(); step != takes_base.rend(); ++step) {
    auto [type, base] = *step;
    type->CopyAttributesFrom(base->GetFirstChild(), base->GetChildrenEnd());
    // Follows the copying, so that inherited attributes are resolved with this type as well as its
    // own.
    type->ResolveAttributes(schema);
  }
}

// Returns a base only when its attributes are still to be taken over by Resolve(); null means that
// nothing more is to be inherited through the chain.
CSchemaType* CSchemaType::ResolveOwnBase(CSchema& schema) {
  if (base_type_name_.IsEmpty()) {
    ResolveAttributes(schema);
    return nullptr;
  }
  const utils::CTypedValue value = DefaultValueForXsdType(base_type_name_);
  if (!value.IsEmpty()) {
    // A built-in base becomes an attribute named after it: a type based on the built-in "long"
    // gets an attribute "long" with the value 0.
    auto* attribute = new CSchemaAttribute(StripNamespacePrefix(base_type_name_));
    attribute->SetValue(value);
    if (!AddAttribute(attribute)) CEntity::Destroy(attribute);
    ResolveAttributes(schema);
    return nullptr;
  }
  CSchema* owner = schema.FindSchemaInTreeByNamespace(GetNamespacePart(base_type_name_));
  if (!owner) return nullptr;
  // A type naming itself as base is not returned; the name is then tried as a global attribute.
  if (CSchemaType* base = owner->FindType(base_type_name_); base && base != this) return base;
  if (CSchemaAttribute* global = owner->FindAttribute(base_type_name_)) {
    auto* copy = new CSchemaAttribute(*global);
    if (!AddAttribute(copy)) CEntity::Destroy(copy);
    ResolveAttributes(schema);
  }
  return nullptr;
}

void CSchemaType::ResolveAttributes(CSchema& schema) {
  for (CSchemaAttribute* attribute : attributes_) attribute->Resolve(schema, this);
}
