/*
 * Keeps a set of stroke images ordered length by length and prototype by prototype, and turns them
 * into textures for drawing. The images, the textures and the preview belong together: SetImages()
 * and both readers go through ReleaseImages(), which drops all three. Textures exist only after
 * CreateTextures(), and until then SelectStrokeTexture() gives 0. Both the archive record and the
 * XML store images as opaque grey, so writers prepare that form first and readers rebuild the
 * alpha.
 */
#include "model/scenes/npr_edge.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "model/annotations/drawing_helper.h"
#include "model/entity/image_references_xml.h"
#include "model/materials/dib.h"
#include "model/materials/texture_upload.h"
#include "model/schemas/document_persister.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/imageutils/image_type.h"
#include "quillo/mfc/archive.h"
#include "quillo/os/path.h"
#include "quillo/utils/to_integer.h"
#include "quillo/xml/xml_class_info.h"
#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_output.h"

namespace quillo {
namespace {

constexpr int32_t kRecordVersion = 2;
// Records below this version hold the two lengths as whole pixels instead of fractions.
constexpr int32_t kFirstVersionWithFractions = 2;
/// The closeness within which two stroke sets have equal lengths of fade and dropout.
constexpr double kFractionTolerance = 0.001;

const XmlClassInfo kClassInfo("NPREdge", "nprEdge", NamespaceUri(XmlNamespace::kEdgeStyle), 0, 0,
                              CreateXmlObject<NPREdge>);

quillo_ustring EdgeName(const char* local_name) { return ExpandedName(XmlNamespace::kEdgeStyle, local_name); }

/// Gives the image its file form in its stored bytes, an opaque grey of 255 minus the alpha, and keeps the alpha in
/// its pixels. The image stays the same object, so that documents and archives, which know images by address, never
/// mistake one stroke for another.
void PrepareFileForm(CDib& image) {
  // An image without pixels is left as it is.
  const imageutils::ImageRep* pixels = image.GetImageRep();
  if (!pixels) return;
  imageutils::ImageRep grey;
  if (!grey.CopyFrom(*pixels) || !grey.MakeGrayFromInvertedAlpha()) return;
  // The grey replaces the image's content, so the alpha is rebuilt from it at once: alpha 200 is
  // stored as grey 55 and comes back as 200. Without that step the stroke would be opaque in
  // memory after a save.
  if (image.SetFromImageRep(grey, imageutils::ImageType::kPng, imageutils::kDefaultPngLevel)) {
    image.MakeAlphaFromIntensity();
  }
}

/// A copy of an image read in its file form, with its alpha restored.
std::unique_ptr<CDib> CopyFromFileForm(const CDib& read) {
  // The alpha is made in a copy because the image that was read may be shared with others who
  // expect its file form.
  auto image = std::make_unique<CDib>(read);
  image->MakeAlphaFromIntensity();
  return image;
}

}  // namespace

NPREdge::NPREdge(const NPREdge& other)
    : XMLSerializableObjectBase(other),
      width_(other.width_),
      lengths_(other.lengths_),
      num_protos_(other.num_protos_),
      use_halo_(other.use_halo_),
      halo_length_(other.halo_length_),
      dropout_length_(other.dropout_length_),
      fade_factor_(other.fade_factor_) {
  images_.reserve(other.images_.size());
  for (const std::unique_ptr<CDib>& image : other.images_) {
    // A missing image stays a null entry, so that the images after it keep their index.
    images_.push_back(image ? std::make_unique<CDib>(*image) : nullptr);
  }
}

// Textures are plain numbers that no member destructor would free, so they are deleted here
// explicitly.
NPREdge::~NPREdge() { ReleaseImages(); }

bool NPREdge::SetDropoutLength(double length) {
  // Written as a negated range test so that NaN is refused too. A refused value leaves the old one
  // in place.
  if (!(length >= 0.0 && length <= 1.0)) return false;
  dropout_length_ = length;
  return true;
}

bool NPREdge::SetFadeFactor(double factor) {
  if (!(factor >= 1.0)) return false;
  fade_factor_ = factor;
  return true;
}

// The fade length is kept only as a multiple of the dropout length, so the dropout length must be
// set first. With a dropout of 0.01, a fade of 0.015 gives the factor 1.5; a fade shorter than the
// dropout gives a factor below 1 and is refused.
bool NPREdge::SetFadeLength(double length) {
  if (dropout_length_ == 0.0) return false;
  return SetFadeFactor(length / dropout_length_);
}

// For example, 22 pixels become 22 / 2200 = 0.01.
bool NPREdge::SetMinLengthPixels(int32_t pixels) { return SetDropoutLength(pixels / kReferencePixels); }

bool NPREdge::SetFadeLengthPixels(int32_t pixels) { return SetFadeLength(pixels / kReferencePixels); }

int32_t NPREdge::GetImageCount() const {
  // Multiplied in 64 bits and capped, since both factors may come from a file; a negative
  // prototype count counts as 0.
  const int64_t count = static_cast<int64_t>(lengths_.size()) * std::max(num_protos_, 0);
  return static_cast<int32_t>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
}

CDib* NPREdge::GetImage(int32_t index) const {
  if (index < 0 || index >= GetHeldImageCount()) return nullptr;
  return images_[static_cast<size_t>(index)].get();
}

int32_t NPREdge::SetImages(std::vector<std::unique_ptr<CDib>> images) {
  // The old textures and preview show the old images, so they go before the new images arrive.
  ReleaseImages();
  images_ = std::move(images);
  return GetHeldImageCount();
}

void NPREdge::ReleaseImages() {
  images_.clear();
  DeleteTextures(nullptr);
  preview_.reset();
}

int32_t NPREdge::FindNearestLength(double length) const {
  int32_t nearest = -1;
  int64_t best = 0;
  for (int32_t i = 0; i < GetLengthCount(); ++i) {
    // Distances are compared as whole numbers, and only a strictly smaller one replaces the best.
    // With lengths 128 and 256, a request for 192 is 64 away from both and takes 128.
    const int64_t distance = utils::ToInt64(std::abs(length - lengths_[static_cast<size_t>(i)]));
    if (nearest < 0 || distance < best) {
      nearest = i;
      best = distance;
    }
  }
  return nearest;
}

CDib* NPREdge::GetPreviewImage() {
  if (preview_) return preview_.get();
  const int32_t length = FindNearestLength(kPreviewLength);
  // With lengths 64, 128, 256 and 4 prototypes, the nearest length has index 2 and its prototype 0
  // is image 8. The product is 64 bits wide so that a huge prototype count cannot overflow before
  // the range check.
  const int64_t index = static_cast<int64_t>(length) * num_protos_;
  const CDib* prototype =
      length >= 0 && num_protos_ > 0 && index < GetHeldImageCount() ? GetImage(static_cast<int32_t>(index)) : nullptr;
  if (!prototype) return nullptr;
  // The grey is made in a copy, because the prototype itself must keep its alpha for drawing.
  preview_ = std::make_unique<CDib>(*prototype);
  preview_->MakeGrayFromInvertedAlpha();
  return preview_.get();
}

void NPREdge::CreateTextures(IDrawingHelper& helper) {
  // Existing textures are kept, so changed images show only after the old textures are deleted.
  if (HasTextures()) return;
  // Only images that are held can have textures; the prototype count of a damaged file sizes nothing.
  textures_.assign(static_cast<size_t>(std::min(GetImageCount(), GetHeldImageCount())), 0);
  for (size_t i = 0; i < textures_.size(); ++i) {
    const CDib* image = GetImage(static_cast<int32_t>(i));
    const imageutils::ImageRep* pixels = image ? image->GetImageRep() : nullptr;
    if (pixels) textures_[i] = helper.CreateTexture(*pixels, /*mipmaps=*/false, /*linear=*/true, /*repeat=*/true);
  }
}

void NPREdge::DeleteTextures(IDrawingHelper* helper) {
  if (!helper) helper = IDrawingHelper::GetCurrent();
  // The list is emptied even when there is no helper to delete with, so HasTextures() is false
  // afterwards in every case.
  for (const int32_t texture : std::exchange(textures_, {})) {
    if (helper && texture != 0) helper->DeleteTexture(texture);
  }
}

int32_t NPREdge::SelectStrokeTexture(double length, int32_t index) const {
  if (num_protos_ < 1 || !HasTextures()) return 0;
  const int32_t nearest = FindNearestLength(length);
  if (nearest < 0) return 0;
  // The remainder of a negative index is negative in C++, so the count is added and the remainder
  // taken again: with 4 prototypes, -1 gives 3 and 5 gives 1.
  const int32_t prototype = ((index % num_protos_) + num_protos_) % num_protos_;
  const size_t slot = static_cast<size_t>(nearest) * static_cast<size_t>(num_protos_) + static_cast<size_t>(prototype);
  // A set that holds fewer images than it names has a shorter texture list, and a slot beyond it
  // gives 0.
  return slot < textures_.size() ? textures_[slot] : 0;
}

bool NPREdge::Equals(const NPREdge& other) const {
  return width_ == other.width_ && num_protos_ == other.num_protos_ && use_halo_ == other.use_halo_ &&
         halo_length_ == other.halo_length_ && lengths_ == other.lengths_ &&
         std::abs(dropout_length_ - other.dropout_length_) <= kFractionTolerance &&
         std::abs(fade_factor_ - other.fade_factor_) <= kFractionTolerance;
}

// The record

void NPREdge::Store(CArchive& archive) const {
  // Load() reads the fields in exactly this order, with the version first because it decides how
  // the next two are read.
  archive << kRecordVersion << dropout_length_ << fade_factor_;
  archive << width_ << use_halo_ << halo_length_ << num_protos_;
  archive << GetLengthCount();
  for (const int32_t length : lengths_) archive << length;
  // A damaged set writes the images it holds, and the reader finds the rest missing as before.
  const int32_t count = std::min(GetImageCount(), GetHeldImageCount());
  archive << count;
  for (int32_t i = 0; i < count; ++i) {
    CDib* image = GetImage(i);
    if (image) PrepareFileForm(*image);
    // A missing image is written as a null object, which keeps the later ones in position.
    archive.WriteObject(image);
  }
}

void NPREdge::Load(CArchive& archive) {
  ReleaseImages();
  lengths_.clear();
  const int32_t version = archive.ReadInt();
  if (version >= kFirstVersionWithFractions) {
    // A value out of range is refused by the setter, and the set keeps the one it had.
    SetDropoutLength(archive.ReadDouble());
    SetFadeFactor(archive.ReadDouble());
  } else {
    SetMinLengthPixels(archive.ReadInt());
    // Must follow the dropout length, by which it is divided: 22 and 33 pixels give 0.01 and 1.5.
    SetFadeLengthPixels(archive.ReadInt());
  }
  archive >> width_ >> use_halo_ >> halo_length_ >> num_protos_;
  const int32_t length_count = archive.ReadInt();
  if (length_count < 0) archive.Fail();
  for (int32_t i = 0; i < length_count; ++i) lengths_.push_back(archive.ReadInt());
  // The record carries its own image count, so an incomplete set loads without relying on lengths
  // × prototypes.
  const int32_t image_count = archive.ReadInt();
  if (image_count < 0) archive.Fail();
  std::vector<std::unique_ptr<CDib>> images;
  for (int32_t i = 0; i < image_count; ++i) {
    CDib* read = archive.ReadObject<CDib>();
    if (!read) {
      images.push_back(nullptr);
      continue;
    }
    images.push_back(CopyFromFileForm(*read));
    // Others in the file may refer to the same image; it goes with the archive unless someone took it.
    archive.AddDeferredObject(read, [](CObject* object) {
      if (static_cast<CDib*>(object)->GetRefCount() == 0) delete object;
    });
  }
  SetImages(std::move(images));
}

// XML

const XmlClassInfo& NPREdge::GetClassInfo() { return kClassInfo; }

bool NPREdge::WriteXML(IXMLOutput& output) const {
  output.SetAttribute("dropoutLength", dropout_length_);
  output.SetAttribute("fadeFactor", fade_factor_);
  output.SetAttribute("width", width_);
  output.SetAttribute("useHalo", use_halo_ ? 1 : 0);
  output.SetAttribute("haloLength", halo_length_);
  output.SetAttribute("numProtos", num_protos_);
  if (const ScopedXmlElement lengths{output, EdgeName("lengths")}) {
    for (const int32_t length : lengths_) output.WriteLeaf(EdgeName("length"), length);
  }
  const ScopedXmlElement images{output, EdgeName("images")};
  DocumentPersister* persister = DocumentPersister::GetCurrent();
  const quillo_ustring folder = persister ? persister->GetReferencesFolder() : quillo_ustring();
  // Length by length and prototype by prototype, as far as images are held.
  for (int32_t index = 0; index < std::min(GetImageCount(), GetHeldImageCount()); ++index) {
    CDib* image = GetImage(index);
    if (!image) continue;
    PrepareFileForm(*image);
    // With 4 prototypes, image 9 is prototype 1 of length index 2; if that length is 256, its name
    // is Stroke_256_1.png. The divisor is not zero here, as GetImageCount() would then be 0 and
    // the loop would not run.
    const int32_t length = lengths_[static_cast<size_t>(index / num_protos_)];
    const quillo_ustring name = utils::Format("Stroke_%d_%d.png", length, index % num_protos_);
    WriteImageElement(output, EdgeName("image"), image, utils::AppendPath(folder, name));
  }
  return true;
}

bool NPREdge::ReadXML(IXMLInput& input) {
  ReleaseImages();
  lengths_.clear();
  double fraction = 0;
  int32_t pixels = 0;
  // The fraction is preferred and the pixel form is read only without it. This comes before the
  // fade, whose pixel form is divided by the dropout length.
  if (input.ReadAttribute("dropoutLength", fraction)) {
    SetDropoutLength(fraction);
  } else if (input.ReadAttribute("minLength", pixels)) {
    SetMinLengthPixels(pixels);
  }
  if (input.ReadAttribute("fadeFactor", fraction)) {
    SetFadeFactor(fraction);
  } else if (input.ReadAttribute("fadeLength", pixels)) {
    SetFadeLengthPixels(pixels);
  }
  bool complete = input.ReadAttribute("width", width_);
  input.ReadAttribute("useHalo", use_halo_);
  input.ReadAttribute("haloLength", halo_length_);
  // The read stands before the && so that the prototype count is taken even when the width was
  // missing.
  complete = input.ReadAttribute("numProtos", num_protos_) && complete;
  if (const ScopedXmlChild lengths{input, EdgeName("lengths")}) {
    const quillo_ustring name = EdgeName("length");
    if (const ScopedXmlChild length{input, name}) {
      do {
        int32_t value = 0;
        if (input.ReadText(value)) lengths_.push_back(value);
      } while (input.NextSibling(name));
    }
  }
  if (lengths_.empty()) complete = false;
  std::vector<std::unique_ptr<CDib>> read_images;
  if (const ScopedXmlChild images{input, EdgeName("images")}) {
    const quillo_ustring name = EdgeName("image");
    if (const ScopedXmlChild image{input, name}) {
      do {
        std::unique_ptr<CDib> copy;
        if (CDib* read = ReadImageElement(input)) {
          copy = std::make_unique<CDib>(*read);
          if (read->GetRefCount() == 0) {
            // Nobody holds it: the package forgets it, and a later reference loads the file again.
            if (DocumentPersister* persister = DocumentPersister::GetCurrent()) {
              persister->SetReferenceId(persister->FindReferenceId(read), nullptr);
            }
            delete read;
          }
        }
        if (!copy || !copy->GetImageRep()) {
          complete = false;
          // In a do-while loop this jumps to the condition, so reading goes on with the next
          // sibling.
          continue;
        }
        int32_t width = copy->GetWidth();
        int32_t height = copy->GetHeight();
        // Resampling comes before the alpha is made, while the pixels are still the opaque grey,
        // so that the re-encoded bytes keep the file form.
        if (RoundTextureSizeToPowerOfTwo(width, height)) copy->Resample(width, height, /*reencode=*/true);
        copy->MakeAlphaFromIntensity();
        read_images.push_back(std::move(copy));
      } while (input.NextSibling(name));
    }
  }
  // The images that could be read are taken even when the result is false.
  SetImages(std::move(read_images));
  return complete;
}

}  // namespace quillo
