#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/base_types.h"
#include "quillo/xml/xml_serializable_object.h"

namespace quillo {

/// The strokes with which a style draws its edges: for each of several lengths in pixels, a few prototype images, which
/// become graphics textures for drawing. Images are held with an alpha channel; files keep them as opaque grey images
/// of 255 minus the alpha. The set owns its images and keeps its own copy of each one it reads.
class NPREdge : public XMLSerializableObjectBase {
 public:
  /// The pixel length against which the dropout and fade lengths are measured.
  static constexpr double kReferencePixels = 2200.0;
  /// The preview shows a prototype of the length nearest to this.
  static constexpr int32_t kPreviewLength = 256;

  NPREdge() = default;
  /// The settings and deep copies of the images; no preview and no textures.
  NPREdge(const NPREdge& other);
  NPREdge& operator=(const NPREdge&) = delete;
  ~NPREdge() override;

  int32_t GetWidth() const { return width_; }
  void SetWidth(int32_t width) { width_ = width; }
  const std::vector<int32_t>& GetLengths() const { return lengths_; }
  void SetLengths(std::vector<int32_t> lengths) { lengths_ = std::move(lengths); }
  int32_t GetLengthCount() const { return static_cast<int32_t>(lengths_.size()); }
  int32_t GetPrototypeCount() const { return num_protos_; }
  void SetPrototypeCount(int32_t count) { num_protos_ = count; }
  bool GetUseHalo() const { return use_halo_; }
  void SetUseHalo(bool on) { use_halo_ = on; }
  int32_t GetHaloLength() const { return halo_length_; }
  void SetHaloLength(int32_t length) { halo_length_ = length; }

  /// The shortest stroke drawn, as a fraction of kReferencePixels; accepted from 0 to 1.
  double GetDropoutLength() const { return dropout_length_; }
  bool SetDropoutLength(double length);
  /// The fade length divided by the dropout length; accepted from 1 on.
  double GetFadeFactor() const { return fade_factor_; }
  bool SetFadeFactor(double factor);
  /// The fade length as a fraction of kReferencePixels.
  bool SetFadeLength(double length);
  bool SetMinLengthPixels(int32_t pixels);
  bool SetFadeLengthPixels(int32_t pixels);

  // Images

  /// Lengths × prototypes: the count that a complete set holds. A damaged set may name more than it holds.
  int32_t GetImageCount() const;
  /// The images held, which a set read from a damaged file may have too few of.
  int32_t GetHeldImageCount() const { return static_cast<int32_t>(images_.size()); }
  /// Prototype j of length i is at i × prototypes + j. Null outside the list.
  CDib* GetImage(int32_t index) const;
  /// Takes ownership, after ReleaseImages(). Gives the count.
  int32_t SetImages(std::vector<std::unique_ptr<CDib>> images);
  /// Deletes the images, the textures (through the current drawing helper) and the preview.
  void ReleaseImages();
  /// Prototype 0 of the length nearest to kPreviewLength, in its file form; made once. Null without that image.
  CDib* GetPreviewImage();

  // Textures

  /// One texture for each image, unless they exist. An image that is missing gets the texture 0.
  void CreateTextures(IDrawingHelper& helper);
  /// Through the current drawing helper when none is given.
  void DeleteTextures(IDrawingHelper* helper);
  bool HasTextures() const { return !textures_.empty(); }
  /// The texture of that prototype (modulo the count) of the length nearest to the given one; 0 without textures.
  int32_t SelectStrokeTexture(double length, int32_t index) const;

  /// The settings and lengths; the images are not compared.
  bool Equals(const NPREdge& other) const;

  // The model file, inside a style's record

  void Store(CArchive& archive) const;
  void Load(CArchive& archive);

  // The XML element "nprEdge"

  static const XmlClassInfo& GetClassInfo();
  const XmlClassInfo& GetXMLClass() const override { return GetClassInfo(); }
  bool WriteXML(IXMLOutput& output) const override;
  /// False for a missing width, prototype count, lengths or image; what was read stays.
  bool ReadXML(IXMLInput& input) override;

 private:
  /// The index of the stored length nearest to the given one, the first on ties; -1 without lengths.
  int32_t FindNearestLength(double length) const;

  int32_t width_ = 16;
  std::vector<int32_t> lengths_;
  int32_t num_protos_ = 0;
  std::vector<std::unique_ptr<CDib>> images_;
  std::unique_ptr<CDib> preview_;
  bool use_halo_ = true;
  int32_t halo_length_ = 6;
  double dropout_length_ = 0.01;
  double fade_factor_ = 1.5;
  std::vector<int32_t> textures_;
};

}  // namespace quillo
