#pragma once

#include <memory>
#include <vector>

#include "model/entity/entity.h"
#include "quillo/utils/ustring.h"

class CSchema;
class CSchemaAttribute;

/// One named type of a schema with its attributes, in order, no two of one name.
class CSchemaType : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  using Attributes = std::vector<CSchemaAttribute*>;

  explicit CSchemaType(const quillo_ustring& name = {});
  /// The names, the four flags and a copy of every attribute.
  CSchemaType(const CSchemaType& other);
  CSchemaType& operator=(const CSchemaType&) = delete;
  /// Frees the attributes that it still owns.
  ~CSchemaType() override;

  /// Erases the attributes first.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override;
  void Swap(CEntity& other) override;

  /// Qualified.
  const quillo_ustring& GetName() const { return name_; }
  /// The local name stays that of the first name.
  void SetName(const quillo_ustring& name) { name_ = name; }
  const quillo_ustring& GetLocalName() const { return local_name_; }
  const quillo_ustring& GetBaseTypeName() const { return base_type_name_; }
  void SetBaseTypeName(const quillo_ustring& name) { base_type_name_ = name; }

  Attributes::const_iterator GetFirstChild() const { return attributes_.begin(); }
  Attributes::const_iterator GetChildrenEnd() const { return attributes_.end(); }
  const Attributes& GetAttributes() const { return attributes_; }
  /// Takes ownership; false, adding nothing and leaving the attribute to the caller, for a name already there.
  bool AddAttribute(CSchemaAttribute* attribute);
  /// Appends a copy of each attribute whose name is not yet there.
  void CopyAttributesFrom(Attributes::const_iterator first, Attributes::const_iterator last);
  /// The attribute of that qualified name, or null.
  CSchemaAttribute* FindAttribute(const quillo_ustring& name) const;

  /// Neither abstract nor local, and with `regard_filter` not filtered.
  bool IsApplicable(bool regard_filter) const;
  bool IsLocal() const { return local_; }
  void SetLocal(bool local) { local_ = local; }
  bool IsFiltered() const { return filtered_; }
  void SetFiltered(bool filtered) { filtered_ = filtered; }
  bool IsAbstract() const { return abstract_; }
  void SetAbstract(bool is_abstract) { abstract_ = is_abstract; }
  bool IsResolved() const { return resolved_; }

  /// Once: takes in the attributes of the base type, then resolves every attribute. A cycle of bases ends, each type
  /// reached again giving the attributes it has so far.
  void Resolve(CSchema& schema);
  void ResolveAttributes(CSchema& schema);

 private:
  /// The base type whose attributes this type is to take in once it is resolved; null when the work is done here.
  CSchemaType* ResolveOwnBase(CSchema& schema);

  quillo_ustring name_;
  quillo_ustring local_name_;
  quillo_ustring base_type_name_;
  Attributes attributes_;
  bool local_ = false;
  bool filtered_ = false;
  bool resolved_ = false;
  bool abstract_ = false;
};
