#pragma once

#include <cstdint>
#include <memory>

#include "model/entity/entity.h"
#include "quillo/utils/color.h"
#include "quillo/utils/scoped_value.h"

namespace drawing_element_detail {
inline bool making_loose_elements = false;
}  // namespace drawing_element_detail

/// While one lives, a new element lies on the default layer rather than on the current model's current layer: it is
/// made for no model, such as what an export makes for its caller, which may outlive that model or join another.
class [[nodiscard]] ScopedLooseElements : quillo::utils::ScopedValue<bool> {
 public:
  ScopedLooseElements() : ScopedValue(drawing_element_detail::making_loose_elements, true) {}
  static bool IsActive() { return drawing_element_detail::making_loose_elements; }
};

/// The base of every visible entity: display flags, a material and a layer, and what these mean for a view.
class CDrawingElement : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// Casts and receives shadows, and lies on the current layer, unless a ScopedLooseElements lives.
  CDrawingElement();
  /// Copies the saved flags, the material and the layer. The copy does not count as a use of the material.
  CDrawingElement(const CDrawingElement& other);

  /// Gives up the use of the material, but goes on naming it.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override;
  /// Clears this element's selected flag and marks.
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  bool IsDrawingElement() const final { return true; }
  EntityType GetType() const override { return EntityType::kDrawingElement; }

  /// Drops cached display data, through the helper or else the current one.
  virtual void InvalidateCaches(IDrawingHelper* /*helper*/) {}
  virtual void Draw(ITavikView& /*view*/) {}
  /// How far the element is from the eye along the pick ray; false when it has no such range.
  virtual bool GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest);
  virtual void AddToBounds(const CTransformation& /*transformation*/, CBoundingBox3d& /*box*/) const {}
  virtual void AddToBounds(CBoundingBox3d& box) const;
  virtual bool PassesGeomFilter(IGeomFilter& /*filter*/) const { return true; }
  virtual CBoundingBox3d GetBounds() const;
  /// The view may be null for these three. A selected element is displayed even when it is hidden.
  virtual bool IsDisplayed(ITavikView* view) const;
  virtual bool IsHidden(ITavikView* view) const;
  virtual bool IsLayerHidden(ITavikView* view) const;
  /// Reports its hits to the helper, and gives 0 when there are none.
  virtual int Pick(IPickHelper& /*pick*/) { return 0; }
  /// Where the ray meets the element. `scale` turns lengths along the ray into the model's; `path` is filled only for a
  /// hit inside the element.
  virtual bool IntersectPickRay(const CLineRange3d& /*ray*/, double /*scale*/, CPoint3d& /*point*/,
                                CInstancePath& /*path*/, bool /*skip_hidden*/) {
    return false;
  }
  virtual bool IsInSelectedInstance(ITavikView& view) const;
  virtual void SetSmooth(bool smooth) { SetSavedFlag(kSmooth, smooth); }
  virtual bool CanHaveMaterial() const { return true; }
  virtual CMaterial* GetMaterial() const { return material_; }
  /// Moves one use from the old material to the new; either may be null.
  virtual void SetMaterial(CMaterial* material);
  /// Paints with `by` what a file read painted with `read`, moving the uses, unannounced and unrecorded: a read puts
  /// an owned material in place of a copy that the file held.
  virtual void RepaintRead(const CMaterial& read, CMaterial& by);
  /// The layer's material when the view colours by layer, else the element's own or the one it inherits; may be null.
  virtual CMaterial* GetEffectiveMaterial(ITavikView& view) const;
  virtual bool UsesDefaultLayer() const { return layer_ == nullptr; }
  /// Null only when there is no default layer to be found.
  virtual CLayer* GetLayer() const;
  virtual void SetLayer(CLayer* layer);
  /// False when the component is null or does not hold the element.
  virtual bool EraseFromComponent(CComponent* component);
  /// Takes over all that shows but the locked flag, and clones of the attributes.
  virtual void CopyDisplayProperties(const CDrawingElement& other);
  /// Adds the element's contents to its parent as plain geometry, and to `result`. Both arguments may be null.
  virtual void Explode(ITavikView* /*view*/, CEntitySet* /*result*/) {}
  virtual bool CanExplode() const { return false; }
  virtual void Invalidate() { InvalidateCaches(nullptr); }
  virtual void InvalidateDependents() {}
  /// The colour 0 leaves the view as it is.
  virtual void ApplyColor(ITavikView& view, CColor color) const;
  virtual void ApplyDrawColor(ITavikView& view) const { ApplyColor(view, GetDrawColor(view)); }
  virtual CColor GetDefaultColor(const CRenderingOptions& options) const;
  /// The selection's colour, else the material's, else the default.
  virtual CColor GetDrawColor(ITavikView& view) const;
  virtual bool CanUseSelectionColors() const { return true; }

  // The saved flags. Their setters announce a change when there is one.

  bool IsHiddenFlagSet() const { return HasFlag(kHidden); }
  bool CastsShadows() const { return HasFlag(kCastsShadows); }
  bool ReceivesShadows() const { return HasFlag(kReceivesShadows); }
  bool IsSoft() const { return HasFlag(kSoft); }
  bool IsSmooth() const { return HasFlag(kSmooth); }
  bool IsLocked() const { return HasFlag(kLocked); }
  void SetHidden(bool hidden) { SetSavedFlag(kHidden, hidden); }
  void SetCastsShadows(bool casts) { SetSavedFlag(kCastsShadows, casts); }
  void SetReceivesShadows(bool receives) { SetSavedFlag(kReceivesShadows, receives); }
  void SetSoft(bool soft) { SetSavedFlag(kSoft, soft); }
  void SetSoftAndSmooth(bool soft, bool smooth) {
    SetSoft(soft);
    SetSmooth(smooth);
  }
  void SetLocked(bool locked) { SetSavedFlag(kLocked, locked); }

  // The marks, which are neither saved nor announced

  bool IsSelected() const { return HasFlag(kSelected); }
  void SetSelected(bool selected) { PutFlag(kSelected, selected); }
  /// 0 to 7: the operand of a solid operation that a face comes from. CopyDisplayProperties() carries it over.
  int GetOperandMark() const { return (flags_ & kOperandMark) >> kOperandShift; }
  void SetOperandMark(int mark) { PutFlags(kOperandMark, mark << kOperandShift); }
  /// 0 to 7: for the running flood fill, where 0 means not reached.
  int GetVisitMark() const { return (flags_ & kVisitMark) >> kVisitShift; }
  void SetVisitMark(int mark) { PutFlags(kVisitMark, mark << kVisitShift); }
  /// A face has a vertex with an averaged normal.
  bool HasSmoothingMark() const { return HasFlag(kSmoothingMark); }
  void SetSmoothingMark(bool mark) { PutFlag(kSmoothingMark, mark); }
  /// Toggled when a face is reversed.
  bool GetFlipBit() const { return flipped_; }
  void SetFlipBit(bool flipped) { flipped_ = flipped; }

  /// The saved flags and the marks, but for the flip bit.
  uint32_t GetFlagWord() const { return flags_; }
  bool HasFlagWord(uint32_t word) const { return flags_ == word; }

  /// Takes the material of that colour of the element's model (of the current model for an element of no model),
  /// which is made when there is none. Ignores the colour 0.
  void SetMaterialByColor(CColor color, bool record_change);
  /// 0 without a material.
  CColor GetOwnMaterialColor() const;
  /// Null for the default layer.
  CLayer* GetOwnLayer() const { return layer_; }

  /// Whether the view is drawing the inside of such an instance, at any depth.
  bool IsInLockedInstance(ITavikView& view) const;
  bool IsInHiddenInstancePath(ITavikView& view) const;

  // Who hears of the paint, that is the material, a face's back material and the layer

  /// Heard after the paint of an element that WatchPaint marked has changed, whichever way it changed: a setter, a
  /// merge or split, a repair, a read, undo or redo. One listener serves the process, set once by the index that keys
  /// elements by their paint, so that its keys never go stale.
  using PaintListener = void (*)(CDrawingElement& element);
  static void SetPaintListener(PaintListener listener) { paint_listener_ = listener; }
  /// Marks the element for the listener, or no longer. A copy is not marked.
  void WatchPaint(bool watch) const { paint_watched_ = watch; }

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

  /// These change the field alone, with no announcement and no count of uses; the paint listener hears of it.
  void PutMaterial(CMaterial* material) {
    material_ = material;
    PaintChanged();
  }
  void PutLayer(CLayer* layer) {
    layer_ = layer;
    PaintChanged();
  }
  /// Tells the paint listener, when the element is marked, that its paint may have changed.
  void PaintChanged() {
    if (paint_watched_ && paint_listener_) paint_listener_(*this);
  }

 private:
  static constexpr int kOperandShift = 7;
  static constexpr int kVisitShift = 10;

  enum Flags : uint16_t {
    kHidden = 1 << 0,
    kCastsShadows = 1 << 1,
    kReceivesShadows = 1 << 2,
    kSoft = 1 << 3,
    kSmooth = 1 << 4,
    kLocked = 1 << 5,
    kSelected = 1 << 6,
    kOperandMark = 7 << kOperandShift,
    kVisitMark = 7 << kVisitShift,
    kSmoothingMark = 1 << 13,
    kSavedFlags = kHidden | kCastsShadows | kReceivesShadows | kSoft | kSmooth | kLocked,
  };

  bool HasFlag(Flags flag) const { return (flags_ & flag) != 0; }
  void PutFlags(int mask, int bits) { flags_ = static_cast<uint16_t>((flags_ & ~mask) | (bits & mask)); }
  void PutFlag(Flags flag, bool on) { PutFlags(flag, on ? flag : 0); }
  void SetSavedFlag(Flags flag, bool on) {
    if (HasFlag(flag) == on) return;
    NotifyChanged();
    PutFlag(flag, on);
  }

  CLayer* FindDefaultLayer() const;
  void ReplaceMaterial(CMaterial* material);
  void LoadMaterial(CArchive& archive, int32_t schema);
  void LoadFlags(CArchive& archive, int32_t schema);
  void CheckManagedFields(ValidityCheck& check, CBrixelonModel& model);

  static inline PaintListener paint_listener_ = nullptr;

  bool flipped_ = false;
  mutable bool paint_watched_ = false;
  uint16_t flags_ = kCastsShadows | kReceivesShadows;
  CMaterial* material_ = nullptr;
  CLayer* layer_ = nullptr;
};

/// What makes faces draw alike, so that the drawing code can draw them in groups. A new one is all zero.
struct FaceDrawState {
  const CMaterial* front_material = nullptr;
  const CMaterial* back_material = nullptr;
  bool hidden = false;
  bool on_default_layer = false;
  bool receives_shadows = false;

  bool operator==(const FaceDrawState&) const = default;

  /// With colour by layer, a layer other than the default gives both sides its material; else the face's own two
  /// materials when the view's faces show their materials, or none.
  static FaceDrawState Of(const CDrawingElement& face, const CMaterial* back_material, ITavikView& view);
};

/// The same for edges. A new one has the default colour and nothing else.
struct EdgeDrawState {
  CColor color = GetDefaultColor();
  bool hidden = false;
  bool on_default_layer = false;
  bool soft = false;

  bool operator==(const EdgeDrawState&) const = default;

  /// `soft` is whether the edge counts as soft in the view.
  static EdgeDrawState Of(const CDrawingElement& edge, bool soft, ITavikView& view);
  /// 0 until it is set.
  static CColor GetDefaultColor() { return default_color_; }
  static void SetDefaultColor(CColor color) { default_color_ = color; }

 private:
  static inline CColor default_color_;
};
