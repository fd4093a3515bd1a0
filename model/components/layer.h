#pragma once

#include <cstdint>
#include <memory>

#include "model/entity/entity.h"
#include "quillo/utils/color.h"
#include "quillo/utils/ustring.h"

/// Posted with a LayerChange by the layer manager, and by CLayer::SetColor() and CLayer::Swap().
inline constexpr char kLayerChanged[] = "Layer Changed";

enum class LayerChangeCode : int32_t {
  kAdded = 0,
  kRemoved = 1,
  kCurrentChanged = 2,  ///< the layer is the new current layer, and may be null
  kAllErased = 3,       ///< the layer is null
  kRenamed = 8,
  kColorChanged = 9,  ///< also when undo exchanges a layer's state
  kVisibilityChanged = 11,
};

/// The argument of kLayerChanged.
struct LayerChange {
  LayerChangeCode code;
  CLayer* layer;
};

/// A named visibility group with a colour. A drawing element refers to one, and a null layer stands for the default
/// layer, which is known by its name alone. A layer's parent is its layer manager. It owns its colour material, which
/// is internal, has the layer as its parent, and is named "Layer_" followed by the layer's name.
class CLayer : public CEntity {
 public:
  /// The bits of the visibility flags.
  static constexpr int32_t kHiddenByDefault = 1 << 0;
  static constexpr int32_t kForceVisible = 1 << 4;
  static constexpr int32_t kForceHidden = 1 << 5;
  static constexpr int32_t kValidVisibilityFlags = kHiddenByDefault | kForceVisible | kForceHidden;

  static constexpr char16_t kInternalDefaultName[] = u"Layer0";
  static constexpr char16_t kLocationSnapshotName[] = u"Location Snapshot";
  static constexpr char16_t kLocationTerrainName[] = u"Location Terrain";
  /// The names of the two location layers in files older than 16000.
  static constexpr char16_t kEarlierSnapshotName[] = u"Terravue Snapshot";
  static constexpr char16_t kEarlierTerrainName[] = u"Terravue Terrain";

  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// Empty name, visible, flags 0, and a new internal colour material named "Layer".
  CLayer();
  /// Selects the constructor that copies a layer of another model.
  struct CopyWithOwnMaterial {};
  /// The name, hidden state and flags of the other layer, and a colour material of its own with the other's contents.
  CLayer(const CLayer& other, CopyWithOwnMaterial);
  /// An undo snapshot: shares the colour material with its source.
  CLayer(const CLayer& other);
  /// The colour material ends by Erase(). A layer that is freed without it, as when a file fails to load, frees the
  /// material too, unless an undo operation took it over when it was made.
  ~CLayer() override;

  /// Erases the colour material, then the entity.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CLayer>(*this); }
  /// Exchanges name, hidden state, flags and colour material, and posts kColorChanged.
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kLayer; }

  /// Takes the hidden state, the colour material's contents and the flags, without recording a change.
  void CopyDisplayProperties(const CLayer& other);

  // The name

  const quillo_ustring& GetName() const { return name_; }
  /// Records the change and renames the colour material too; nothing happens for the stored name.
  void SetName(const quillo_ustring& name);
  /// Through the layer manager, which makes the name unique; the layer's own name counts as used.
  void Rename(const quillo_ustring& name);
  /// The name under which the default layer is shown and recognised.
  static quillo_ustring GetDefaultLayerName();
  /// "Layer0" leaves the display name as it is.
  static void SetDefaultLayerDisplayName(const quillo_ustring& name);
  /// True for null, and for a layer that bears the default layer's name.
  static bool IsDefaultLayer(const CLayer* layer);
  /// The name that users see and lookups compare. Takes null, the default layer.
  static quillo_ustring GetDisplayName(const CLayer* layer);
  /// Whether the text holds a character other than a blank and a tab.
  static bool HasNonBlankCharacter(const quillo_ustring& text);

  /// The name as the file of that save version stores it: the location layers had other names before 16000.
  static quillo_ustring ToFileLayerName(int32_t save_version, const quillo_ustring& name);
  /// The current name of a layer read from a file of any version.
  static quillo_ustring FromFileLayerName(const quillo_ustring& name);

  // Colour and visibility

  CMaterial* GetMaterial() const { return material_; }
  /// The colour 0 is ignored. Posts kColorChanged when the layer is in a manager.
  void SetColor(CColor color);
  bool IsHidden() const { return hidden_; }
  /// Records the change and stores it.
  void SetHiddenFlag(bool hidden);
  /// Through the layer manager when there is one, which may choose another current layer and may refuse.
  void SetHidden(bool hidden);
  int32_t GetVisibilityFlags() const { return visibility_flags_; }
  void SetVisibilityFlags(int32_t flags);
  /// Takes the hidden state that scenes treat as the default.
  void ResetToDefaultVisibility();
  /// Whether the layer's effective hidden state, with the forcing bits when asked for, equals its default state.
  bool EvaluateHiddenState(bool use_overrides) const;

  // Where it lives

  /// The parent when it is a layer manager, else null.
  CLayerManager* GetLayerManager() const;
  /// Null without a parent.
  CBrixelonModel* GetParentModel() const;

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  /// Replaces the stored name alone, and tells the manager.
  void PutName(quillo_ustring name);
  void SetMaterialName();
  void PostColorChanged();

  quillo_ustring name_;
  bool hidden_ = false;
  CMaterial* material_ = nullptr;
  int32_t visibility_flags_ = 0;
  /// Whether the destructor frees the material: it is the layer's own, and nothing else will.
  bool owns_material_ = false;
};
