/*
 * Saves a document as a zip package of XML parts and loads it again, by way of a temporary work
 * folder. Saving writes the parts into the folder and zips it; loading extracts the package there
 * and reads the parts in a fixed order. Meanwhile the persister is the current one, so that
 * objects being written or read can reach its references folder and ids. ResetPackage() drops the
 * ids, names, recorded objects and work folder together, so that nothing passes from one package
 * to the next.
 */
#include "model/schemas/document_persister.h"

#include <sstream>

#include "platform/file_system.h"
#include "quillo/os/file_system.h"
#include "quillo/os/path.h"
#include "quillo/utils/scoped_value.h"
#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_output.h"
#include "quillo/zip/unzipper.h"
#include "quillo/zip/zipper.h"

namespace quillo {
namespace {

using utils::AppendPathOnDisk;

// Refers to a persister without owning it. It is null when none is at work and none was set.
DocumentPersister* current_persister = nullptr;

XmlDocumentType PropertiesType() {
  return {"documentProperties", "documentProperties.xml", "dp", XmlNamespace::kDocumentProperties};
}

XmlDocumentType ReferencesType() { return {"references", "references.xml", "r", XmlNamespace::kReferences}; }

void Declare(IXMLOutput& output, const XmlDocumentType& type) {
  output.DeclareNamespace(type.namespace_uri, type.prefix);
}

void SetSchemaLocation(IXMLOutput& output, const XmlDocumentType& type) {
  output.DeclareNamespace(kXmlSchemaInstanceNamespace, "xsi");
  output.SetAttribute(ExpandedName(kXmlSchemaInstanceNamespace, "schemaLocation"),
                      type.namespace_uri + " " + type.schema_location);
}

bool WritePart(const quillo_ustring& path, const XmlDocumentType& type,
               const std::function<bool(IXMLOutput&)>& write_content) {
  std::ostringstream stream;
  {
    const std::unique_ptr<IXMLOutput> output = CreateXMLOutput(stream, type.root_name, type.namespace_uri, {});
    Declare(*output, type);
    // A failure in the content leaves before anything reaches the disk, since the part is built in
    // memory first.
    if (!write_content(*output)) return false;
  }
  // The writer was destroyed at the end of the block above, so whatever it adds on closing is
  // already in the stream when the text is checked and saved.
  return stream.good() && utils::WriteFile(stream.view().data(), stream.view().size(), path);
}

bool ZipInto(const quillo_ustring& package, const quillo_ustring& folder) {
  // An existing package that is write-protected is refused up front, before a draft is made.
  if (utils::FileExists(package) && !utils::IsWritable(package)) return false;
  // The archive is built under a draft path, and the callback reports whether it is complete.
  // Links are resolved first, so the path passed on is the real file and not the link to it.
  return platform::WriteThenReplace(platform::ResolveLinks(package.ToUTF8()), [&folder](const std::string& draft) {
    zip::Zipper zipper(draft, folder, /*append=*/false);
    // Closing is part of the result, because an archive that could not be finished must not count
    // as written.
    return zipper.IsOpen() && zipper.AddFolder(folder, /*keep_folders=*/true) && zipper.Close();
  });
}

template <typename Map>
typename Map::mapped_type ValueOrDefault(const Map& map, const typename Map::key_type& key) {
  // A lookup with find() works on a const map and adds no entry for an unknown key. The result is
  // then a null pointer or an empty string, depending on the map.
  const auto entry = map.find(key);
  return entry != map.end() ? entry->second : typename Map::mapped_type{};
}

}  // namespace

XmlDocumentType::XmlDocumentType(quillo_ustring root, quillo_ustring entry, quillo_ustring name_prefix,
                                 quillo_ustring uri, quillo_ustring location)
    : root_name(std::move(root)),
      entry_name(std::move(entry)),
      prefix(std::move(name_prefix)),
      namespace_uri(std::move(uri)),
      schema_location(std::move(location)) {}

// Derives the schema location from the namespace by adding ".xsd" to its URI.
XmlDocumentType::XmlDocumentType(quillo_ustring root, quillo_ustring entry, quillo_ustring name_prefix,
                                 XmlNamespace name_space)
    : XmlDocumentType(std::move(root), std::move(entry), std::move(name_prefix), NamespaceUri(name_space),
                      NamespaceUri(name_space) + ".xsd") {}

DocumentPersister::DocumentPersister(XmlDocumentType main_type) : main_type_(std::move(main_type)) {}

// Removes a work folder that LoadFromFile() was asked to keep, so files in it must not be used
// after the persister is gone.
DocumentPersister::~DocumentPersister() { ResetPackage(); }

DocumentPersister* DocumentPersister::GetCurrent() { return current_persister; }

DocumentPersister* DocumentPersister::SetCurrent(DocumentPersister* persister) {
  // Returns the former persister, which lets the caller put it back afterwards.
  return std::exchange(current_persister, persister);
}

bool DocumentPersister::SaveToFile(const quillo_ustring& path) {
  const utils::ScopedValue current(current_persister, this);
  // Starts from an empty folder and from id 1, so no file or id of an earlier package gets into
  // this one. The second call below removes the temporary files whether or not saving worked.
  ResetPackage();
  const bool saved = WriteParts() && ZipInto(path, work_folder_);
  ResetPackage();
  return saved;
}

bool DocumentPersister::LoadFromFile(const quillo_ustring& path, bool keep_work_folder) {
  // Tested before anything is reset, so a wrong path leaves the present package as it was.
  if (!utils::IsFile(path)) return false;
  const utils::ScopedValue current(current_persister, this);
  ResetPackage();
  const quillo_ustring folder = GetWorkFolder();
  if (folder.IsEmpty() || zip::ExtractArchive(path, folder) == 0) return false;
  const bool loaded = ReadParts(folder);
  // Without keep_work_folder the extracted files and the record of objects read both end here, and
  // lookups by id find nothing afterwards.
  if (!keep_work_folder) ResetPackage();
  // The path is remembered only after a complete load; a failed one keeps the former path.
  if (loaded) file_path_ = path;
  return loaded;
}

void DocumentPersister::ResetPackage() {
  last_reference_id_ = 0;
  reference_ids_.clear();
  objects_read_.clear();
  reference_names_.clear();
  // The member is cleared as the folder is removed, so GetWorkFolder() makes a new one at the next
  // request. The test keeps a recursive removal from being started with an empty path.
  if (!work_folder_.IsEmpty()) utils::RemoveFolder(std::exchange(work_folder_, {}), /*recursive=*/true);
}

quillo_ustring DocumentPersister::GetWorkFolder() {
  // The folder is made on first use, and made again if it has disappeared from the disk. The name
  // prefix goes in as the start of the folder name, and the finished path comes back in the same
  // variable. On failure the result is empty, which callers must test.
  if (!utils::IsDirectory(work_folder_)) {
    quillo_ustring folder = main_type_.prefix;
    work_folder_ = utils::CreateTimestampFolder(utils::GetTempFolder(), folder) ? folder : quillo_ustring();
  }
  return work_folder_;
}

quillo_ustring DocumentPersister::GetReferencesFolder() {
  if (GetWorkFolder().IsEmpty()) return {};
  const quillo_ustring folder = AppendPathOnDisk(work_folder_, "ref");
  return utils::CreateFolderPath(folder) ? folder : quillo_ustring();
}

uint32_t DocumentPersister::AddReference(const void* key, bool& is_new, const quillo_ustring& source_path) {
  // The next id is stored only if the key is new. The first key gets 1, the same key later gets 1
  // again with is_new false, and a second key gets 2. Ids start at 1 because 0 stands for no
  // reference.
  const auto [entry, inserted] = reference_ids_.try_emplace(key, last_reference_id_ + 1);
  is_new = inserted;
  if (!is_new) return entry->second;
  const uint32_t id = ++last_reference_id_;
  if (!source_path.IsEmpty()) {
    // The id in the name keeps files of the same name from different folders apart: "logo.png"
    // under id 3 becomes "logo_3.png". The source path of a key already known is ignored.
    reference_names_[id] =
        utils::Format("%s_%u.%s", utils::GetFileName(source_path, false), id, utils::GetFileExtension(source_path));
  }
  return id;
}

// Gives the bare name made by AddReference(), without a folder; empty for an unknown id or one
// added without a source path.
quillo_ustring DocumentPersister::GetReferencePath(uint32_t id) const { return ValueOrDefault(reference_names_, id); }

void* DocumentPersister::FindReferenceId(uint32_t id) const { return ValueOrDefault(objects_read_, id); }

// Searches the objects that were read, not the ids given out by AddReference() for writing. It
// walks the whole map, since the map is keyed by id.
uint32_t DocumentPersister::FindReferenceId(const void* object) const {
  for (const auto& [id, recorded] : objects_read_) {
    if (recorded == object) return id;
  }
  return 0;
}

bool DocumentPersister::WriteParts() {
  const quillo_ustring folder = GetWorkFolder();
  // Each step runs only if the one before succeeded, so a failure ends the save before the folder
  // is zipped.
  return !folder.IsEmpty() && WriteDocumentProperties(AppendPathOnDisk(folder, PropertiesType().entry_name)) &&
         WriteThumbnail(AppendPathOnDisk(folder, properties_.GetThumbnail())) &&
         WriteReferences(AppendPathOnDisk(folder, ReferencesType().entry_name)) &&
         WriteMainDocument(AppendPathOnDisk(folder, main_type_.entry_name)) && WriteExtraFiles(folder);
}

bool DocumentPersister::WriteDocumentProperties(const quillo_ustring& path) {
  return WritePart(path, PropertiesType(), [this](IXMLOutput& output) {
    // The part names a single schema location: that of the extension when there is one, otherwise
    // the standard one. Extension content comes before the standard properties.
    if (extension_type_.namespace_uri.IsEmpty()) {
      SetSchemaLocation(output, PropertiesType());
    } else {
      Declare(output, extension_type_);
      SetSchemaLocation(output, extension_type_);
      WriteExtensionContent(output);
    }
    properties_.Write(output);
    return true;
  });
}

bool DocumentPersister::WriteReferences(const quillo_ustring& path) {
  return WritePart(path, ReferencesType(), [this](IXMLOutput& output) {
    SetSchemaLocation(output, ReferencesType());
    WriteReferenceContent(output);
    return true;
  });
}

bool DocumentPersister::WriteMainDocument(const quillo_ustring& path) {
  return WritePart(path, main_type_, [this](IXMLOutput& output) {
    // The namespaces of the other two parts are declared at the root too, so that the main object
    // can use their prefixes.
    Declare(output, PropertiesType());
    Declare(output, ReferencesType());
    SetSchemaLocation(output, main_type_);
    return WriteMainObject(output);
  });
}

bool DocumentPersister::ReadParts(const quillo_ustring& folder) {
  const auto read_properties = [this](IXMLInput& input) {
    const bool complete = properties_.Read(input);
    // The extra properties are read even when the standard ones are incomplete. With the operands
    // the other way round, they would be skipped in that case.
    return ReadExtraProperties(input) && complete;
  };
  const auto read_references = [this](IXMLInput& input) { return ReadReferenceContent(input); };
  const auto read_main_object = [this](IXMLInput& input) { return ReadMainObject(input); };

  OnBeforeRead();
  // The properties must come first, since they supply the name of the thumbnail file. The
  // references are read before the main object. OnBeforeRead() has run even if a part then fails,
  // but OnAfterRead() follows only a complete read.
  const bool read = ReadPart(folder, PropertiesType(), read_properties) &&
                    ReadThumbnail(AppendPathOnDisk(folder, properties_.GetThumbnail())) &&
                    ReadPart(folder, ReferencesType(), read_references) &&
                    ReadPart(folder, main_type_, read_main_object) && ReadExtraFiles(folder);
  if (read) OnAfterRead();
  return read;
}

bool DocumentPersister::ReadPart(const quillo_ustring& folder, const XmlDocumentType& type,
                                 const std::function<bool(IXMLInput&)>& read_content) const {
  const std::unique_ptr<IXMLInput> input = CreateXMLInputFromFile(AppendPathOnDisk(folder, type.entry_name));
  if (!input) return false;
  // Set before the root is entered, so that the aliases already apply to the namespace of the root
  // element.
  input->SetNamespaceConversions(namespace_aliases_);
  const ScopedXmlChild root(*input, ExpandedName(type.namespace_uri, type.root_name));
  // A root element with another name or namespace fails the part without its content being read.
  return root && read_content(*input);
}

}  // namespace quillo
