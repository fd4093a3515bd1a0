/*
 * Implements a model's material: its name, colour, texture and transparency, with drawing,
 * comparison, copying, checking and storage. The setters that change its look return early when
 * nothing changes, call NotifyChanged before touching the field, bring the texture's colouring up
 * to date and then post a notification. The material is its texture's parent and erases the
 * texture when it is replaced. Name changes are passed on to a parent CMaterialManager. The
 * archive and XML readers fill the fields in a fixed order and then colour the texture from the
 * finished values.
 */
#include "model/materials/material.h"

#include <cmath>

#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/entity/attribute_container.h"
#include "model/entity/attribute_dictionaries_xml.h"
#include "model/entity/validity_check.h"
#include "model/materials/dib.h"
#include "model/materials/material_manager.h"
#include "model/materials/texture.h"
#include "model/scenes/rendering_options.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/utils/notification_center.h"
#include "quillo/utils/to_integer.h"
#include "quillo/xml/xml_class_info.h"
#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_output.h"

namespace {

// Transparencies closer together than this count as equal, and values this close to 0 or 1 count
// as none or full in the tests below.
constexpr double kTransparencyTolerance = 0.001;
// Given on loading to a material whose colour word is 0, because ApplyToView sets no colour for
// such a word.
constexpr CColor kLoadedColorForNone(64, 64, 64, 255);
constexpr std::u16string_view kDigits = u"0123456789";

// The schemas at which the record gained its fields.
constexpr int32_t kSchemaWithUseCount = 2;
// Older records hold a flag here and, when it is set, an integer. Both must be read to reach the
// fields behind them, though the integer is dropped.
constexpr int32_t kSchemaWithoutSkippedValue = 3;
// From this schema on the texture's record stands inside the material's. Before it, the texture is
// a separate archive object that several materials can refer to.
constexpr int32_t kSchemaWithInlineTexture = 4;
// The use count is read only from schemas 2 to 4; Store does not write it.
constexpr int32_t kLastSchemaWithUseCount = 4;
constexpr int32_t kSchemaWithInternalFlag = 6;
constexpr int32_t kSchemaWithColor = 7;
constexpr int32_t kSchemaWithSecondName = 8;
constexpr int32_t kSchemaWithType = 9;
constexpr int32_t kSchemaWithColorizeType = 10;
constexpr int32_t kSchemaWithTransparency = 11;
constexpr int32_t kSchemaWithTransparencyFlag = 12;

bool IsTextured(MaterialType type) { return type == MaterialType::kTexture || type == MaterialType::kColorizedTexture; }

// "Brick12" and "Brick3" both give "Brick"; a name made of digits alone gives an empty one.
quillo_ustring WithoutTrailingDigits(const quillo_ustring& name) {
  quillo_ustring base = name;
  base.TrimRight(kDigits);
  return base;
}

std::unique_ptr<quillo::IXMLSerializableObject> CreateXmlMaterial() {
  auto* material = new CMaterial;
  return std::unique_ptr<quillo::IXMLSerializableObject>(material);
}

const quillo::XmlClassInfo kMaterialXmlClass("CMaterial", "material",
                                             quillo::NamespaceUri(quillo::XmlNamespace::kMaterial), 0, 0,
                                             CreateXmlMaterial);

}  // namespace

// The number matches the newest field, the transparency flag. A field added to Store needs a
// higher number and a matching test in LoadRecord, or older records would be read out of step.
constinit const CRuntimeClass CMaterial::kClass =
    CRuntimeClass::Persistent<CMaterial, CEntity>("CMaterial", ClassSchemas::Always(12));

CMaterial::CMaterial() = default;

// The copy points at the same CTexture, and the texture's parent stays as it was. Clone hands out
// such a copy; CopyFrom makes a material with a texture of its own.
CMaterial::CMaterial(const CMaterial& other)
    : CEntity(other),
      IXMLSerializableObject(other),
      name_(other.name_),
      texture_(other.texture_),
      color_(other.color_),
      use_transparency_(other.use_transparency_),
      transparency_(other.transparency_),
      internal_(other.internal_),
      second_name_(other.second_name_),
      type_(other.type_),
      colorize_type_(other.colorize_type_),
      use_count_(other.use_count_) {}

CMaterial::~CMaterial() = default;

void CMaterial::Erase() {
  if (texture_) texture_->Erase();
  CEntity::Erase();
}

std::unique_ptr<CEntity> CMaterial::Clone() const { return std::make_unique<CMaterial>(*this); }

void CMaterial::Swap(CEntity& other) {
  CEntity::Swap(other);
  auto& material = static_cast<CMaterial&>(other);
  // Transparencies of 0.5 and 0.5005 do not count as a different look, yet the values are still
  // exchanged below.
  const bool shows_differently = texture_ != material.texture_ || color_ != material.color_ ||
                                 second_name_.CompareNoCase(material.second_name_.View()) != 0 ||
                                 type_ != material.type_ || colorize_type_ != material.colorize_type_ ||
                                 std::abs(transparency_ - material.transparency_) >= kTransparencyTolerance ||
                                 use_transparency_ != material.use_transparency_;
  std::swap(name_, material.name_);
  // After the exchange each material's old name is the other's present one, so each announces its
  // rename with the other's name.
  if (name_ != material.name_) {
    AnnounceRename(material.name_);
    material.AnnounceRename(name_);
  }
  std::swap(texture_, material.texture_);
  std::swap(internal_, material.internal_);
  std::swap(color_, material.color_);
  std::swap(second_name_, material.second_name_);
  std::swap(type_, material.type_);
  std::swap(colorize_type_, material.colorize_type_);
  std::swap(transparency_, material.transparency_);
  std::swap(use_transparency_, material.use_transparency_);
  std::swap(use_count_, material.use_count_);
  // Only this material's texture is coloured again; the other one's is left as it is. Equal looks
  // spare the work.
  if (texture_ && shows_differently) {
    const CColor color = type_ == MaterialType::kColorizedTexture ? color_ : CColor();
    texture_->Colorize(color, GetTextureColorMode(), GetEffectiveTransparency());
  }
  PostNotification(this, MaterialEvent::kSwapped);
}

// Setters

void CMaterial::SetName(const quillo_ustring& name) {
  if (name_ == name) return;
  // NotifyChanged runs while the old value is still in place, so a snapshot taken there shows the
  // state before the change. The other setters keep the same order.
  NotifyChanged();
  const quillo_ustring old_name = std::exchange(name_, name);
  AnnounceRename(old_name);
  PostNotification(this, MaterialEvent::kChanged);
}

void CMaterial::SetColor(CColor color) {
  if (color_.GetWord() == color.GetWord()) return;
  NotifyChanged();
  color_ = color;
  UpdateTextureColorization();
  PostNotification(this, MaterialEvent::kChanged);
}

void CMaterial::SetTransparency(double transparency) {
  // The comparison is with the stored value: from 0.5, a call with 0.5005 changes nothing, while
  // 0.502 is taken.
  if (std::abs(transparency - transparency_) < kTransparencyTolerance) return;
  NotifyChanged();
  transparency_ = transparency;
  UpdateTextureColorization();
  PostNotification(this, MaterialEvent::kChanged);
}

void CMaterial::SetUseTransparency(bool use) {
  if (use_transparency_ == use) return;
  NotifyChanged();
  use_transparency_ = use;
  UpdateTextureColorization();
  PostNotification(this, MaterialEvent::kChanged);
}

// An opacity of 0.25 gives a transparency of 0.75 and switches its use on. An opacity of 1 gives 0
// and leaves the switch as it was. Each setter posts its own notification when it changes
// something.
void CMaterial::SetOpacity(double opacity) {
  SetTransparency(1.0 - opacity);
  if (opacity < 1.0) SetUseTransparency(true);
}

void CMaterial::SetColorizeType(ColorizeType type) {
  if (colorize_type_ == type) return;
  NotifyChanged();
  colorize_type_ = type;
  UpdateTextureColorization();
  PostNotification(this, MaterialEvent::kChanged);
}

void CMaterial::SetMaterialType(MaterialType type) {
  if (type_ == type) return;
  NotifyChanged();
  type_ = type;
  if (texture_) {
    if (type == MaterialType::kColor) {
      // Erased, not deleted: an undo snapshot may share the texture.
      EraseTexture();
    } else {
      // Colorize is called even for a plain texture, where UpdateTextureColorization might only
      // clear the fading: the image may still carry the tint of the former type.
      const CColor color = type == MaterialType::kColorizedTexture ? color_ : CColor();
      texture_->Colorize(color, GetTextureColorMode(), GetEffectiveTransparency());
    }
  }
  PostNotification(this, MaterialEvent::kChanged);
}

void CMaterial::SetTexture(CTexture* texture) {
  // Without this test, setting the present texture again would erase it and then adopt the erased
  // object. Null is accepted and leaves the material without a texture; the type does not change
  // here.
  if (texture == texture_) return;
  NotifyChanged();
  EraseTexture();
  AdoptTexture(texture);
  UpdateTextureColorization();
  PostNotification(this, MaterialEvent::kChanged);
}

// The old pointer is overwritten without being erased, so callers must have cleared it first.
void CMaterial::AdoptTexture(CTexture* texture) {
  texture_ = texture;
  if (texture_) SetParent(texture_, this);
}

void CMaterial::EraseTexture() {
  // The field is emptied before the erasure starts, so code reached from Erase no longer finds the
  // texture on this material.
  if (CTexture* texture = std::exchange(texture_, nullptr)) texture->Erase();
}

void CMaterial::SetInternal(bool internal) { SetField(internal_, internal); }

void CMaterial::SetSecondName(const quillo_ustring& name) {
  // A change of case alone is ignored, so the old spelling stays. No notification is posted for
  // this name.
  if (second_name_.CompareNoCase(name.View()) == 0) return;
  NotifyChanged();
  second_name_ = name;
}

void CMaterial::AddUse(bool notify) {
  NotifyChanged();
  ++use_count_;
  if (notify) PostNotification(this, MaterialEvent::kUseCountChanged);
}

void CMaterial::ReleaseUse(bool notify) {
  NotifyChanged();
  // A release without a matching use leaves the count at 0 instead of making it negative.
  if (use_count_ > 0) --use_count_;
  if (notify) PostNotification(this, MaterialEvent::kUseCountChanged);
}

void CMaterial::ResetUseCount() {
  NotifyChanged();
  use_count_ = 0;
}

// The number form of the colorize type that the texture's Colorize and ComputeColorShift take.
int32_t CMaterial::GetTextureColorMode() const { return colorize_type_ == ColorizeType::kAbsolute ? 1 : 0; }

// Brings the texture's image into line with the material. A colourised material passes its own
// colour; a plain texture with transparency in use passes a default colour, so only the
// transparency matters. Call it after the fields are set, since it reads them all.
void CMaterial::UpdateTextureColorization() {
  if (!texture_) return;
  if (type_ != MaterialType::kColorizedTexture && !use_transparency_) {
    // The texture may still be faded from when the transparency applied.
    texture_->ClearFading();
    return;
  }
  const CColor color = type_ == MaterialType::kColorizedTexture ? color_ : CColor();
  texture_->Colorize(color, GetTextureColorMode(), GetEffectiveTransparency());
}

// Drawing

void CMaterial::ApplyToView(ITavikView& view) {
  // A material with a usable texture binds it and sets no colour. A view that declines textures
  // gets the plain colour instead.
  if (HasTexture() && !view.DeclinesTextures()) {
    // These values hold for a view without a model. A model without rendering options changes only
    // the mipmap setting.
    bool mipmaps = true, use_opacity = true, fade = false;
    double fade_factor = 1.0;
    if (const CBrixelonModel* model = view.GetModel()) {
      mipmaps = model->IsMipmapping();
      if (const CRenderingOptions* options = model->GetRenderingOptions()) {
        fade = options->GetModelTransparency();
        use_opacity = options->GetMaterialTransparency();
        fade_factor = options->GetTextureFade();
      }
    }
    if (IDrawingHelper* helper = view.GetDrawingHelper()) {
      texture_->BindGLTexture(*helper, mipmaps, use_opacity, fade, fade_factor);
    }
    return;
  }
  // A colour word of 0 means that no colour is given, and the view keeps the one it has.
  if (color_.GetWord() == 0) return;
  CColor color = color_;
  if (use_transparency_) color.SetAlpha(transparency_);
  view.SetColor(color);
}

// Gives 1 once the texture matrix is set up, and 0 when the texture has no image. With an
// untextured type or no texture at all, the result is the type's own number.
int32_t CMaterial::BeginTexturing(IDrawingHelper& helper, int32_t first, int32_t second) {
  if (!IsTextured(type_) || !texture_) return static_cast<int32_t>(type_);
  if (!GetTextureImage()) return 0;
  texture_->SetupTextureMatrix(helper, first, second);
  return 1;
}

void CMaterial::EndTexturing(IDrawingHelper& helper) {
  // The same conditions as in BeginTexturing, so only a texture that was set up is ended. Type,
  // texture and image must therefore not change between the two calls.
  if (IsTextured(type_) && texture_ && GetTextureImage()) texture_->EndTexturing(helper);
}

// Queries

CDib* CMaterial::GetTextureDib() const { return texture_ ? texture_->GetDib() : nullptr; }

// Null when any link is missing: the texture, its bitmap, or the bitmap's image.
imageutils::ImageRep* CMaterial::GetTextureImage() const {
  const CDib* dib = GetTextureDib();
  return dib ? dib->GetImageRep() : nullptr;
}

CColor CMaterial::GetDisplayColor() const {
  if (IsTextured(type_) && GetTextureImage()) return texture_->GetAverageColor();
  return color_;
}

// This asks for a bitmap, whereas HasTexture also asks for its image. For a textured type whose
// bitmap has no image, both are false.
bool CMaterial::UsesColorOnly() const { return !IsTextured(type_) || !GetTextureDib(); }

bool CMaterial::HasTexture() const { return IsTextured(type_) && GetTextureImage(); }

bool CMaterial::HasThisTexture(const CDib* dib) const {
  // Null therefore matches a material without a texture as well as a texture without a bitmap.
  if (!texture_) return dib == nullptr;
  return texture_->GetDib() == dib;
}

// A missing bitmap counts as opaque. The material's type and its own transparency play no part, so
// this is the exact opposite of HasTranslucentTexture.
bool CMaterial::IsTextureOpaque() const {
  const CDib* dib = GetTextureDib();
  return !dib || dib->IsOpaque();
}

bool CMaterial::HasTranslucentTexture() const {
  const CDib* dib = GetTextureDib();
  return dib && !dib->IsOpaque();
}

bool CMaterial::IsTransparent() const {
  // The transparency counts only while its use is switched on, and from 0.001 upwards: 0.0005 is
  // still not transparent. The alpha of the colour is not looked at.
  return HasTranslucentTexture() || (use_transparency_ && transparency_ >= kTransparencyTolerance);
}

bool CMaterial::HasOpaqueParts() const {
  // A transparency in use applies to the whole surface, so not even opaque pixels of the bitmap
  // stay opaque.
  if (use_transparency_ && std::abs(transparency_) > kTransparencyTolerance) return false;
  if (const CDib* dib = GetTextureDib()) return dib->HasOpaquePixels();
  return color_.GetAlphaByte() == 255;
}

bool CMaterial::HasFullyTransparentParts() const {
  // A value such as 0.9995 counts as fully transparent, whatever the bitmap holds.
  if (use_transparency_ && std::abs(transparency_ - 1.0) <= kTransparencyTolerance) return true;
  if (const CDib* dib = GetTextureDib()) return dib->HasTransparentPixels();
  return color_.GetAlphaByte() == 0;
}

bool CMaterial::HasTranslucentParts() const {
  if (use_transparency_ && std::abs(transparency_ - 1.0) <= kTransparencyTolerance) return false;
  if (const CDib* dib = GetTextureDib()) return dib->HasTranslucentPixels();
  return color_.GetAlphaByte() != 0;
}

// The flag alone decides while the parent is not a material manager. Under a manager, the material
// must also be among those it contains.
bool CMaterial::IsInternalInManager() const {
  if (!internal_) return false;
  const auto* manager = DynamicDownCast<CMaterialManager>(GetParent());
  return !manager || manager->Contains(this);
}

// Callers change name_ first, so the manager finds the new name in the material and receives the
// old one beside it. Without a manager as parent nothing happens.
void CMaterial::AnnounceRename(const quillo_ustring& old_name) {
  if (auto* manager = DynamicDownCast<CMaterialManager>(GetParent())) manager->OnMaterialRenamed(*this, old_name);
}

bool CMaterial::IsNameInternal() const { return name_.View().starts_with(u'*'); }

bool CMaterial::ComputeColorShift(double& hue, double& saturation, double& lightness, bool& shift_hue) const {
  // On this early exit none of the output arguments is written.
  if (type_ != MaterialType::kColorizedTexture || !texture_) return false;
  shift_hue = colorize_type_ == ColorizeType::kAbsolute;
  return texture_->ComputeColorShift(hue, saturation, lightness, color_, GetTextureColorMode());
}

bool CMaterial::IsEquivalent(const CMaterial& other) const {
  // Case and trailing digits do not matter, so "Brick1" matches "brick27". Two names that start
  // with an asterisk match whatever follows it.
  if (!(IsNameInternal() && other.IsNameInternal()) &&
      WithoutTrailingDigits(name_).CompareNoCase(WithoutTrailingDigits(other.name_).View()) != 0) {
    return false;
  }
  // Transparency is compared exactly here, without the tolerance. The second name, the use count
  // and the attributes are not compared. Testing that both or neither have a texture lets the last
  // line follow the other's pointer.
  if (internal_ != other.internal_ || (texture_ != nullptr) != (other.texture_ != nullptr) || color_ != other.color_ ||
      type_ != other.type_ || colorize_type_ != other.colorize_type_ || transparency_ != other.transparency_ ||
      use_transparency_ != other.use_transparency_) {
    return false;
  }
  return !texture_ || texture_->IsEqual(*other.texture_);
}

// Copies and images

void CMaterial::CopyFrom(const CMaterial& other) {
  // Copying a material onto itself would erase its texture and then try to copy from it.
  if (&other == this) return;
  NotifyChanged();
  // The exchange is done before the call starts, so the new name is in place when the manager is
  // told of the old one. The use count is not copied.
  if (name_ != other.name_) AnnounceRename(std::exchange(name_, other.name_));
  internal_ = other.internal_;
  second_name_ = other.second_name_;
  type_ = other.type_;
  colorize_type_ = other.colorize_type_;
  color_ = other.color_;
  transparency_ = other.transparency_;
  use_transparency_ = other.use_transparency_;
  EraseTexture();
  if (other.texture_) {
    // Adopted first, so that the copy shares its bitmap with this material's model.
    auto* texture = new CTexture;
    AdoptTexture(texture);
    texture->CopyFrom(*other.texture_);
  }
  UpdateTextureColorization();
  CopyAttributesFrom(&other, /*share=*/false);
}

bool CMaterial::SetTextureFromFile(const quillo_ustring& path, double x_scale, double y_scale) {
  auto dib = std::make_unique<CDib>();
  // A file that cannot be loaded leaves the material as it was; the smart pointer frees the
  // bitmap.
  if (!dib->LoadFromFile(path)) return false;
  SetTexture(new CTexture(path, dib.release(), x_scale, y_scale));
  if (type_ != MaterialType::kTexture) {
    NotifyChanged();
    type_ = MaterialType::kTexture;
    // SetTexture has coloured the image under the former type, so it is coloured once more for a
    // plain texture.
    texture_->Colorize(CColor(), GetTextureColorMode(), GetEffectiveTransparency());
    PostNotification(this, MaterialEvent::kChanged);
  }
  return true;
}

bool CMaterial::ImportTexture(const quillo_ustring& path) {
  // This comes before the file is tried, so NotifyChanged has run even when the import returns
  // false.
  NotifyChanged();
  const CBrixelonModel* model = GetModel();
  if (!model) model = GetCurrentModel();
  if (!model) return false;
  const utils::RefPtr<CDib> dib = model->LoadDib(path, /*share=*/true);
  // The pointer lets go of the bitmap; only one that nothing else holds goes with it.
  if (!dib || !dib->GetImageRep()) return false;
  const double new_width = dib->GetWidth();
  const double new_height = dib->GetHeight();
  const double aspect = new_height > 0 ? new_width / new_height : 1.0;
  // Without an earlier texture the height is 12 and the width follows the proportions: an image of
  // 400 by 200 pixels gets 24 by 12.
  double x_scale = 12.0 * aspect;
  double y_scale = 12.0;
  if (texture_) {
    x_scale = texture_->GetXScale();
    y_scale = texture_->GetYScale();
    const double old_width = texture_->GetPixelWidth();
    const double old_height = texture_->GetPixelHeight();
    // Either rounding may match, as whole pixels seldom keep a ratio exactly. From 300 by 200 to
    // 100 by 67 the first gives 101 instead of 100, but the second gives 67, so the proportions
    // count as equal and the scales stay.
    const bool proportions_differ = old_width > 0 && old_height > 0 &&
                                    std::round(old_width * new_height / old_height) != new_width &&
                                    std::round(new_width / old_width * old_height) != new_height;
    if (proportions_differ) {
      if (x_scale > y_scale) {
        y_scale /= aspect;
      } else {
        x_scale *= aspect;
      }
    }
  }
  SetTexture(new CTexture(path, dib.get(), x_scale, y_scale));
  SetColor(texture_->GetAverageColor());
  if (type_ != MaterialType::kTexture) {
    NotifyChanged();
    type_ = MaterialType::kTexture;
    // A colourised material has just shifted the new texture to its colour.
    texture_->Colorize(CColor(), GetTextureColorMode(), GetEffectiveTransparency());
    PostNotification(this, MaterialEvent::kChanged);
  }
  PostNotification(this, MaterialEvent::kChanged);
  return true;
}

void CMaterial::DropEmptyTextureImage() {
  if (texture_) texture_->DropEmptyImage();
}

void CMaterial::DeleteOwned(bool with_attributes) {
  CEntity::DestroyUnerased(std::exchange(texture_, nullptr));
  if (with_attributes) RemoveAllAttributes();
}

void CMaterial::RemoveAllAttributes() {
  // Removing the last attribute erases the container too.
  while (const CAttributeContainer* attributes = GetAttributeContainer()) {
    RemoveAttribute(attributes->GetAt(attributes->GetCount() - 1));
  }
}

CMaterial* CMaterial::GetCurrentMaterial(bool add) {
  CMaterialManager* manager = CMaterialManager::GetActiveManager();
  return manager ? manager->GetCurrentMaterial(add) : nullptr;
}

void CMaterial::PostNotification(CMaterial* material, MaterialEvent kind) {
  if (material) CMaterialManager::PostNotification(material, kind);
}

const quillo::XmlClassInfo& CMaterial::GetXMLClass() const { return kMaterialXmlClass; }

// The record

void CMaterial::Store(CArchive& archive) const {
  CEntity::Store(archive);
  // The flag tells the reader whether a texture record follows. The order of the fields must stay
  // the same as in LoadRecord.
  archive << name_ << (texture_ != nullptr);
  if (texture_) texture_->Serialize(archive);
  archive << internal_ << color_ << second_name_;
  archive << static_cast<int32_t>(type_) << static_cast<int32_t>(colorize_type_) << transparency_ << use_transparency_;
}

void CMaterial::Load(CArchive& archive) {
  CTexture* made = nullptr;
  try {
    // LoadTexture sets `made` only for a texture it creates itself. One that the archive made, or
    // that the material had before, leaves it null and is not freed by the handler.
    LoadRecord(archive, made);
  } catch (...) {
    // A failed load frees the objects that the archive made; a texture read inline is this record's to free.
    if (made && texture_ == made) CEntity::DestroyUnerased(std::exchange(texture_, nullptr));
    throw;
  }
}

// Reads the fields that the record's schema has. For older records the internal flag, colour and
// second name keep their present values, while the type, colorize type and transparency get
// defaults.
void CMaterial::LoadRecord(CArchive& archive, CTexture*& made) {
  const int32_t schema = GetClassSchema<CMaterial>();
  CEntity::Load(archive);
  const quillo_ustring old_name = name_;
  archive >> name_;
  if (name_ != old_name) AnnounceRename(old_name);
  if (schema < kSchemaWithoutSkippedValue && archive.ReadBool()) archive.ReadInt();
  LoadTexture(archive, schema, made);
  if (schema >= kSchemaWithUseCount && schema <= kLastSchemaWithUseCount) archive >> use_count_;
  if (schema >= kSchemaWithInternalFlag) archive >> internal_;
  if (schema >= kSchemaWithColor) archive >> color_;
  if (schema >= kSchemaWithSecondName) archive >> second_name_;
  // Older records have no type and start as textured; the test for a bitmap below turns those
  // without one into plain colours.
  type_ = schema >= kSchemaWithType ? static_cast<MaterialType>(archive.ReadInt()) : MaterialType::kTexture;
  colorize_type_ =
      schema >= kSchemaWithColorizeType ? static_cast<ColorizeType>(archive.ReadInt()) : ColorizeType::kAbsolute;
  transparency_ = schema >= kSchemaWithTransparency ? archive.ReadDouble() : 0.0;
  // A schema 11 record has the transparency but no switch, so the switch follows from the value:
  // 0.3 turns it on and 0 leaves it off.
  use_transparency_ =
      schema >= kSchemaWithTransparencyFlag ? archive.ReadBool() : std::abs(transparency_) > kTransparencyTolerance;
  if (!texture_ || !texture_->GetDib()) {
    type_ = MaterialType::kColor;
  } else if (type_ == MaterialType::kTexture) {
    // A plain texture's colour is taken afresh from its image, replacing the colour in the record.
    SetColor(texture_->GetAverageColor());
  }
  if (color_.GetWord() == 0) color_ = kLoadedColorForNone;
  UpdateTextureColorization();
}

void CMaterial::LoadTexture(CArchive& archive, int32_t schema, CTexture*& made) {
  // A record without a texture leaves one that the material already has in place.
  if (!archive.ReadBool()) return;
  if (schema < kSchemaWithInlineTexture) {
    EraseTexture();
    auto* texture = archive.ReadObject<CTexture>();
    if (!texture || !texture->GetParent()) return AdoptTexture(texture);
    // Shared, the texture would be freed under the other material by the first erasure; a save writes each
    // material's texture inline anyway.
    made = new CTexture;
    AdoptTexture(made);
    made->CopyFrom(*texture);
    return;
  }
  if (!texture_) {
    made = new CTexture;
    // Adopted before it is read, so the texture already has its parent during Serialize and Load
    // can free it if the reading throws.
    AdoptTexture(made);
  }
  texture_->Serialize(archive);
}

// The check

void CMaterial::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  // A lenient check passes over the texture. Otherwise its class is tested first, and an object of
  // another class ends the check as fatal before it is examined as a texture.
  if (!check.IsLenient() && texture_) {
    if (!texture_->IsKindOf<CTexture>()) {
      check.RecordValidityResult(texture_, Validity::kFatal);
      return check.Fail(Validity::kFatal, "The texture for %s is not valid\n", this);
    }
    // Only a texture that cannot be mended makes the material fail.
    const Validity texture = ValidityCheck::Run(texture_, &CTexture::kClass, check.GetMode(), check.GetResults());
    if (texture >= Validity::kInvalid) return check.Raise(texture);
  }
  // The later tests still run, and report and repair what they find.
  if (!HasValidName()) check.Fail(Validity::kInvalid, "The name for %s is not valid\n", this);
  // Values such as -0.0005 and 1.0005 pass; 1.01 is reset to 0 when the check repairs. The test
  // for finite values is needed because NaN compares false with both bounds.
  if ((!std::isfinite(transparency_) || transparency_ < -kTransparencyTolerance ||
       transparency_ > 1.0 + kTransparencyTolerance) &&
      check.Repairs("The transparency value for %s is not valid", this)) {
    NotifyChanged();
    transparency_ = 0.0;
  }
  if (!HasValidType()) check.Fail(Validity::kInvalid, "The type for %s is not valid", this);
  if (!HasValidColorizeType()) check.Fail(Validity::kInvalid, "The colorize type for %s is not valid\n", this);
}

bool CMaterial::HasValidName() const { return !name_.IsEmpty(); }

bool CMaterial::HasValidType() const {
  // The archive and XML readers cast plain integers to the enum unchecked, so other numbers can be
  // present here.
  const auto type = static_cast<int32_t>(type_);
  return type >= 0 && type <= 2;
}

bool CMaterial::HasValidColorizeType() const {
  const auto colorize_type = static_cast<int32_t>(colorize_type_);
  return colorize_type >= 0 && colorize_type <= 1;
}

// Looks only and repairs nothing; unlike CheckValidity it leaves out the transparency.
bool CMaterial::IsSound() const {
  const bool sound_texture = !texture_ || (texture_->IsKindOf<CTexture>() && texture_->HasValidDib());
  return sound_texture && HasValidName() && HasValidType() && HasValidColorizeType();
}

// XML

bool CMaterial::WriteXML(quillo::IXMLOutput& output) const {
  output.WriteStringLeaf("name", name_);
  output.WriteLeaf("type", static_cast<int32_t>(type_));
  // The alpha of the colour is not written, and ReadXML sets it to 255. The internal flag and the
  // second name are not written either.
  output.WriteLeaf("colorRed", int32_t{color_.GetRedByte()});
  output.WriteLeaf("colorGreen", int32_t{color_.GetGreenByte()});
  output.WriteLeaf("colorBlue", int32_t{color_.GetBlueByte()});
  output.WriteLeaf("colorizeType", static_cast<int32_t>(colorize_type_));
  output.WriteLeaf("trans", transparency_);
  output.WriteLeaf("useTrans", int32_t{use_transparency_});
  output.WriteLeaf("hasTexture", int32_t{texture_ != nullptr});
  if (texture_) output.WriteObject(texture_);
  if (const CAttributeContainer* attributes = GetAttributeContainer()) {
    quillo::WriteAttributeDictionariesXML(output, *attributes);
  }
  return true;
}

bool CMaterial::ReadXML(quillo::IXMLInput& input) {
  const quillo_ustring old_name = name_;
  // A leaf that fails makes the final result false, but reading goes on. The read stands before
  // `&& complete` in the lines below so that it still runs after an earlier failure.
  bool complete = input.ReadStringLeaf("name", name_);
  if (name_ != old_name) AnnounceRename(old_name);
  // The variable starts with the present value, so a leaf that does not fill it leaves the field
  // unchanged.
  int32_t type = static_cast<int32_t>(type_);
  complete = input.ReadLeaf("type", type) && complete;
  type_ = static_cast<MaterialType>(type);
  int32_t red = color_.GetRedByte(), green = color_.GetGreenByte(), blue = color_.GetBlueByte();
  complete = input.ReadLeaf("colorRed", red) && complete;
  complete = input.ReadLeaf("colorGreen", green) && complete;
  complete = input.ReadLeaf("colorBlue", blue) && complete;
  color_ = CColor(red, green, blue, 255);
  int32_t colorize_type = static_cast<int32_t>(colorize_type_);
  complete = input.ReadLeaf("colorizeType", colorize_type) && complete;
  colorize_type_ = static_cast<ColorizeType>(colorize_type);
  complete = input.ReadLeaf("trans", transparency_) && complete;
  int32_t use_transparency = use_transparency_;
  complete = input.ReadLeaf("useTrans", use_transparency) && complete;
  use_transparency_ = use_transparency != 0;
  int32_t has_texture = 0;
  complete = input.ReadLeaf("hasTexture", has_texture) && complete;
  if (has_texture != 0) {
    CTexture* texture = nullptr;
    bool read = false;
    {
      // The inner braces end the guard before SetTexture or Erase runs, so it covers only the
      // making and reading of the new texture.
      const CUndoRecordingGuard suspended;
      texture = new CTexture;
      read = input.ReadObject(texture);
    }
    if (read) {
      // The type, colour and transparency have been read by now, so the colouring done in
      // SetTexture uses the new values.
      SetTexture(texture);
    } else {
      // The unread texture was never adopted, so it is erased here, and the material keeps the
      // texture it had.
      texture->Erase();
      complete = false;
    }
  } else if (texture_) {
    NotifyChanged();
    EraseTexture();
    UpdateTextureColorization();
    PostNotification(this, MaterialEvent::kChanged);
  }
  // The attributes read next replace the present ones and are not merged with them.
  RemoveAllAttributes();
  complete = quillo::ReadAttributeDictionariesXML(input, *this) && complete;
  return complete;
}
