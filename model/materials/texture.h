#pragma once

#include <cstdint>
#include <memory>

#include "model/entity/entity.h"
#include "model/materials/texture_upload.h"
#include "quillo/utils/color.h"
#include "quillo/utils/ustring.h"
#include "quillo/xml/xml_serializable_object.h"

namespace quillo::geometry {
class CMatrix3d;
}  // namespace quillo::geometry

namespace quillo::imageutils {
class ImageRep;
}  // namespace quillo::imageutils

enum class MaterialEvent : int32_t;

/// The image of a material, which is its parent: a shared bitmap, the name of the file it came from, the size of one
/// repetition in model units, and an average colour that stands for it where one colour is needed.
class CTexture : public CEntity, public quillo::IXMLSerializableObject {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// Without a bitmap; each repetition is 1/12 wide and high.
  CTexture();
  /// Takes a reference to the bitmap, which may be null, and its average colour.
  CTexture(const quillo_ustring& file_name, CDib* dib, double x_scale, double y_scale);
  /// An undo snapshot: the entity part, the file name, the scales and the average colour, but no bitmap.
  CTexture(const CTexture& other);
  CTexture& operator=(const CTexture&) = delete;
  /// Drops the reference to the bitmap.
  ~CTexture() override;

  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override;
  /// The bitmap and the colourisation are no part of the snapshot.
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kTexture; }

  /// These two post a change of the parent material.
  virtual void SetXScale(double scale);
  virtual double GetXScale() const { return x_scale_; }
  virtual void SetYScale(double scale);
  virtual double GetYScale() const { return y_scale_; }
  /// Moves the reference; the average colour stays as it was.
  virtual void SetDib(CDib* dib);
  virtual const CDib* GetDibConst() const { return dib_; }
  virtual CDib* GetDib() const { return dib_; }
  virtual const quillo_ustring& GetFileName() const { return file_name_; }
  /// A name that differs in letter case alone changes nothing.
  virtual void SetFileName(const quillo_ustring& name);
  virtual CColor GetAverageColor() const { return average_color_; }
  virtual void SetAverageColor(CColor color);
  /// 0 without a bitmap.
  virtual int32_t GetPixelWidth() const;
  virtual int32_t GetPixelHeight() const;
  /// How the texture is drawn: shifted to the colour (none for 0) by the mode, and faded by the transparency. The
  /// average colour becomes the colour, or without one the bitmap's own. Records nothing.
  virtual void Colorize(CColor color, int32_t mode, double transparency);
  /// Makes the texture opaque again, leaving the colourisation and the average colour.
  void ClearFading();
  /// The shift from the bitmap's average colour to the target; false without a bitmap, else what the shift gives.
  virtual bool ComputeColorShift(double& hue, double& saturation, double& lightness, CColor target, int32_t mode) const;
  /// Without a helper the GL texture is only marked stale, to be deleted at the next chance.
  virtual void ReleaseGLTexture(IDrawingHelper* helper);
  /// Binds the GL texture, made first when there is none; the id 0 when none can be made. The opacity applies with
  /// `use_opacity`, or times the fade factor with `fade`.
  virtual void BindGLTexture(IDrawingHelper& helper, bool mipmaps, bool use_opacity, bool fade, double fade_factor);
  /// Pushes the texture matrix, scaled so that one repetition spans the scales.
  virtual void SetupTextureMatrix(IDrawingHelper& helper, int32_t first, int32_t second);
  virtual void EndTexturing(IDrawingHelper& helper);

  // The XML element "texture"

  const quillo::XmlClassInfo& GetXMLClass() const override;
  bool WriteXML(quillo::IXMLOutput& output) const override;
  /// False when a value or the image was missing; what was read stays.
  bool ReadXML(quillo::IXMLInput& input) override;
  bool WritesFullElement(const quillo_ustring& /*context*/) const override { return true; }

  /// Makes this a copy of the other, sharing an equal bitmap of the texture's model when there is one. A texture of no
  /// model goes by the current model; without either it is left without a bitmap.
  void CopyFrom(const CTexture& other);
  /// Same file name, size, scales and average colour, and equal pixels where both are decoded.
  bool IsEqual(const CTexture& other) const;
  /// Whether its bitmap, if any, passes the check: the fault of a texture that the check cannot mend.
  bool HasValidDib() const;
  /// Posts "Material Notification" with the parent material, if there is one.
  void PostMaterialNotification(MaterialEvent kind) const;
  /// Lets go of a bitmap that holds no bytes.
  void DropEmptyImage();

  enum class SaveResult : int32_t { kSaved = 0, kWrongType = 1, kFailed = 2 };

  /// Writes the image, or with a matrix and a box of texture coordinates the part that they cut out. With
  /// `power_of_two` the sides are rounded down to powers of two.
  SaveResult SaveImageFile(const quillo_ustring& path, const geometry::CMatrix3d* matrix, const CBoundingBox3d* uv_box,
                           bool power_of_two) const;
  /// Makes the GL texture now. False without a bitmap, or when none was made.
  bool LoadGLTexture(IDrawingHelper& helper, bool mipmaps, bool use_opacity, bool fade, double fade_factor);
  /// The image to hand to the graphics library: colourised, faded by the opacity (-1 for the texture's own) and, when
  /// allowed, resized to the texture limits. The decoded image itself when nothing changes it; else a copy in `owned`.
  const quillo::imageutils::ImageRep* PrepareImageForGL(int32_t opacity, bool resize,
                                                        std::unique_ptr<quillo::imageutils::ImageRep>& owned) const;

  /// The name itself for JPEG, TIFF and PNG; for any other type the name with the extension png.
  static quillo_ustring MakeWritableFileName(const quillo_ustring& name);

  // Drawing state

  CColor GetColorizeColor() const { return colorize_color_; }
  int32_t GetColorizeMode() const { return colorize_mode_; }
  /// 255 is opaque.
  uint8_t GetOpacity() const { return opacity_; }
  int32_t GetGLTextureId() const { return gl_texture_.GetId(); }
  bool IsGLTextureStale() const { return gl_texture_.IsStale(); }

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  void SetBitmap(CDib* dib);
  void LoadBitmapInline(CArchive& archive);
  void LoadBitmapReference(CArchive& archive);
  int32_t CreateGLTexture(IDrawingHelper& helper, bool mipmaps, bool use_opacity, bool fade, double fade_factor) const;
  /// Fills the target with the drawing image over the region of texture coordinates as the matrix maps it. The whole
  /// picture unmapped at its own size is copied pixel for pixel.
  void RenderRegion(quillo::imageutils::ImageRep& target, const geometry::CMatrix3d& matrix, double u_min, double v_min,
                    double u_max, double v_max, int32_t width, int32_t height) const;

  GLTextureSlot gl_texture_;
  CColor colorize_color_;
  uint8_t colorize_mode_ = 1;
  uint8_t opacity_ = 255;
  quillo_ustring file_name_;
  CDib* dib_ = nullptr;
  double x_scale_ = 1.0 / 12.0;
  double y_scale_ = 1.0 / 12.0;
  CColor average_color_;
};
