/*
 * Keeps the display flags, material and layer of a visible entity, works out with a view whether
 * and in what colour it shows, and stores, loads and checks these fields. A null material stands
 * for an inherited one and a null layer for the default layer; both are resolved when asked for,
 * not when set. A new material goes through ReplaceMaterial, which moves the count of uses and
 * tells the paint listener, while the caller announces the change beforehand if it is to be
 * announced. The draw states at the end condense the same getters into comparable values.
 */
#include "model/entity/drawing_element.h"

#include "model/components/component.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/entity/instance_path.h"
#include "model/entity/validity_check.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/scenes/rendering_options.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_info.h"

namespace {

// The schemas of the record, by the first that holds each field.
constexpr int32_t kSchemaWithHiddenFlag = 1;
// This schema alone has no material before the flags. It has a bool after them and, when that is
// true, a material that Load reads and drops.
constexpr int32_t kSchemaWithoutMaterial = 2;
constexpr int32_t kSchemaWithLayer = 4;
// From here on the material is an object reference; earlier schemas, apart from the one without a
// material, hold four colour bytes.
constexpr int32_t kSchemaWithMaterialReference = 5;
constexpr int32_t kSchemaWithShadowFlags = 6;
constexpr int32_t kSchemaWithSoftFlag = 7;
constexpr int32_t kSchemaWithSmoothFlag = 8;
constexpr int32_t kSchemaWithLockedFlag = 9;

/// The face colour mode of the rendering options in which faces show their own materials.
constexpr int32_t kFacesShowTheirMaterials = 0;

/// Whether an instance on the view's path, from the innermost outwards, passes the test.
template <typename Test>
bool AnyInstanceOnPath(ITavikView& view, Test test) {
  // A view without a path counts as being inside no instance.
  const CInstancePath* path = view.GetInstancePath();
  if (!path) return false;
  for (int index = path->GetCount() - 1; index >= 0; --index) {
    const auto* instance = DynamicDownCast<CDrawingElement>(path->GetAt(index));
    if (instance && test(*instance)) return true;
  }
  return false;
}

}  // namespace

constinit const CRuntimeClass CDrawingElement::kClass =
    CRuntimeClass::Persistent<CDrawingElement, CEntity>("CDrawingElement", {9, 9, 9, 9, 9, 9, 9, 9, 8, 8});

CDrawingElement::CDrawingElement() {
  if (ScopedLooseElements::IsActive()) return;
  if (const CLayerManager* layers = CLayerManager::GetCurrent()) {
    CLayer* current = layers->GetCurrentLayer();
    // The default layer is kept as null, so the element finds the default layer of whichever model
    // it belongs to later.
    if (!CLayer::IsDefaultLayer(current)) layer_ = current;
  }
}

// The mask leaves the selection and the marks behind, so a copy of a selected element starts
// unselected.
CDrawingElement::CDrawingElement(const CDrawingElement& other)
    : CEntity(other),
      flipped_(other.flipped_),
      flags_(other.flags_ & kSavedFlags),
      material_(other.material_),
      layer_(other.layer_) {}

std::unique_ptr<CEntity> CDrawingElement::Clone() const { return std::make_unique<CDrawingElement>(*this); }

void CDrawingElement::Erase() {
  // An element erased before, and kept by nobody, has given up its use already.
  if (!IsErased() && material_) material_->ReleaseUse(/*notify=*/true);
  CEntity::Erase();
}

void CDrawingElement::Swap(CEntity& other) {
  CEntity::Swap(other);
  // The cast is unchecked: the other entity must be a drawing element.
  auto& element = static_cast<CDrawingElement&>(other);
  const uint16_t saved = flags_ & kSavedFlags;
  flags_ = element.flags_ & kSavedFlags;
  // The other element keeps its unsaved bits, while this one lost its own above. With 0x0046 here
  // and 0x2007 there, this one ends as 0x0007 and the other as 0x2006.
  element.flags_ = static_cast<uint16_t>((element.flags_ & ~kSavedFlags) | saved);
  std::swap(material_, element.material_);
  std::swap(layer_, element.layer_);
  // Both reports wait until material and layer are exchanged, so the listener sees the final paint
  // of either element.
  PaintChanged();
  element.PaintChanged();
}

// Geometry and picking

bool CDrawingElement::GetDistanceRange(IPickHelper& /*pick*/, double& nearest, double& farthest) {
  nearest = 0;
  farthest = 0;
  return false;
}

// The overload with a transformation adds nothing in this class, so a derived class that has an
// extent overrides that one, and GetBounds() follows.
void CDrawingElement::AddToBounds(CBoundingBox3d& box) const { AddToBounds(CTransformation(), box); }

CBoundingBox3d CDrawingElement::GetBounds() const {
  CBoundingBox3d box;
  AddToBounds(box);
  return box;
}

// Visibility

bool CDrawingElement::IsDisplayed(ITavikView* view) const {
  // Exclusion by the view comes first and outweighs even a selection.
  if (view && view->IsExcluded(this)) return false;
  return IsSelected() || !IsHidden(view);
}

bool CDrawingElement::IsHidden(ITavikView* view) const {
  if (!IsHiddenFlagSet()) return IsLayerHidden(view);
  const CRenderingOptions* options = view ? view->GetRenderingOptions() : nullptr;
  // A view that draws hidden elements cancels the element's own flag but not a hidden layer.
  // Without a view or its options the flag decides alone.
  return options && options->GetDrawHidden() ? IsLayerHidden(view) : true;
}

bool CDrawingElement::IsLayerHidden(ITavikView* view) const {
  const CLayer* layer = layer_;
  // The view's override stands in only for an element without a layer of its own, and comes before
  // the default layer. If no layer is found, nothing is hidden by it.
  if (!layer && view) layer = view->GetLayerOverride();
  if (!layer) layer = FindDefaultLayer();
  return layer && layer->IsHidden();
}

bool CDrawingElement::IsInSelectedInstance(ITavikView& view) const {
  return AnyInstanceOnPath(view, [](const CDrawingElement& instance) { return instance.IsSelected(); });
}

bool CDrawingElement::IsInLockedInstance(ITavikView& view) const {
  return AnyInstanceOnPath(view, [](const CDrawingElement& instance) { return instance.IsLocked(); });
}

bool CDrawingElement::IsInHiddenInstancePath(ITavikView& view) const {
  return AnyInstanceOnPath(view, [](const CDrawingElement& instance) { return instance.IsHiddenFlagSet(); });
}

// Material and layer

void CDrawingElement::SetMaterial(CMaterial* material) {
  if (!CanHaveMaterial() || material == material_) return;
  // Announced while the old material is still in place, so anything that reads the element during
  // the call finds its former state.
  NotifyChanged();
  ReplaceMaterial(material);
}

void CDrawingElement::ReplaceMaterial(CMaterial* material) {
  if (material_) {
    material_->ReleaseUse(/*notify=*/true);
    // One that this element held for itself no longer names it, which may be erased before the material.
    if (material_->GetParent() == this) SetParent(material_, nullptr);
  }
  material_ = material;
  if (material_) material_->AddUse(/*notify=*/true);
  PaintChanged();
}

void CDrawingElement::RepaintRead(const CMaterial& read, CMaterial& by) {
  // Elements painted with something else are left untouched, so this can be called without knowing
  // what the element uses.
  if (material_ != &read) return;
  material_->ReleaseUse(/*notify=*/false);
  material_ = &by;
  material_->AddUse(/*notify=*/false);
  PaintChanged();
}

void CDrawingElement::SetMaterialByColor(CColor color, bool record_change) {
  if (color.GetWord() == 0 || !CanHaveMaterial()) return;
  // Only a plain colour material is kept: a textured one without its image paints the colour too, but is not one.
  if (material_ && material_->GetMaterialType() == MaterialType::kColor && material_->GetColor() == color) return;
  if (record_change) NotifyChanged();
  // The element's own model's material; an element of no model, as while a file is read, takes the current model's.
  const CBrixelonModel* model = GetModel();
  CMaterialManager* manager = model ? GetModelMaterialManager(model) : CMaterialManager::GetActiveManager();
  // Calls ReplaceMaterial rather than SetMaterial, which would announce the change even when
  // record_change is false. Without a manager the element ends up with no material.
  ReplaceMaterial(manager ? manager->GetOrCreateColorMaterial(color) : nullptr);
}

CColor CDrawingElement::GetOwnMaterialColor() const {
  if (!material_) return {};
  return material_->UsesColorOnly() ? material_->GetColor() : material_->GetDisplayColor();
}

CMaterial* CDrawingElement::GetEffectiveMaterial(ITavikView& view) const {
  const CRenderingOptions* options = view.GetRenderingOptions();
  if (options && options->GetDisplayColorByLayer()) {
    CLayer* layer = GetLayer();
    // Only an element on the default layer takes the view's override; one with its own layer keeps
    // that layer's material.
    if (CLayer::IsDefaultLayer(layer) && view.GetLayerOverride()) layer = view.GetLayerOverride();
    // The element's own material is not a fallback here: a layer without a material gives null,
    // and GetDrawColor() then uses the default colour.
    return layer ? layer->GetMaterial() : nullptr;
  }
  return material_ ? material_ : view.GetPushedMaterial();
}

CLayer* CDrawingElement::GetLayer() const { return layer_ ? layer_ : FindDefaultLayer(); }

CLayer* CDrawingElement::FindDefaultLayer() const {
  const CBrixelonModel* model = GetModel();
  const CLayerManager* layers = model ? GetModelLayerManager(model) : CLayerManager::GetCurrent();
  return layers ? layers->GetDefaultLayer() : nullptr;
}

void CDrawingElement::SetLayer(CLayer* layer) {
  // Storing null for the default layer is what UsesDefaultLayer() and GetOwnLayer() rely on.
  if (SetField(layer_, CLayer::IsDefaultLayer(layer) ? nullptr : layer)) PaintChanged();
}

bool CDrawingElement::EraseFromComponent(CComponent* component) { return component && component->EraseElement(this); }

void CDrawingElement::CopyDisplayProperties(const CDrawingElement& other) {
  for (const Flags flag : {kHidden, kCastsShadows, kReceivesShadows, kSoft}) SetSavedFlag(flag, other.HasFlag(flag));
  // Goes through the virtual setter, unlike the flags above, so that a derived class's override
  // takes part.
  SetSmooth(other.IsSmooth());
  SetMaterial(other.GetMaterial());
  SetLayer(other.GetLayer());
  flipped_ = other.flipped_;
  // PutFlags masks the bits, so the whole flag word can be passed and only the operand mark is
  // taken: mark 5 sits there as 5 << 7, or 640.
  PutFlags(kOperandMark, other.flags_);
  CopyAttributesFrom(&other, /*share=*/false);
}

// Colour

void CDrawingElement::ApplyColor(ITavikView& view, CColor color) const {
  if (color.GetWord() != 0) view.SetColor(color);
}

CColor CDrawingElement::GetDefaultColor(const CRenderingOptions& options) const { return options.GetForegroundColor(); }

CColor CDrawingElement::GetDrawColor(ITavikView& view) const {
  const CRenderingOptions* options = view.GetRenderingOptions();
  CColor color;
  // Being inside a selected instance counts only when the rendering options extend the selection
  // colours to contents.
  const bool selected = CanUseSelectionColors() &&
                        (IsSelected() || (CRenderingOptions::ExtendsSelectionColors() && IsInSelectedInstance(view)));
  if (selected) {
    if (options) {
      color = IsLocked() || IsInLockedInstance(view) ? options->GetLockedColor() : options->GetHighlightColor();
    }
  } else if (const CMaterial* material = GetEffectiveMaterial(view)) {
    color = material->GetDisplayColor();
  }
  // Catches whatever gave no colour above: no material, or one whose display colour is 0. Without
  // options the result may stay 0, which ApplyColor() ignores.
  if (color.GetWord() == 0 && options) color = GetDefaultColor(*options);
  return color;
}

// The record

void CDrawingElement::Store(CArchive& archive) const {
  // The order of the fields is the file format and must match Load(): base, material, flags,
  // layer.
  CEntity::Store(archive);
  archive.WriteObject(material_);
  archive << IsHiddenFlagSet() << CastsShadows() << ReceivesShadows() << IsSoft() << IsSmooth();
  // The flag sits between the others and the layer, so a record written without it must carry a
  // schema below 9, or LoadFlags() would read a bool that is not there.
  if (mfc::IsSaveVersionAtLeast5000()) archive << IsLocked();
  archive.WriteObject(layer_);
}

void CDrawingElement::Load(CArchive& archive) {
  CEntity::Load(archive);
  const int32_t schema = GetClassSchema<CDrawingElement>();
  // The constructor took the current layer, which a record without one must not keep.
  layer_ = nullptr;
  // Cleared before LoadMaterial(), which leaves the field alone for a schema without a material
  // and compares against it when reading a colour.
  material_ = nullptr;
  LoadMaterial(archive, schema);
  LoadFlags(archive, schema);
  if (schema == kSchemaWithoutMaterial) {
    // The material is read only to move the archive past it.
    if (archive.ReadBool()) archive.ReadObject<CMaterial>();
  } else if (schema >= kSchemaWithLayer) {
    layer_ = CLayerManager::ResolveLoadedLayer(archive.ReadObject<CLayer>());
  }
  // Selection and these marks belong to a session, not to the record, so a loaded element starts
  // without them.
  PutFlags(kSelected | kOperandMark | kVisitMark, 0);
  // Comes last, because a report made while the colour was read came before the layer was known.
  PaintChanged();
}

void CDrawingElement::LoadMaterial(CArchive& archive, int32_t schema) {
  if (schema == kSchemaWithoutMaterial) return;
  if (schema >= kSchemaWithMaterialReference) {
    material_ = archive.ReadObject<CMaterial>();
    if (material_) material_->AddUse(/*notify=*/false);
    return;
  }
  // Read into variables one by one, since C++ does not fix the order in which function arguments
  // are evaluated and the bytes could be swapped.
  const uint8_t red = archive.ReadByte();
  const uint8_t green = archive.ReadByte();
  const uint8_t blue = archive.ReadByte();
  const uint8_t alpha = archive.ReadByte();
  SetMaterialByColor(CColor(red, green, blue, alpha), /*record_change=*/false);
}

void CDrawingElement::LoadFlags(CArchive& archive, int32_t schema) {
  if (schema >= kSchemaWithHiddenFlag) PutFlag(kHidden, archive.ReadBool());
  if (schema >= kSchemaWithShadowFlags) {
    PutFlag(kCastsShadows, archive.ReadBool());
    PutFlag(kReceivesShadows, archive.ReadBool());
  }
  if (schema >= kSchemaWithSoftFlag) PutFlag(kSoft, archive.ReadBool());
  // Must follow the soft flag: a record older than the smooth flag takes its value from it, so a
  // soft edge of schema 7 loads as soft and smooth.
  PutFlag(kSmooth, schema >= kSchemaWithSmoothFlag ? archive.ReadBool() : IsSoft());
  if (schema >= kSchemaWithLockedFlag) PutFlag(kLocked, archive.ReadBool());
}

// The validity check

void CDrawingElement::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  // A failure found by the base class ends the check, so the first result stands.
  if (!check.IsClean()) return;
  if (GetParent() && !DynamicDownCast<CEntity>(GetParent())) {
    return check.Fail(Validity::kFatal, "The parent of %s is not a CEntity\n", this);
  }
  // The field's type already says CMaterial; the cast looks at the runtime class of the object it
  // really points to. The layer is tested likewise.
  if (material_ && !DynamicDownCast<CMaterial>(material_)) {
    return check.Fail(Validity::kFatal, "The material for %s is not a CMaterial\n", this);
  }
  if (layer_ && !DynamicDownCast<CLayer>(layer_)) {
    return check.Fail(Validity::kFatal, "The layer for %s is not a CLayer\n", this);
  }
  if (!check.IsDeep()) return;
  if (CBrixelonModel* model = GetModel()) CheckManagedFields(check, *model);
}

// The material and layer must be held by the model's managers; the repairs fall back to none and the default layer.
void CDrawingElement::CheckManagedFields(ValidityCheck& check, CBrixelonModel& model) {
  if (material_) {
    if (CMaterialManager* materials = GetModelMaterialManager(&model)) {
      if (!DynamicDownCast<CMaterialManager>(materials)) {
        // The result is recorded against the manager as well as reported for this element, and the
        // return skips the layer's test.
        check.RecordValidityResult(materials, Validity::kFatal);
        return check.Fail(Validity::kFatal,
                          "The model's material manager (accessed from %s) is not a CMaterialManager\n", this);
      }
      // A layer's colour belongs to the layer, which the model's layers list.
      const auto* layer = DynamicDownCast<CLayer>(material_->GetParent());
      const CLayerManager* layers = GetModelLayerManager(&model);
      const bool colour_of_model = layer && layers && layers->Contains(layer);
      // Repairs() stands last in the condition, so it is asked only once the material has proved
      // to be unknown to the model.
      if (!materials->Contains(material_) && !colour_of_model && check.Repairs("The material for %s not valid", this)) {
        NotifyChanged();
        ReplaceMaterial(nullptr);
      }
    }
  }
  if (layer_) {
    if (CLayerManager* layers = GetModelLayerManager(&model)) {
      if (!DynamicDownCast<CLayerManager>(layers)) {
        check.RecordValidityResult(layers, Validity::kFatal);
        return check.Fail(Validity::kFatal, "The model's layer manager (accessed from %s) is not a CLayerManager\n",
                          this);
      }
      if (!layers->Contains(layer_) && check.Repairs("The layer for %s not valid", this)) {
        NotifyChanged();
        // Null puts the element back on the default layer.
        layer_ = nullptr;
        PaintChanged();
      }
    }
  }
}

// Display summaries

FaceDrawState FaceDrawState::Of(const CDrawingElement& face, const CMaterial* back_material, ITavikView& view) {
  FaceDrawState state;
  const CLayer* layer = face.GetLayer();
  state.hidden = face.IsHiddenFlagSet();
  state.on_default_layer = CLayer::IsDefaultLayer(layer);
  state.receives_shadows = face.ReceivesShadows();
  const CRenderingOptions* options = view.GetRenderingOptions();
  // Without options the flags are filled in but both materials stay null.
  if (!options) return state;
  // With colour by layer, a face on the default layer falls through to the second test and can
  // still show its own materials.
  if (options->GetDisplayColorByLayer() && !state.on_default_layer) {
    state.front_material = state.back_material = layer->GetMaterial();
  } else if (options->GetFaceColorMode() == kFacesShowTheirMaterials) {
    state.front_material = face.GetMaterial();
    state.back_material = back_material;
  }
  return state;
}

EdgeDrawState EdgeDrawState::Of(const CDrawingElement& edge, bool soft, ITavikView& view) {
  EdgeDrawState state;
  // This colour already reflects selection and locking, so edges that differ in these compare as
  // different whenever their colours do.
  state.color = edge.GetDrawColor(view);
  state.hidden = edge.IsHiddenFlagSet();
  state.on_default_layer = CLayer::IsDefaultLayer(edge.GetLayer());
  state.soft = soft;
  return state;
}
