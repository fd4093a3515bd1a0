#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/entity/entity.h"
#include "model/schemas/document_persister.h"
#include "quillo/utils/ustring.h"
#include "quillo/xml/xml_serializable_object.h"

class IProgressReporter;
namespace quillo {
class IXMLInput;
namespace imageutils {
class ImageRep;
}  // namespace imageutils
}  // namespace quillo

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

/// What an import of a schema gives.
enum SchemaImportResult : int {
  kSchemaImported = 0,
  /// The file is no schema document, or a package cannot be copied, unpacked, read or made.
  kSchemaUnreadable = 1,
  kSchemaImportCancelled = 2,
  /// A schema, the one asked for or one that it imports, is no local file; nothing is ever fetched.
  kSchemaNotLocal = 3,
  /// An import reaches the importing schema again; that import is left out.
  kSchemaImportCycle = 4,
  kSchemaNameKnown = 5,
};

/// One classification schema document and, for the top schema, the tree of the schemas it imports, which the top
/// schema owns. Types, enumerations and global attributes are found by qualified name in the schema and then down its
/// imports, never up to the schemas that import it.
///
/// A schema travels as a package: a document package holding its schema files, which it is saved to and read from.
/// It is also reference-counted through its XML side; a release to 0 destroys it.
class CSchema : public CEntity, public quillo::DocumentPersister, public quillo::XMLSerializableObjectBase {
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

  /// Erases the whole tree, the package and the filter. The work folder goes with the object.
  void Erase() override;
  /// A new top schema.
  std::unique_ptr<CEntity> Clone() const override;
  void Swap(CEntity& other) override;

  // Import from an XML-schema document, and from a package

  /// Reads one document with its includes and imports. With a parent the schema joins the parent's tree.
  static CSchema* LoadFromXsd(const quillo_ustring& location, CSchema* parent, IProgressReporter* progress,
                              int* result);
  /// A schema from a package, which it takes over whatever the outcome; null when it gives none.
  static CSchema* CreateFromZipFile(CSchemaZipFile* package, IProgressReporter* progress, int* result);
  /// Erases a schema that an import made and did not keep. Without an undo operation to take it, it is freed.
  static void Discard(CSchema* schema);
  /// A copy of a top schema, with no parent.
  static CSchema* CreateCopy(const CSchema& schema, IProgressReporter* progress, int* result);
  /// 5, erasing this schema, when another schema of the tree has its name; else FinishLoad().
  int CheckNameAndFinishLoad(IProgressReporter* progress);
  /// Loads the recorded imports, sorts, resolves, and packs a top schema that has no package yet.
  int FinishLoad(IProgressReporter* progress);
  /// 4 when one of the schemas that the imported one imports has this schema's file name, in either case; 2 on a
  /// cancel between two comparisons; else 0. A schema that imports itself is therefore kept.
  int CheckImportCycle(const CSchema* imported, IProgressReporter* progress) const;
  /// False when the text is there already.
  bool AddIncludedFile(const quillo_ustring& path);
  bool AddImportLocation(const quillo_ustring& location);
  /// Whether a schema file of this tree may be read from the path: always, unless the tree is being read from a
  /// package, whose files must lie inside its work folder.
  bool MayReadSchemaFile(const quillo_ustring& path) const;
  IProgressReporter* GetProgress() const { return progress_; }
  void SetProgress(IProgressReporter* progress) { progress_ = progress; }

  /// Copies the schema file of this top schema, then those of its tree and their included files, into the folder:
  /// each at its place relative to the top schema's folder, with the filter beside it. False, writing nothing outside
  /// the folder's parent, when a file is missing or would land outside that parent.
  bool CopySchemaFilesTo(const quillo_ustring& folder) const;
  const quillo::imageutils::ImageRep* GetThumbnail() const { return thumbnail_.get(); }
  void SetThumbnail(std::unique_ptr<quillo::imageutils::ImageRep> image);
  void DeleteThumbnail();

  // The XML side

  const quillo::XmlClassInfo& GetXMLClass() const override;
  static const quillo::XmlClassInfo& GetClassInfo();
  /// Writes "xsdFile", the top file's place in the package.
  bool WriteXML(quillo::IXMLOutput& output) const override;
  /// Takes the title and description from the package's properties and the schema file from "xsdFile".
  bool ReadXML(quillo::IXMLInput& input) override;
  /// Destroys the schema at 0.
  int Release() override;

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
  /// A name from a schema document: expanded by the document's declarations, else qualified.
  quillo_ustring ResolveQualifiedName(const quillo::IXMLInput* input, const quillo_ustring& text) const;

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
  /// Keeps an enumeration that AddEnum() refused but an attribute uses; it is found by no lookup.
  void KeepRefusedEnum(CSchemaEnum* enumeration);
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

 protected:
  // The package side
  bool WriteDocumentProperties(const quillo_ustring& path) override;
  bool WriteThumbnail(const quillo_ustring& path) override;
  bool WriteExtraFiles(const quillo_ustring& work_folder) override { return WriteSchemaFiles(work_folder); }
  bool WriteMainObject(quillo::IXMLOutput& output) override;
  bool ReadThumbnail(const quillo_ustring& path) override;
  bool ReadExtraFiles(const quillo_ustring& work_folder) override { return ReadSchemas(work_folder); }
  bool ReadMainObject(quillo::IXMLInput& input) override;

 private:
  struct CopyMap;

  /// Sets up the package side of a new schema.
  void InitPackage();
  bool WriteSchemaFiles(const quillo_ustring& work_folder);
  bool ReadSchemas(const quillo_ustring& work_folder);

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
  /// Enumerations used by attributes but refused by the schema: owned, found by no lookup.
  std::vector<CSchemaEnum*> refused_enums_;
  IProgressReporter* progress_ = nullptr;
  std::unique_ptr<quillo::imageutils::ImageRep> thumbnail_;
  /// Set on a root while it is read from a package, whose schema files must lie in its work folder.
  bool confined_ = false;
  /// How many imports lead to this schema from its root.
  int32_t import_depth_ = 0;
  /// Whether reading the package's schema files ended on a cancel.
  bool read_cancelled_ = false;
};

/// The main part of a schema's package.
quillo::XmlDocumentType SchemaDocumentType();

/// Copies a schema file and the filter file beside it, replacing what is at the target; false when the source is
/// missing or a copy fails.
bool CopySchemaFile(const quillo_ustring& source, const quillo_ustring& target);

/// Would fetch a schema that is no local file. Nothing in the library replaces the built-in one, which refuses every
/// location, so nothing is ever downloaded.
class SchemaDownloadHelper {
 public:
  virtual ~SchemaDownloadHelper() = default;
  /// Copies the schema at the location into the local file.
  virtual bool DownloadSchema(const quillo_ustring& location, const quillo_ustring& local_path) = 0;

  static bool Download(const quillo_ustring& location, const quillo_ustring& local_path);
  /// Null restores the built-in one. Gives the previous one, which the caller owns unless it is the built-in one.
  static SchemaDownloadHelper* SetImpl(SchemaDownloadHelper* helper);
};
