#pragma once

#include <cstdint>
#include <memory>

#include "model/entity/entity.h"
#include "quillo/utils/color.h"
#include "quillo/utils/ustring.h"
#include "quillo/xml/xml_serializable_object.h"

namespace quillo::imageutils {
class ImageRep;
}  // namespace quillo::imageutils

/// Posted with a MaterialNotification by materials, their textures and the material manager.
inline constexpr char kMaterialNotification[] = "Material Notification";

enum class MaterialEvent : int32_t {
  kAdded = 0,
  kRemoved = 1,
  kChanged = 2,
  kCurrentSet = 3,
  kSwapped = 4,
  kUseCountChanged = 6,
  kManagerReset = 9,
};

struct MaterialNotification {
  MaterialEvent kind;
  /// May be null.
  CMaterial* material;
  /// Always empty.
  quillo_ustring text;
};

/// How a material paints.
enum class MaterialType : int32_t {
  kColor = 0,
  kTexture = 1,
  /// The texture shifted to the material's colour.
  kColorizedTexture = 2,
};

/// How a colourised texture takes the colour: 0 shifts its hue to the colour's, 1 relative to the texture's own.
enum class ColorizeType : int32_t { kAbsolute = 0, kRelative = 1 };

/// A named colour, perhaps with a texture and a transparency. Its manager is its parent and keeps the names unique;
/// drawing elements and face sides count their uses of it, so that the unused ones can be purged. Every setter
/// announces its change and posts "Material Notification" of kind kChanged, unless the bullet says otherwise.
class CMaterial : public CEntity, public quillo::IXMLSerializableObject {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// Named "<auto>", of colour 0 and transparency 0.5 unused.
  CMaterial();
  /// An undo snapshot, which shares the texture.
  CMaterial(const CMaterial& other);
  CMaterial& operator=(const CMaterial&) = delete;
  /// Leaves the texture alone: only Erase() ends it.
  ~CMaterial() override;

  /// Erases the texture first.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override;
  /// Colourises the texture again when something that shows has changed, then posts kSwapped.
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kMaterial; }

  /// Binds the texture, unless the view asks for plain colours, or else makes the colour the view's.
  virtual void ApplyToView(ITavikView& view);
  /// Sets the texture matrix up for a textured material. 0 when the texture has no usable image; else what the
  /// texture answers, or the type when there is nothing to set up.
  virtual int32_t BeginTexturing(IDrawingHelper& helper, int32_t first, int32_t second);
  virtual void EndTexturing(IDrawingHelper& helper);

  // Setters

  void SetName(const quillo_ustring& name);
  void SetColor(CColor color);
  /// A change of less than 0.001 is none.
  void SetTransparency(double transparency);
  void SetUseTransparency(bool use);
  void SetColorizeType(ColorizeType type);
  /// kColor erases the texture; the others colourise it anew.
  void SetMaterialType(MaterialType type);
  /// Erases the former texture, and becomes the parent of the new one, which may be null.
  void SetTexture(CTexture* texture);
  /// Gives the texture up without erasing it, for another material to take, and paints with the colour alone.
  void LetGoOfTexture();
  /// These two post nothing.
  void SetInternal(bool internal);
  void SetSecondName(const quillo_ustring& name);
  /// Both announce the change even when the count stays; ReleaseUse() never goes below 0.
  void AddUse(bool notify);
  void ReleaseUse(bool notify);
  /// Announces the change and sets the count to 0; posts nothing.
  void ResetUseCount();

  // Queries

  const quillo_ustring& GetName() const { return name_; }
  const quillo_ustring& GetDisplayName() const { return name_; }
  CColor GetColor() const { return color_; }
  /// The texture's average colour for a textured material whose image can be decoded, else the colour.
  CColor GetDisplayColor() const;
  double GetTransparency() const { return transparency_; }
  bool GetUseTransparency() const { return use_transparency_; }
  /// 1 - transparency while the transparency applies, else 1.
  double GetOpacity() const { return use_transparency_ ? 1.0 - transparency_ : 1.0; }
  /// Below 1 it also makes the transparency apply.
  void SetOpacity(double opacity);
  MaterialType GetMaterialType() const { return type_; }
  ColorizeType GetColorizeType() const { return colorize_type_; }
  const quillo_ustring& GetSecondName() const { return second_name_; }
  int32_t GetUseCount() const { return use_count_; }
  /// May be null.
  CTexture* GetTexture() const { return texture_; }
  /// The texture's bitmap, or null.
  CDib* GetTextureDib() const;
  /// Its decoded image, or null.
  quillo::imageutils::ImageRep* GetTextureImage() const;

  bool UsesColorOnly() const;
  /// Textured, with an image that can be decoded.
  bool HasTexture() const;
  /// Null asks whether there is no texture.
  bool HasThisTexture(const CDib* dib) const;
  bool IsTextureOpaque() const;
  bool HasTranslucentTexture() const;
  bool IsTransparent() const;
  bool HasOpaqueParts() const;
  bool HasFullyTransparentParts() const;
  bool HasTranslucentParts() const;
  bool IsInternal() const { return internal_; }
  /// Internal, and held by its manager when that is its parent.
  bool IsInternalInManager() const;
  /// The name begins with "*".
  bool IsNameInternal() const;
  /// Whether the check finds no fault in it that it cannot mend: a name, a type and a colorize type of those it
  /// knows, and a texture with a valid bitmap, if any. A face's check fails a face whose back an unsound material
  /// paints, so that no load keeps the face.
  bool IsSound() const;
  /// The shift that colourises the texture; false unless the material is kColorizedTexture with a texture.
  bool ComputeColorShift(double& hue, double& saturation, double& lightness, bool& shift_hue) const;
  /// Would paint the same: names equal but for letter case and trailing digits (unless both begin with "*"), and
  /// every setting, texture included.
  bool IsEquivalent(const CMaterial& other) const;

  // Copies and images

  /// Copies all but the use count, with a deep copy of the texture and the attributes.
  void CopyFrom(const CMaterial& other);
  /// False when the file cannot be read.
  bool SetTextureFromFile(const quillo_ustring& path, double x_scale, double y_scale);
  /// Takes the image, shared with the model when it holds an equal one, and keeps the proportions of a former
  /// texture. False without a model or a decodable image.
  bool ImportTexture(const quillo_ustring& path);
  /// Lets the texture go of a bitmap that holds no bytes.
  void DropEmptyTextureImage();
  /// Deletes the texture, and with `with_attributes` the attributes too.
  void DeleteOwned(bool with_attributes);

  /// The current material of the current model's manager; null without either.
  static CMaterial* GetCurrentMaterial(bool add);
  /// Posts "Material Notification" of the kind, unless the material is null.
  static void PostNotification(CMaterial* material, MaterialEvent kind);

  // The XML element "material"

  const quillo::XmlClassInfo& GetXMLClass() const override;
  bool WriteXML(quillo::IXMLOutput& output) const override;
  bool ReadXML(quillo::IXMLInput& input) override;
  bool WritesFullElement(const quillo_ustring& /*context*/) const override { return true; }

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  bool HasValidName() const;
  bool HasValidType() const;
  bool HasValidColorizeType() const;
  void UpdateTextureColorization();
  /// Tells the manager that is the parent, which keeps an index of its materials' names.
  void AnnounceRename(const quillo_ustring& old_name);
  double GetEffectiveTransparency() const { return use_transparency_ ? transparency_ : 0.0; }
  /// The mode that the texture's colour shift takes: 1 - colorize type.
  int32_t GetTextureColorMode() const;
  void AdoptTexture(CTexture* texture);
  void EraseTexture();
  void RemoveAllAttributes();
  void LoadRecord(CArchive& archive, CTexture*& made);
  /// `made` is the texture that the record needed and this material made.
  void LoadTexture(CArchive& archive, int32_t schema, CTexture*& made);

  quillo_ustring name_ = "<auto>";
  CTexture* texture_ = nullptr;
  CColor color_;
  bool use_transparency_ = false;
  double transparency_ = 0.5;
  bool internal_ = false;
  quillo_ustring second_name_;
  MaterialType type_ = MaterialType::kColor;
  ColorizeType colorize_type_ = ColorizeType::kAbsolute;
  int32_t use_count_ = 0;
};
