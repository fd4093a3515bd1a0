/*
 * Keeps a picture with its file name and scales, and turns it into GL textures, image files,
 * archive records and XML. The bitmap is reference counted and may be shared, so colour shifts,
 * opacity and resizing are applied to a copy in PrepareImageForGL(), which both drawing and
 * re-encoding go through. The GL texture is a cache of that result: replacing the bitmap,
 * colourizing or ending a fade releases it, and BindGLTexture() makes it again at the next
 * drawing. A drawing calls BindGLTexture() and SetupTextureMatrix() first and EndTexturing() last,
 * since the matrix pushed must be popped.
 */
#include "model/materials/texture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "model/annotations/drawing_helper.h"
#include "model/document/brixelon_model.h"
#include "model/entity/image_references_xml.h"
#include "model/entity/validity_check.h"
#include "model/materials/dib.h"
#include "model/materials/material.h"
#include "model/materials/texture_upload.h"
#include "model/schemas/document_persister.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/matrix3d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/imageutils/color_shift.h"
#include "quillo/imageutils/encoded_image.h"
#include "quillo/imageutils/image_filters.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"
#include "quillo/os/path.h"
#include "quillo/utils/to_integer.h"
#include "quillo/xml/xml_class_info.h"
#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_output.h"

using imageutils::ImageType;

namespace {

// Load() tells the record's layouts apart by these. Schemas 2 to 5 hold the bitmap inline and the
// others refer to it; the ranges overlap at 5, which has both the entity's data and an inline
// bitmap.
constexpr int32_t kSchemaWithoutAverageColor = 0;
constexpr int32_t kFirstInlineSchema = 2;
constexpr int32_t kSchemaWithSkippedPair = 3;
constexpr int32_t kLastInlineSchema = 5;
constexpr int32_t kFirstSchemaWithEntity = 5;
/// Images written at power-of-two sizes go to renderers, which need no fine detail.
constexpr int32_t kPowerOfTwoQuality = 35;

std::unique_ptr<quillo::IXMLSerializableObject> CreateXmlTexture() {
  auto* texture = new CTexture;
  return std::unique_ptr<quillo::IXMLSerializableObject>(texture);
}

const quillo::XmlClassInfo kTextureXmlClass("CTexture", "texture",
                                            quillo::NamespaceUri(quillo::XmlNamespace::kMaterial), 0, 0,
                                            CreateXmlTexture);

}  // namespace

constinit const CRuntimeClass CTexture::kClass =
    CRuntimeClass::Persistent<CTexture, CEntity>("CTexture", {6, 6, 6, 6, 6, 6, 6, 4, 4, 4});

CTexture::CTexture() = default;

// The average colour is taken from the bitmap, and keeps its default without one.
CTexture::CTexture(const quillo_ustring& file_name, CDib* dib, double x_scale, double y_scale)
    : file_name_(file_name), x_scale_(x_scale), y_scale_(y_scale) {
  SetBitmap(dib);
  if (dib_) average_color_ = dib_->GetAverageColor();
}

// The bitmap, the colourizing and the opacity are not taken over, so a Clone() has no picture.
// CopyFrom() is the way to carry those across.
CTexture::CTexture(const CTexture& other)
    : CEntity(other),
      IXMLSerializableObject(other),
      file_name_(other.file_name_),
      x_scale_(other.x_scale_),
      y_scale_(other.y_scale_),
      average_color_(other.average_color_) {}

CTexture::~CTexture() {
  // No helper is at hand here to delete the GL texture.
  gl_texture_.MarkStale();
  SetBitmap(nullptr);
}

// Takes a reference of its own and gives up the one held. The new reference comes first, so that
// setting the bitmap already held cannot bring its count to zero in between.
void CTexture::SetBitmap(CDib* dib) {
  if (dib) dib->AddRef();
  if (dib_) dib_->Release();
  dib_ = dib;
}

void CTexture::Erase() {
  ReleaseGLTexture(nullptr);
  CEntity::Erase();
}

std::unique_ptr<CEntity> CTexture::Clone() const { return std::make_unique<CTexture>(*this); }

// Exchanges the same four values that the copy constructor takes over; each texture keeps its own
// bitmap.
void CTexture::Swap(CEntity& other) {
  ReleaseGLTexture(nullptr);
  CEntity::Swap(other);
  auto& texture = static_cast<CTexture&>(other);
  std::swap(x_scale_, texture.x_scale_);
  std::swap(y_scale_, texture.y_scale_);
  std::swap(file_name_, texture.file_name_);
  std::swap(average_color_, texture.average_color_);
  PostMaterialNotification(MaterialEvent::kSwapped);
}

// NotifyChanged() comes while the old scale still stands, and the material's notification once the
// new one is in place. An equal value causes neither.
void CTexture::SetXScale(double scale) {
  if (scale == x_scale_) return;
  NotifyChanged();
  x_scale_ = scale;
  PostMaterialNotification(MaterialEvent::kChanged);
}

void CTexture::SetYScale(double scale) {
  if (scale == y_scale_) return;
  NotifyChanged();
  y_scale_ = scale;
  PostMaterialNotification(MaterialEvent::kChanged);
}

// The GL texture was made from the old bitmap, so it goes too. The average colour and the file
// name stay as they were.
void CTexture::SetDib(CDib* dib) {
  if (dib == dib_) return;
  NotifyChanged();
  ReleaseGLTexture(nullptr);
  SetBitmap(dib);
}

// A name that differs only in case counts as the same, and the old spelling is kept.
void CTexture::SetFileName(const quillo_ustring& name) {
  if (file_name_.CompareNoCase(name.View()) == 0) return;
  NotifyChanged();
  file_name_ = name;
}

void CTexture::SetAverageColor(CColor color) {
  NotifyChanged();
  average_color_ = color;
}

int32_t CTexture::GetPixelWidth() const { return dib_ ? dib_->GetWidth() : 0; }

int32_t CTexture::GetPixelHeight() const { return dib_ ? dib_->GetHeight() : 0; }

// A colour whose word is 0 means no colourizing, and brings back the bitmap's own average colour.
// The transparency becomes an opacity from 0 to 255: 0.25 gives 0.75 * 255 = 191, and values
// outside 0 to 1 are clamped.
void CTexture::Colorize(CColor color, int32_t mode, double transparency) {
  ReleaseGLTexture(nullptr);
  colorize_color_ = color;
  colorize_mode_ = static_cast<uint8_t>(mode);
  opacity_ = static_cast<uint8_t>(std::clamp(utils::ToInt32((1.0 - transparency) * 255.0), 0, 255));
  if (color.GetWord() != 0) {
    average_color_ = color;
  } else if (dib_) {
    average_color_ = dib_->GetAverageColor();
  }
}

// Returns early when already opaque, which spares making the GL texture again.
void CTexture::ClearFading() {
  if (opacity_ == 255) return;
  ReleaseGLTexture(nullptr);
  opacity_ = 255;
}

// Measures the shift from the bitmap's average colour to the target. The shift routine takes
// lightness before saturation, the reverse of the parameters here. Without a bitmap the three
// results are left untouched.
bool CTexture::ComputeColorShift(double& hue, double& saturation, double& lightness, CColor target,
                                 int32_t mode) const {
  if (!dib_) return false;
  return imageutils::ColorShiftBetween(hue, lightness, saturation, dib_->GetAverageColor(), target, mode != 0);
}

void CTexture::ReleaseGLTexture(IDrawingHelper* helper) { gl_texture_.Release(helper); }

// Drops the bitmap before looking for the new one, so `other` must be a different texture. A
// bitmap common to both survives this through the reference that `other` holds.
void CTexture::CopyFrom(const CTexture& other) {
  gl_texture_.Forget();
  SetBitmap(nullptr);
  const CDib* source = other.dib_;
  // The bitmap is shared with the texture's own model, or the current one while the texture belongs to none.
  const CBrixelonModel* model = GetModel();
  if (!model) model = GetCurrentModel();
  // Without an encoded image in the source, or without a model to search, the texture ends up with
  // no bitmap.
  if (source && source->HasEncodedImage() && model) {
    CDib* shared = model->FindSharedDib(*source);
    if (!shared) {
      auto copy = std::make_unique<CDib>();
      copy->CopyFrom(*source);
      // A copy that came out without an encoded image is deleted with `copy`, and no bitmap is
      // set.
      if (copy->HasEncodedImage()) shared = copy.release();
    }
    SetBitmap(shared);
  }
  x_scale_ = other.x_scale_;
  y_scale_ = other.y_scale_;
  file_name_ = other.file_name_;
  average_color_ = other.average_color_;
  colorize_color_ = other.colorize_color_;
  colorize_mode_ = other.colorize_mode_;
  opacity_ = other.opacity_;
}

// Compares the cheap values first and the pixels last. The file names must match in case as well,
// unlike in SetFileName(). Colourizing and opacity do not count.
bool CTexture::IsEqual(const CTexture& other) const {
  if (file_name_ != other.file_name_ || GetPixelWidth() != other.GetPixelWidth() ||
      GetPixelHeight() != other.GetPixelHeight() || x_scale_ != other.x_scale_ || y_scale_ != other.y_scale_ ||
      average_color_ != other.average_color_) {
    return false;
  }
  const imageutils::ImageRep* mine = dib_ ? dib_->GetDecodedImage() : nullptr;
  const imageutils::ImageRep* theirs = other.dib_ ? other.dib_->GetDecodedImage() : nullptr;
  // When either side has no decoded image there are no pixels to compare, and the equal sizes,
  // names, scales and colours decide.
  if (!mine || !theirs || mine == theirs) return true;
  return mine->PixelsEqual(theirs);
}

// Posts nothing while the parent is not a material.
void CTexture::PostMaterialNotification(MaterialEvent kind) const {
  if (auto* material = DynamicDownCast<CMaterial>(GetParent())) CMaterial::PostNotification(material, kind);
}

void CTexture::DropEmptyImage() {
  if (dib_ && !dib_->HasEncodedImage()) SetBitmap(nullptr);
}

// JPEG, TIFF and PNG names are kept, and others change their extension: "wood.bmp" becomes
// "wood.png".
quillo_ustring CTexture::MakeWritableFileName(const quillo_ustring& name) {
  const ImageType type = imageutils::ImageTypeFromFileName(name);
  if (type == ImageType::kJpeg || type == ImageType::kTiff || type == ImageType::kPng) return name;
  return utils::AddExtension(utils::RemoveExtension(name), "png");
}

const quillo::XmlClassInfo& CTexture::GetXMLClass() const { return kTextureXmlClass; }

// The record

void CTexture::Store(CArchive& archive) const {
  // The newer layout refers to the bitmap as an object of the archive. The older one has no entity
  // data and holds a flag followed by the bitmap itself, which is what Load() expects for schemas
  // 2 and 4.
  if (mfc::IsSaveVersionAtLeast6000()) {
    CEntity::Store(archive);
    archive.WriteObject(dib_);
  } else {
    archive << (dib_ != nullptr);
    if (dib_) dib_->Serialize(archive);
  }
  archive << x_scale_ << y_scale_ << file_name_;
  archive << average_color_;
}

// The order of the reads is the layout of the record, so a new field needs a new schema and a
// condition here for the older ones.
void CTexture::Load(CArchive& archive) {
  const int32_t schema = GetClassSchema<CTexture>();
  if (schema >= kFirstSchemaWithEntity) CEntity::Load(archive);
  if (schema >= kFirstInlineSchema && schema <= kLastInlineSchema) {
    LoadBitmapInline(archive);
  } else {
    LoadBitmapReference(archive);
  }
  archive >> x_scale_ >> y_scale_ >> file_name_;
  // This record ends after the file name, so the average colour is worked out from the bitmap,
  // which must be loaded by now.
  if (schema == kSchemaWithoutAverageColor) {
    average_color_ = dib_ ? dib_->GetAverageColor() : CColor();
    return;
  }
  archive >> average_color_;
  // The two integers are read only to move the archive past them; otherwise whatever follows the
  // texture would be read from the wrong place.
  if (schema == kSchemaWithSkippedPair) {
    archive.ReadInt();
    archive.ReadInt();
  }
}

// The flag tells whether a bitmap follows; when it is false nothing more is read here.
void CTexture::LoadBitmapInline(CArchive& archive) {
  SetBitmap(nullptr);
  if (!archive.ReadBool()) return;
  auto dib = std::make_unique<CDib>();
  dib->Serialize(archive);
  SetBitmap(dib.release());
}

// The old bitmap is let go first, so a read that throws leaves the texture without one.
void CTexture::LoadBitmapReference(CArchive& archive) {
  SetBitmap(nullptr);
  SetBitmap(archive.ReadObject<CDib>());
}

// The check

bool CTexture::HasValidDib() const { return !dib_ || (dib_->IsKindOf<CDib>() && dib_->IsValid()); }

// Goes from the worst to the mildest: an object of the wrong class is fatal and is found before
// IsValid() is asked of it. Having no bitmap is valid.
void CTexture::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  if (dib_ && !dib_->IsKindOf<CDib>()) return check.Fail(Validity::kFatal, "The DIB for %s is not valid\n", this);
  if (!HasValidDib()) return check.Fail(Validity::kInvalid, "The DIB for %s is not valid\n", this);
  // A lenient check ends here and leaves the scales alone.
  if (check.IsLenient()) return;
  // SetupTextureMatrix() divides by the scales, so zero, infinity and NaN are replaced by 1.
  if ((!std::isfinite(x_scale_) || x_scale_ == 0.0) && check.Repairs("The X scale for %s is not valid", this)) {
    NotifyChanged();
    x_scale_ = 1.0;
  }
  if ((!std::isfinite(y_scale_) || y_scale_ == 0.0) && check.Repairs("The Y scale for %s is not valid", this)) {
    NotifyChanged();
    y_scale_ = 1.0;
  }
}

// XML

bool CTexture::WriteXML(quillo::IXMLOutput& output) const {
  output.WriteStringLeaf("textureFilename", file_name_);
  output.WriteLeaf("xScale", x_scale_);
  output.WriteLeaf("yScale", y_scale_);
  output.WriteLeaf("avgColor", average_color_.GetWord());
  if (!dib_) return true;
  quillo_ustring name = utils::GetFileName(file_name_, /*with_extension=*/true);
  // The image gets a PNG name when the bitmap cannot be saved under its extension. The
  // textureFilename element above keeps the original name.
  if (!dib_->CanSaveAs(utils::GetFileExtension(name))) {
    name = utils::AddExtension(utils::RemoveExtension(name), "png");
  }
  quillo::DocumentPersister* persister = quillo::DocumentPersister::GetCurrent();
  const quillo_ustring folder = persister ? persister->GetReferencesFolder() : quillo_ustring();
  quillo::WriteImageList(output, kTextureXmlClass, dib_, utils::AppendPath(folder, name));
  return true;
}

// Reads on after a missing element, keeping what is there, and returns false if anything was
// missing, the image included. The read stands before `&& complete` so that it is not skipped
// after an earlier failure.
bool CTexture::ReadXML(quillo::IXMLInput& input) {
  bool complete = input.ReadStringLeaf("textureFilename", file_name_);
  complete = input.ReadLeaf("xScale", x_scale_) && complete;
  complete = input.ReadLeaf("yScale", y_scale_) && complete;
  uint32_t word = 0;
  if (input.ReadLeaf("avgColor", word)) {
    average_color_ = CColor(word);
  } else {
    complete = false;
  }
  if (CDib* dib = quillo::ReadImageList(input, kTextureXmlClass)) {
    SetDib(dib);
  } else {
    complete = false;
  }
  return complete;
}

// Images for drawing and writing

const imageutils::ImageRep* CTexture::PrepareImageForGL(int32_t opacity, bool resize,
                                                        std::unique_ptr<imageutils::ImageRep>& owned) const {
  // The result is either the bitmap's own image, with `owned` left null, or an adapted copy held
  // by `owned`. The caller must keep `owned` as long as it uses the result, and must not delete
  // the pointer.
  owned.reset();
  const imageutils::ImageRep* image = dib_ ? dib_->GetImageRep() : nullptr;
  if (!image) return nullptr;
  // A negative opacity asks for the texture's own.
  if (opacity < 0) opacity = opacity_;
  imageutils::ColorShift shift;
  if (colorize_color_.GetWord() != 0) {
    // The shift routine's answer tells nothing of success.
    static_cast<void>(ComputeColorShift(shift.hue, shift.saturation, shift.lightness, colorize_color_, colorize_mode_));
  }
  const bool resized = resize && NeedsTextureResize(*image);
  const bool unshifted = shift.hue == 0.0 && shift.saturation == 0.0 && shift.lightness == 0.0;
  // With nothing to change, the bitmap's image is handed out without copying. Images of one byte
  // per pixel never take this way, as they have to be expanded to colour channels.
  if (!resized && unshifted && opacity == 255 && image->GetBytesPerPixel() != 1) return image;
  auto copy = std::make_unique<imageutils::ImageRep>();
  if (resized) {
    int32_t width = image->GetWidth();
    int32_t height = image->GetHeight();
    RoundTextureSizeToPowerOfTwo(width, height);
    copy->CopyResampled(*image, width, height);
  } else {
    copy->CopyFrom(*image);
  }
  // An invalid copy, whether from resampling or copying, gives no image at all.
  if (!copy->IsValid()) return nullptr;
  if (copy->GetBytesPerPixel() == 1) {
    if (opacity != 255) {
      copy->EnsureRGBA();
    } else {
      copy->EnsureRGB();
    }
  }
  copy->ShiftHueSaturationLightness(shift.hue, shift.lightness, shift.saturation, colorize_mode_ != 0);
  if (copy->GetPixelType() != imageutils::PixelType::kRGBA) copy->EnsureRGBA();
  // Multiplies the alpha already in the picture, so its transparent parts stay so: at opacity 51
  // the factor is 0.2.
  copy->ApplyFilter(imageutils::ScaleAlpha(opacity / 255.0));
  owned = std::move(copy);
  return owned.get();
}

int32_t CTexture::CreateGLTexture(IDrawingHelper& helper, bool mipmaps, bool use_opacity, bool fade,
                                  double fade_factor) const {
  if (!dib_) return 0;
  int32_t opacity = 255;
  if (fade) {
    opacity = std::clamp(utils::ToInt32(opacity_ * fade_factor), 0, 255);
  } else if (use_opacity) {
    opacity = opacity_;
  }
  std::unique_ptr<imageutils::ImageRep> owned;
  const imageutils::ImageRep* image = PrepareImageForGL(opacity, /*resize=*/true, owned);
  if (!image) return 0;
  return helper.CreateTexture(*image, mipmaps, /*linear=*/true, /*repeat=*/true);
}

// Makes the texture anew even when one is held; BindGLTexture() makes one only when needed.
bool CTexture::LoadGLTexture(IDrawingHelper& helper, bool mipmaps, bool use_opacity, bool fade, double fade_factor) {
  if (!dib_) return false;
  // The new texture replaces the one held, which nothing could delete afterwards.
  ReleaseGLTexture(&helper);
  gl_texture_.Set(CreateGLTexture(helper, mipmaps, use_opacity, fade, fade_factor));
  return gl_texture_.GetId() != 0;
}

// The opacity and fade arguments matter only when the texture is made here. One already held is
// bound as it is, so a change of fade needs a release first.
void CTexture::BindGLTexture(IDrawingHelper& helper, bool mipmaps, bool use_opacity, bool fade, double fade_factor) {
  if (gl_texture_.IsStale()) ReleaseGLTexture(&helper);
  // When this fails the id stays 0, and the next call tries again.
  if (gl_texture_.GetId() == 0 && dib_)
    gl_texture_.Set(CreateGLTexture(helper, mipmaps, use_opacity, fade, fade_factor));
  helper.SetTexturing(true);
  helper.BindTexture(gl_texture_.GetId());
}

// Pushes the texture matrix, which EndTexturing() must pop.
void CTexture::SetupTextureMatrix(IDrawingHelper& helper, int32_t first, int32_t second) {
  helper.SetTextureEnv(first, second);
  helper.PushMatrix(IDrawingHelper::kTexture);
  // The scales are the size of one repeat, so their reciprocals turn lengths into texture
  // coordinates: with an x scale of 4, a length of 8 gives 2 repeats. The minus sign turns v over.
  const float u = 1.0f / static_cast<float>(x_scale_);
  const float v = -1.0f / static_cast<float>(y_scale_);
  helper.Scale(IDrawingHelper::kTexture, u, v, 1.0);
}

void CTexture::EndTexturing(IDrawingHelper& helper) {
  helper.SetTexturing(false);
  helper.ResetTextureEnv();
  helper.PopMatrix(IDrawingHelper::kTexture);
}

// Draws the given part of the picture, taken through the matrix, at the given size. The opacity is
// left out, while the colourizing is applied. Without an image the target stays untouched.
void CTexture::RenderRegion(imageutils::ImageRep& target, const geometry::CMatrix3d& matrix, double u_min, double v_min,
                            double u_max, double v_max, int32_t width, int32_t height) const {
  std::unique_ptr<imageutils::ImageRep> owned;
  const imageutils::ImageRep* source = PrepareImageForGL(255, /*resize=*/false, owned);
  if (!source) return;
  // The whole picture in place at its own size is the picture itself, which sampling would round off by a level.
  const bool whole_in_place = u_min == 0.0 && v_min == 0.0 && u_max == 1.0 && v_max == 1.0 && matrix.IsIdentity();
  if (whole_in_place && width == source->GetWidth() && height == source->GetHeight()) {
    target.CopyFrom(*source);
    return;
  }
  std::array<imageutils::WarpCorner, 4> corners;
  // The corners run from v_max to v_min, the target's top row first, and v is negated as in
  // SetupTextureMatrix(). The whole region under the identity gives (0, -1), (1, -1), (0, 0) and
  // (1, 0).
  const CPoint3d region[] = {{u_min, v_max, 1}, {u_max, v_max, 1}, {u_min, v_min, 1}, {u_max, v_min, 1}};
  for (size_t i = 0; i < corners.size(); ++i) {
    CPoint3d mapped;
    matrix.TransformRaw(region[i], mapped);
    // The third coordinate is passed on undivided, so that the warp can follow a perspective
    // matrix.
    corners[i] = {mapped.x, -mapped.y, mapped.z};
  }
  target.Create(width, height, source->GetPixelType());
  target.WarpFrom(*source, corners, /*bilinear=*/true, /*clamp=*/false);
}

CTexture::SaveResult CTexture::SaveImageFile(const quillo_ustring& path, const geometry::CMatrix3d* matrix,
                                             const CBoundingBox3d* uv_box, bool power_of_two) const {
  const geometry::CMatrix3d identity;
  const geometry::CMatrix3d& map = matrix ? *matrix : identity;
  double u_min = 0.0, v_min = 0.0, u_max = 1.0, v_max = 1.0;
  double width_fraction = 1.0, height_fraction = 1.0;
  // Measures how much of the picture the box covers once mapped, which sets the size of the file.
  // All four corners are mapped, because a rotation or perspective can make any of them the
  // outermost. The division by z is needed as TransformRaw() leaves it undone.
  if (uv_box) {
    CBoundingBox3d extent;
    for (const double u : {uv_box->x.min, uv_box->x.max}) {
      for (const double v : {uv_box->y.min, uv_box->y.max}) {
        CPoint3d mapped;
        map.TransformRaw(CPoint3d(u, v, 1), mapped);
        extent.Add(CPoint3d(mapped.x / mapped.z, mapped.y / mapped.z, 0));
      }
    }
    // Held between 0 and 1, so the file is never larger than the picture in either direction.
    width_fraction = std::min(1.0, std::max(0.0, extent.x.max - extent.x.min));
    height_fraction = std::min(1.0, std::max(0.0, extent.y.max - extent.y.min));
    u_min = uv_box->x.min;
    v_min = uv_box->y.min;
    u_max = uv_box->x.max;
    v_max = uv_box->y.max;
  }
  if (!dib_) return SaveResult::kFailed;
  if (!dib_->CanSaveAs(utils::GetFileExtension(path))) return SaveResult::kWrongType;
  const bool whole = !uv_box || (width_fraction == 1.0 && height_fraction == 1.0);
  // When nothing alters the picture, its encoded bytes are written as they are, without the loss
  // of encoding again. If that fails, the code below renders and encodes it instead.
  if (!power_of_two && colorize_color_.GetWord() == 0 && whole && (!matrix || matrix->IsIdentity()) &&
      dib_->GetEncodedImage() && dib_->GetEncodedImage()->SaveToFile(path)) {
    return SaveResult::kSaved;
  }
  const imageutils::ImageRep* image = dib_->GetImageRep();
  if (!image) return SaveResult::kFailed;
  // A box from 0.25 to 0.75 on a picture 640 pixels wide gives 0.5 * 640 = 320. A very narrow box
  // still gets one pixel.
  int32_t width = std::max(1, utils::ToInt32(std::round(width_fraction * image->GetWidth())));
  int32_t height = std::max(1, utils::ToInt32(std::round(height_fraction * image->GetHeight())));
  if (power_of_two) {
    // Rounds down, so 320 becomes 256. The minimum of 1 above keeps the result from being 0.
    width = static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(width)));
    height = static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(height)));
  }
  imageutils::ImageRep region;
  RenderRegion(region, map, u_min, v_min, u_max, v_max, width, height);
  // The bitmap's own quality is used when it is positive, and the default otherwise; power-of-two
  // images have a fixed one.
  int32_t quality = imageutils::kDefaultJpegQuality;
  if (power_of_two) {
    quality = kPowerOfTwoQuality;
  } else if (dib_->GetQuality() > 0) {
    quality = dib_->GetQuality();
  }
  if (!region.IsValid() || !region.SaveToFileWithQuality(path, quality)) return SaveResult::kFailed;
  return SaveResult::kSaved;
}
