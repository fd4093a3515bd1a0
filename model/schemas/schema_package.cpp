// A schema as a document package: what it writes into its package and reads back from it.

#include <vector>

#include "model/schemas/schema.h"
#include "model/schemas/xsd_schema_reader.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/os/file_system.h"
#include "quillo/os/path.h"
#include "quillo/xml/namespace_conversion_map.h"
#include "quillo/xml/xml_class_info.h"
#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_output.h"

using quillo::IXMLInput;
using quillo::IXMLOutput;
using quillo::XmlNamespace;

namespace {

constexpr char kGeneratorName[] = "Classification";
constexpr float kGeneratorVersion = 1.0f;
constexpr char kSchemasFolder[] = "Schemas";
constexpr char kXsdFileAttribute[] = "xsdFile";

const quillo::XmlClassInfo kClassInfo("CSchema", "Classification", quillo::NamespaceUri(XmlNamespace::kClassification),
                                      0, 0, quillo::CreateXmlObject<CSchema>);

/// The path of a file as seen from the folder, climbing with ".." where it must; both are given from the current
/// folder or absolutely.
quillo_ustring RelativeTo(const quillo_ustring& folder, const quillo_ustring& path) {
  const auto steps = [](const quillo_ustring& text) {
    const quillo_ustring absolute = utils::IsRelativePath(text) ? utils::AppendPath(utils::GetCurrentFolder(), text)
                                                                : utils::CanonicalizePath(text);
    std::vector<quillo_ustring> result;
    for (const quillo_ustring& step : absolute.Split(u"/")) {
      if (step == u".") continue;
      if (step == u".." && !result.empty() && result.back() != u"..") {
        result.pop_back();
      } else {
        result.push_back(step);
      }
    }
    return result;
  };
  const std::vector<quillo_ustring> from = steps(folder);
  const std::vector<quillo_ustring> to = steps(path);
  size_t common = 0;
  while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
  quillo_ustring relative;
  for (size_t index = common; index < from.size(); ++index) relative = utils::AppendPath(relative, "..");
  for (size_t index = common; index < to.size(); ++index) relative = utils::AppendPath(relative, to[index]);
  return relative;
}

}  // namespace

quillo::XmlDocumentType SchemaDocumentType() {
  return {"classificationDocument", quillo::GetDocumentXmlFileName(), "cls", XmlNamespace::kClassification};
}

void CSchema::InitPackage() {
  GetProperties().SetGeneratorName(kGeneratorName);
  GetProperties().SetGeneratorVersion(kGeneratorVersion);
  SetNamespaceAliases(brixelon::BrixelonNamespaceConversionMap::Get());
}

const quillo::XmlClassInfo& CSchema::GetClassInfo() { return kClassInfo; }
const quillo::XmlClassInfo& CSchema::GetXMLClass() const { return kClassInfo; }

int CSchema::Release() {
  // Above 1 the base only counts down. At the end it would delete the object itself, whereas an entity ends through
  // Destroy(), which honours those that keep it.
  if (GetRefCount() > 1) return XMLSerializableObjectBase::Release();
  CEntity::Destroy(this);
  return 0;
}

bool CSchema::WriteXML(IXMLOutput& output) const {
  output.SetAttribute(quillo_ustring(kXsdFileAttribute),
                      quillo::XmlText(quillo_ustring(kSchemasFolder) + u"/" + file_name_ + u".xsd"));
  return true;
}

bool CSchema::ReadXML(IXMLInput& input) {
  title_ = GetProperties().GetTitle();
  description_ = GetProperties().GetDescription();
  quillo_ustring xsd_file;
  const bool present = input.ReadAttribute(quillo_ustring(kXsdFileAttribute), xsd_file);
  // A place outside the package counts as none.
  const bool inside = present && utils::StaysInsideFolder(xsd_file);
  SetSchemaFilePath(inside ? utils::AppendPath(GetCurrentWorkFolder(), xsd_file) : quillo_ustring());
  return inside;
}

bool CSchema::WriteDocumentProperties(const quillo_ustring& path) {
  GetProperties().SetTitle(title_.IsEmpty() ? file_name_ : title_);
  GetProperties().SetDescription(description_);
  return DocumentPersister::WriteDocumentProperties(path);
}

bool CSchema::WriteThumbnail(const quillo_ustring& path) {
  // An image that could not be read when the package was loaded is no thumbnail.
  if (!thumbnail_ || !thumbnail_->IsValid()) return true;
  return thumbnail_->SaveToFile(path);
}

bool CSchema::WriteMainObject(IXMLOutput& output) { return output.WriteObject(this); }

bool CSchema::ReadThumbnail(const quillo_ustring& path) {
  DeleteThumbnail();
  thumbnail_ = std::make_unique<quillo::imageutils::ImageRep>();
  if (utils::IsFile(path)) thumbnail_->LoadFromFile(path);
  return true;
}

bool CSchema::ReadMainObject(IXMLInput& input) { return input.ReadObject(this); }

bool CSchema::WriteSchemaFiles(const quillo_ustring& work_folder) {
  return CopySchemaFilesTo(utils::AppendPath(work_folder, kSchemasFolder));
}

bool CSchema::ReadSchemas(const quillo_ustring& /*work_folder*/) {
  if (file_path_.IsEmpty()) return false;
  XsdSchemaReader reader(*this);
  const bool read = reader.Read(file_path_, progress_);
  read_cancelled_ = reader.WasCancelled();
  return read;
}

void CSchema::SetThumbnail(std::unique_ptr<quillo::imageutils::ImageRep> image) { thumbnail_ = std::move(image); }

void CSchema::DeleteThumbnail() { thumbnail_.reset(); }

bool CopySchemaFile(const quillo_ustring& source, const quillo_ustring& target) {
  if (!utils::IsFile(source)) return false;
  const quillo_ustring folder = utils::GetFolderPath(target);
  if (!folder.IsEmpty() && !utils::IsDirectory(folder) && !utils::CreateFolderPath(folder)) return false;
  const bool copied = utils::CopyFile(source, target, /*fail_if_exists=*/false);
  const quillo_ustring filter = source + u".filter";
  if (utils::IsFile(filter) && !utils::CopyFile(filter, target + u".filter", false)) return false;
  return copied;
}

bool CSchema::CopySchemaFilesTo(const quillo_ustring& folder) const {
  if (!CopySchemaFile(file_path_, utils::AppendPath(folder, utils::GetFileName(file_path_, true)))) return false;
  // Each file keeps its place relative to the top file; one that would land outside the folder's parent, the
  // package's work folder, is refused before anything is written for it.
  const quillo_ustring base = utils::GetFileName(folder, true);
  const auto copy_relative = [&](const quillo_ustring& path) {
    const quillo_ustring relative = RelativeTo(folder_.IsEmpty() ? quillo_ustring(".") : folder_, path);
    if (relative.IsEmpty() || !utils::StaysInsideFolder(utils::AppendPath(base, relative))) return false;
    return CopySchemaFile(path, utils::AppendPath(folder, relative));
  };
  std::vector<const CSchema*> schemas{this};
  for (const CSchema* member : tree_members_) {
    if (utils::StartsWith("http", member->file_path_)) continue;
    if (!copy_relative(member->file_path_)) return false;
    schemas.push_back(member);
  }
  // Included files are packed as well, for their types to come back when the package is read.
  for (const CSchema* schema : schemas) {
    for (const quillo_ustring& included : schema->included_files_) {
      // Packed under the name that the reader found, which may differ from the location in case and separators.
      const quillo_ustring file = FindFileIgnoringCase(included);
      if (utils::IsFile(file) && schema->MayReadSchemaFile(file) && !copy_relative(file)) return false;
    }
  }
  return true;
}
