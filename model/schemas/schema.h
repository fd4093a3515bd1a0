#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/entity/entity.h"
#include "quillo/utils/ustring.h"

class CSchemaAttribute;
class CSchemaEnum;
class CSchemaFilter;
class CSchemaType;
class CSchemaZipFile;

/// What a "Schema Changed" notification means.
enum class SchemaChange : int32_t {
  kActivated = 0,
  kDeactivated = 1,
  kAdded = 2,
  kRemoved = 3,
  kSelectionChanged = 4,
};

inline constexpr char kSchemaChanged[] = "Schema Changed";

/// What comes with "Schema Changed".
struct SchemaChangedRecord {
  SchemaChange kind;
  class CSchema* schema;
};

/// One classification schema document and, for the top schema, the tree of the schemas it imports, which the top
/// schema owns. Types, enumerations and global attributes are found by qualified name in the schema and then down its
/// imports, never up to the schemas that import it.
class CSchema : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// Empty, flags 3, not active. Its own root until an import or a package sets one.
  CSchema();
  /// Takes ownership of the package.
  explicit CSchema(CSchemaZipFile* package);
  /// A copy: of a top schema without a parent, else a member of the parent's tree. Its imports are copied once each,
  /// and its types, attributes and selected type refer to its own objects, never to the source's.
  CSchema(const CSchema& source, CSchema* parent);
  CSchema(const CSchema&) = delete;
  CSchema& operator=(const CSchema&) = delete;
  ~CSchema() override;

  /// Erases the whole tree, the package and the filter.
  void Erase() override;
  /// A new top schema.
  std::unique_ptr<CEntity> Clone() const override;
  void Swap(CEntity& other) override;

  // Names

  /// The title, or else the schema file's name without extension.
  quillo_ustring GetName() const;
  /// The name under which applied classifications are recorded.
  quillo_ustring GetDisplayName() const { return GetName(); }
  const quillo_ustring& GetTitle() const { return title_; }
  void SetTitle(const quillo_ustring& title) { title_ = title; }
  const quillo_ustring& GetDescription() const { return description_; }
  void SetDescription(const quillo_ustring& description) { description_ = description; }
  const quillo_ustring& GetTargetNamespace() const { return target_namespace_; }
  void SetTargetNamespace(const quillo_ustring& name_space) { target_namespace_ = name_space; }
  const quillo_ustring& GetTargetNamespacePrefix() const { return target_prefix_; }
  void SetTargetNamespacePrefix(const quillo_ustring& prefix) { target_prefix_ = prefix; }
  /// Target namespace + ":" + name, for a name without a colon.
  quillo_ustring QualifyName(const quillo_ustring& name) const;

  // Files

  void SetSchemaFilePath(const quillo_ustring& path);
  const quillo_ustring& GetSchemaFilePath() const { return file_path_; }
  const quillo_ustring& GetSchemaFolder() const { return folder_; }
  /// Without extension.
  const quillo_ustring& GetSchemaFileName() const { return file_name_; }
  const std::vector<quillo_ustring>& GetIncludedFiles() const { return included_files_; }
  const std::vector<quillo_ustring>& GetImportLocations() const { return import_locations_; }

  // State

  bool IsActive() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  bool HasFlags(int32_t mask) const { return (flags_ & mask) == mask; }
  /// Here and in every imported schema.
  void SetFlags(int32_t mask);
  void ClearFlags(int32_t mask);
  int32_t GetFlags() const { return flags_; }
  CSchemaZipFile* GetZipFile() const { return package_; }
  /// Takes ownership; the package is this schema's bytes as a package.
  void SetZipFile(CSchemaZipFile* package);
  CSchemaFilter* GetFilter() const { return filter_; }
  /// Takes ownership of the filter, which may be null, and drops the one before.
  void SetFilter(CSchemaFilter* filter);

  // Contents

  const std::vector<CSchemaType*>& GetTypes() const { return types_; }
  const std::vector<CSchemaEnum*>& GetEnums() const { return enums_; }
  const std::vector<CSchemaAttribute*>& GetGlobalAttributes() const { return global_attributes_; }
  CSchemaType* FindType(const quillo_ustring& name) const;
  CSchemaEnum* FindEnum(const quillo_ustring& name) const;
  CSchemaAttribute* FindAttribute(const quillo_ustring& name) const;
  /// Take ownership; false, leaving the object to the caller, for a name already found here or in an import.
  bool AddType(CSchemaType* type);
  bool AddEnum(CSchemaEnum* enumeration);
  bool AddGlobalAttribute(CSchemaAttribute* attribute);
  /// Some type here or in an import is applicable.
  bool HasApplicableType(bool regard_filter) const;

  // The import tree

  CSchema* GetRoot() const { return root_; }
  void SetRoot(CSchema* root) { root_ = root; }
  const std::vector<CSchema*>& GetImportedSchemas() const { return imported_; }
  void AddImportedSchema(CSchema* schema) { imported_.push_back(schema); }
  const std::vector<CSchema*>& GetTreeMembers() const { return tree_members_; }
  /// The root itself, or the first tree member of that name.
  CSchema* FindSchemaInTree(const quillo_ustring& name) const;
  CSchema* FindSchemaInTreeByNamespace(const quillo_ustring& name_space) const;
  /// Among this schema's own imports.
  CSchema* FindImportedSchema(const quillo_ustring& name) const;
  /// On the root, which then owns the schema.
  void RegisterInTree(CSchema* schema);
  void UnregisterFromTree(CSchema* schema);

  // Selection

  /// Selects one type of the tree, clearing any other selection, or with null clears them all. Posts
  /// "Schema Changed" with kSelectionChanged from the root.
  bool SelectType(CSchemaType* type);
  /// This schema's, or the first one depth-first through the imports.
  CSchemaType* GetSelectedType() const;

  /// Posts "Schema Changed" of the kind with this schema.
  void PostChange(SchemaChange kind);

  /// The schema, then each schema reached through imports, once each, depth-first in list order.
  std::vector<CSchema*> CollectImportTree();

 private:
  struct CopyMap;

  CSchema(const CSchema& source, CSchema* parent, CopyMap& map);
  void CopyFrom(const CSchema& source, CSchema* parent, CopyMap& map);
  /// Points the attributes of the whole tree, and the selection, at the copies of what they referred to.
  void RemapCopiedReferences(const CopyMap& map);
  template <typename T>
  T* FindIn(const quillo_ustring& name, const std::vector<T*> CSchema::*list) const;
  void DropSelectionCopy();
  bool SelectInTree(CSchemaType* type, std::vector<const CSchema*>& visited);
  CSchemaType* FindSelected(std::vector<const CSchema*>& visited) const;

  CSchema* root_ = this;
  std::vector<CSchemaType*> types_;
  std::vector<CSchemaEnum*> enums_;
  std::vector<CSchemaAttribute*> global_attributes_;
  std::vector<CSchema*> imported_;
  std::vector<CSchema*> tree_members_;
  bool active_ = false;
  int32_t flags_ = 3;
  CSchemaType* selected_type_ = nullptr;
  /// Owned when it is no type of the lists.
  CSchemaType* own_selected_type_ = nullptr;
  quillo_ustring target_namespace_;
  quillo_ustring target_prefix_;
  CSchemaFilter* filter_ = nullptr;
  quillo_ustring title_;
  quillo_ustring description_;
  quillo_ustring file_path_;
  quillo_ustring folder_;
  quillo_ustring file_name_;
  CSchemaZipFile* package_ = nullptr;
  std::vector<quillo_ustring> included_files_;
  std::vector<quillo_ustring> import_locations_;
};
