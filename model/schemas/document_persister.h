#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "model/schemas/document_properties.h"
#include "quillo/utils/ustring.h"
#include "quillo/xml/xml_namespaces.h"

namespace quillo {

/// The usual entry name of a package's main part.
inline quillo_ustring GetDocumentXmlFileName() { return "document.xml"; }

/// Describes one XML part of a package.
struct XmlDocumentType {
  XmlDocumentType() = default;
  XmlDocumentType(quillo_ustring root, quillo_ustring entry, quillo_ustring name_prefix, quillo_ustring uri,
                  quillo_ustring location);
  /// A part in one of the library's namespaces, whose schema lies at that URI + ".xsd".
  XmlDocumentType(quillo_ustring root, quillo_ustring entry, quillo_ustring name_prefix, XmlNamespace name_space);

  quillo_ustring root_name;
  quillo_ustring entry_name;
  quillo_ustring prefix;
  quillo_ustring namespace_uri;
  quillo_ustring schema_location;
};

/// The base of documents that are kept as a package: a zip archive of a main XML part, a properties part, a references
/// part, a thumbnail and further files. The package is put together, and taken apart, in a private work folder.
class DocumentPersister {
 public:
  explicit DocumentPersister(XmlDocumentType main_type);
  DocumentPersister(const DocumentPersister&) = delete;
  DocumentPersister& operator=(const DocumentPersister&) = delete;
  /// Removes the work folder.
  virtual ~DocumentPersister();

  /// The persister that is saving or loading, through which XML objects reach the files they refer to; or null.
  static DocumentPersister* GetCurrent();
  /// Gives the previous one.
  static DocumentPersister* SetCurrent(DocumentPersister* persister);

  /// All or nothing: after a failure a file at the path is as it was. Begins by discarding the work folder.
  bool SaveToFile(const quillo_ustring& path);
  /// With `keep_work_folder` the extracted files stay until the next save, load or reset, or the destruction.
  bool LoadFromFile(const quillo_ustring& path, bool keep_work_folder);
  /// Forgets all references and removes the work folder.
  void ResetPackage();
  /// The package of the last successful load.
  const quillo_ustring& GetFilePath() const { return file_path_; }

  /// Both create the folder when it is missing, and give the empty text when that fails.
  quillo_ustring GetWorkFolder();
  quillo_ustring GetReferencesFolder();

  /// The id, counted from 1, of the thing with that address. A new one made from "brick.jpg" is given an entry name
  /// such as "brick_3.jpg", under which the caller then saves it in the references folder.
  uint32_t AddReference(const void* key, bool& is_new, const quillo_ustring& source_path);
  /// That entry name; empty when the id has none.
  quillo_ustring GetReferencePath(uint32_t id) const;
  /// Records the object, which may be null and is not owned, that was read for an id.
  void SetReferenceId(uint32_t id, void* object) { objects_read_[id] = object; }
  /// The object recorded for the id, or null.
  void* FindReferenceId(uint32_t id) const;
  /// The id under which the object was recorded, or 0.
  uint32_t FindReferenceId(const void* object) const;

  DocumentProperties& GetProperties() { return properties_; }
  const DocumentProperties& GetProperties() const { return properties_; }

 protected:
  const XmlDocumentType& GetMainType() const { return main_type_; }
  /// The work folder as it stands, empty when there is none; creates nothing.
  const quillo_ustring& GetCurrentWorkFolder() const { return work_folder_; }
  /// With a namespace URI, the properties part declares that namespace and begins with WriteExtensionContent().
  void SetExtensionType(XmlDocumentType type) { extension_type_ = std::move(type); }
  const XmlDocumentType& GetExtensionType() const { return extension_type_; }
  /// The conversions that the reader of every part is given.
  void SetNamespaceAliases(NamespaceConversions aliases) { namespace_aliases_ = std::move(aliases); }

  // A false result of any of these fails the save or the load. Readers and writers stand in their part's root.

  /// An override fills the properties and then calls this one.
  virtual bool WriteDocumentProperties(const quillo_ustring& path);
  virtual bool WriteThumbnail(const quillo_ustring& /*path*/) { return true; }
  virtual bool WriteExtraFiles(const quillo_ustring& /*work_folder*/) { return true; }
  virtual void WriteExtensionContent(IXMLOutput& /*output*/) {}
  virtual void WriteReferenceContent(IXMLOutput& /*output*/) {}
  virtual bool WriteMainObject(IXMLOutput& output) = 0;
  /// The file need not exist.
  virtual bool ReadThumbnail(const quillo_ustring& /*path*/) { return true; }
  virtual bool ReadExtraFiles(const quillo_ustring& /*work_folder*/) { return true; }
  virtual void OnBeforeRead() {}
  virtual void OnAfterRead() {}
  virtual bool ReadReferenceContent(IXMLInput& /*input*/) { return true; }
  virtual bool ReadExtraProperties(IXMLInput& /*input*/) { return true; }
  virtual bool ReadMainObject(IXMLInput& input) = 0;

 private:
  bool WriteParts();
  bool WriteReferences(const quillo_ustring& path);
  bool WriteMainDocument(const quillo_ustring& path);
  bool ReadParts(const quillo_ustring& folder);
  bool ReadPart(const quillo_ustring& folder, const XmlDocumentType& type,
                const std::function<bool(IXMLInput&)>& read_content) const;

  uint32_t last_reference_id_ = 0;
  std::map<const void*, uint32_t> reference_ids_;
  std::map<uint32_t, void*> objects_read_;
  std::map<uint32_t, quillo_ustring> reference_names_;
  DocumentProperties properties_;
  quillo_ustring work_folder_;
  quillo_ustring file_path_;
  XmlDocumentType main_type_;
  XmlDocumentType extension_type_;
  NamespaceConversions namespace_aliases_;
};

}  // namespace quillo
