#pragma once

#include <memory>
#include <vector>

#include "model/entity/entity.h"
#include "model/entity/entity_container.h"
#include "quillo/utils/ustring.h"

class CBrixelonModel;
class CSchema;
class IProgressReporter;

inline constexpr char kClassificationChanged[] = "Classification Changed";

/// What comes with "Classification Changed": kind 0 a type was applied, 1 a removed schema's classification was taken
/// off the definition.
struct ClassificationChangedRecord {
  int32_t kind;
  CEntity* definition;
};

/// The classification schemas of a model, in the order of their addition, which is the order of the model file. Only
/// top schemas are held; the manager is their parent, and erasing it erases them.
class CSchemaManager : public CEntity, public IEntityContainer {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  explicit CSchemaManager(CBrixelonModel* model = nullptr);
  CSchemaManager(const CSchemaManager& other);
  CSchemaManager& operator=(const CSchemaManager&) = delete;
  /// Frees the list; the schemas are not touched.
  ~CSchemaManager() override;

  /// Erases every schema, then itself.
  void Erase() override;
  /// The same schemas for the same model.
  std::unique_ptr<CEntity> Clone() const override;
  void Swap(CEntity& other) override;
  CBrixelonModel* GetModel() const override;

  // The container. Add() activates and posts; Remove() takes the schema's classifications off the definitions.

  int GetCount() const override { return static_cast<int>(schemas_.size()); }
  bool IsEmpty() const override { return schemas_.empty(); }
  bool Contains(const CEntity* entity) const override;
  void Add(CEntity* entity) override;
  bool Remove(CEntity* entity) override;
  /// Erases every schema.
  void RemoveAll() override;
  /// Always null: the manager has no positional access.
  CEntity* GetAt(int /*index*/) const override { return nullptr; }
  std::unique_ptr<IEntityIterator> NewIterator() const override;

  /// A schema from an XML-schema document (extension "xsd", in lower case) or from a package, added to the manager.
  /// Null on failure; the code says why (see SchemaImportResult).
  CSchema* ImportSchema(const quillo_ustring& path, int* result, IProgressReporter* progress = nullptr);
  /// Adds a copy, made from its package, of each schema of the other model. False for none or the own model.
  bool CopySchemasFrom(const CBrixelonModel* other);
  /// 0, or 5 when a schema of that name is known: that one becomes active and the new one is erased. Journaled.
  int AddSchema(CSchema* schema);
  /// False when no schema has the name. Journaled, else the schema is erased.
  bool RemoveSchema(const quillo_ustring& name);
  /// The first whose name is exactly this.
  CSchema* FindSchema(const quillo_ustring& name) const;
  std::vector<CSchema*>::const_iterator GetFirstEntry() const { return schemas_.begin(); }
  std::vector<CSchema*>::const_iterator GetEndEntry() const { return schemas_.end(); }
  const std::vector<CSchema*>& GetSchemas() const { return schemas_; }
  /// Empties the vector, then appends the active schemas in order.
  void GetActiveSchemas(std::vector<CSchema*>& schemas) const;
  /// Removes the dictionaries of the schema's classification from every definition of the model.
  void RemoveClassificationsOf(const CSchema& schema);
  /// False for null.
  bool ActivateSchema(CSchema* schema);
  void DeactivateSchema(CSchema* schema);

 private:
  CBrixelonModel* model_;
  std::vector<CSchema*> schemas_;
};

/// Walks a schema manager's schemas in order.
class CSchemaIterator : public IEntityIterator {
 public:
  explicit CSchemaIterator(const std::vector<CSchema*>& schemas) : schemas_(schemas) {}
  void Reset() override { index_ = 0; }
  bool Next(CEntity*& entity) override;

 private:
  std::vector<CSchema*> schemas_;
  size_t index_ = 0;
};
