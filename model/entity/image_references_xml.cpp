/*
 * Writes images to XML as an id and a path into the references folder, and turns such elements
 * back into images. Both directions need the current document persister. Writing registers the
 * image first, because the path is looked up by the id this gives. Reading tries the id first,
 * then the file, and records the result under the id for later elements. The list functions wrap
 * one image element in the namespace of the class.
 */
#include "model/entity/image_references_xml.h"

#include <memory>

#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/materials/dib.h"
#include "model/schemas/document_persister.h"
#include "quillo/os/path.h"
#include "quillo/xml/xml_class_info.h"
#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_namespaces.h"
#include "quillo/xml/xml_output.h"

namespace quillo {
namespace {

constexpr char16_t kId[] = u"id";
constexpr char16_t kPath[] = u"path";

quillo_ustring ListName(const XmlClassInfo& class_info) {
  return ExpandedName(class_info.GetNamespaceUri(), u"images");
}
quillo_ustring ImageName(const XmlClassInfo& class_info) {
  return ExpandedName(class_info.GetNamespaceUri(), u"image");
}

/// A new image from the file that the document names, or null.
std::unique_ptr<CDib> LoadReferencedImage(DocumentPersister& persister, const quillo_ustring& path) {
  // The path comes from the document, so it is checked before it is joined to the folder.
  if (path.IsEmpty() || !utils::StaysInsideFolder(path)) return nullptr;
  auto image = std::make_unique<CDib>();
  if (!image->LoadFromFile(utils::AppendPathOnDisk(persister.GetReferencesFolder(), path))) return nullptr;
  return image;
}

/// The model's equal image in place of the new one, when it has one.
CDib* ShareWithModel(std::unique_ptr<CDib> image) {
  if (!image) return nullptr;
  if (const CBrixelonModel* model = GetCurrentModel()) {
    // The newly loaded copy is freed on this return, since its unique_ptr still owns it.
    if (CDib* shared = model->FindSharedDib(*image)) return shared;
  }
  return image.release();
}

}  // namespace

bool WriteImageElement(IXMLOutput& output, const quillo_ustring& name, const CDib* image,
                       const quillo_ustring& file_name) {
  DocumentPersister* persister = DocumentPersister::GetCurrent();
  if (!persister) return false;
  const ScopedXmlElement element(output, name);
  bool is_new = false;
  const uint32_t id = persister->AddReference(image, is_new, file_name);
  const quillo_ustring path = persister->GetReferencePath(id);
  output.SetAttribute(kId, id);
  output.SetAttribute(kPath, path);
  // Only the element that first registers an image saves the file; later ones just repeat its id
  // and path.
  if (is_new && image) image->SaveToFile(utils::AppendPathOnDisk(persister->GetReferencesFolder(), path));
  return true;
}

CDib* ReadImageElement(IXMLInput& input) {
  DocumentPersister* persister = DocumentPersister::GetCurrent();
  if (!persister) return nullptr;
  uint32_t id = 0;
  input.ReadAttribute(kId, id);
  if (void* read_before = persister->FindReferenceId(id)) return static_cast<CDib*>(read_before);
  quillo_ustring path;
  input.ReadAttribute(kPath, path);
  CDib* image = ShareWithModel(LoadReferencedImage(*persister, path));
  persister->SetReferenceId(id, image);
  return image;
}

CDib* ReadImageElement(IXMLInput& input, const quillo_ustring& name) {
  const ScopedXmlChild child(input, name);
  // The child is the current element until this returns, and the current element is what the other
  // overload reads.
  return child ? ReadImageElement(input) : nullptr;
}

bool WriteImageList(IXMLOutput& output, const XmlClassInfo& class_info, const CDib* image,
                    const quillo_ustring& file_name) {
  const ScopedXmlElement list(output, ListName(class_info));
  if (!list) return false;
  WriteImageElement(output, ImageName(class_info), image, file_name);
  return true;
}

CDib* ReadImageList(IXMLInput& input, const XmlClassInfo& class_info) {
  const ScopedXmlChild list(input, ListName(class_info));
  return list ? ReadImageElement(input, ImageName(class_info)) : nullptr;
}

}  // namespace quillo
