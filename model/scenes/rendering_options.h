#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "model/entity/entity.h"
#include "model/scenes/accessor_map.h"
#include "quillo/utils/color.h"

/// Posted with a RenderingOptionsChange, only for the options that belong to a model.
inline constexpr char kRenderingOptionsChangeNotification[] = "Rendering Options Change";

/// What a change notification of the rendering options names. kAll follows a whole assignment.
enum class RenderingOptionId : int32_t {
  kAll = 0,
  kRenderMode = 1,
  kTexture = 3,
  kEdgeDisplayMode = 4,
  kEdgeColorMode = 5,
  kJitterEdges = 6,
  kDrawSilhouettes = 8,
  kSilhouetteWidth = 9,
  kFaceColorMode = 10,
  kDisplayInstanceAxes = 11,
  kBackgroundColor = 12,
  kForegroundColor = 13,
  kHighlightColor = 14,
  kConstructionColor = 15,
  kDisplayColorByLayer = 16,
  kExtendLines = 17,
  kLineExtension = 18,
  kDisplayFog = 19,
  kFogColor = 22,
  kFogDistance = 23,
  kOption24 = 24,
  kSectionDisplay = 25,
  kSectionPlanesHidden = 26,
  kDrawHidden = 27,
  kInactiveDisplay = 28,
  kTransparencySort = 29,
  kDrawDepthQue = 30,
  kDrawLineEnds = 31,
  kDepthQueWidth = 32,
  kLineEndWidth = 33,
  kDrawProfilesOnly = 34,
  kLockedColor = 35,
  kDisplayTavikAxes = 36,
  kFaceColor = 37,
  kEdgeType = 38,
  kModelTransparency = 39,
  kMaterialTransparency = 40,
  kSectionActiveColor = 41,
  kSectionInactiveColor = 42,
  kSectionDefaultCutColor = 43,
  kSectionCutWidth = 44,
  kHideConstructionGeometry = 45,
  kSkyColor = 46,
  kGroundColor = 47,
  kDrawHorizon = 48,
  kDrawGround = 49,
  kDrawUnderground = 50,
  kGroundTransparency = 51,
  kDisplayText = 52,
  kDisplayDims = 53,
  kFogUseBkColor = 54,
  kDisplayWatermarks = 55,
  kTextureFade = 56,
  kDrawBackEdges = 57,
  kPhotoBehind = 58,
  kPhotoBehindOpacity = 59,
  kPhotoOver = 60,
  kPhotoOverOpacity = 61,
};

struct RenderingOptionsChange {
  int32_t id;
  CRenderingOptions* options;
};

/// The bits of the section display word.
inline constexpr int32_t kSectionPlanesShown = 1;
inline constexpr int32_t kSectionCutsShown = 2;

/// The effects that CRenderingOptions::HasEdgeEffects() asks about.
enum EdgeEffect : int32_t {
  kEdgeEffectSilhouettes = 1,
  kEdgeEffectExtensions = 2,
  kEdgeEffectJitter = 4,
  kEdgeEffectDepthQue = 8,
  kEdgeEffectLineEnds = 16,
  kEdgeEffectSketchy = 32,
};

/// How faces, edges, colours, fog and annotations are displayed. The model's own options announce each change of a
/// setting, by its id, once they have an owner; scenes and styles hold copies without one, which announce nothing.
/// Setters compare first, doubles within 0.001, and record no undo. They accept any value of their type, apart from
/// the clamped section cut width and the edge display rule of render mode 0: the validity check repairs the rest.
class CRenderingOptions : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// The defaults, without an owner.
  CRenderingOptions();
  /// Through Assign(), without an owner, and so silently.
  CRenderingOptions(const CRenderingOptions& other);
  CRenderingOptions& operator=(const CRenderingOptions&) = delete;

  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CRenderingOptions>(*this); }
  /// Exchanges every stored setting, with the section cut edges and the band colour; owner and transient state stay.
  void Swap(CEntity& other) override;
  CBrixelonModel* GetModel() const override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kRenderingOptions; }

  /// Every default, silently; the owner stays.
  void SetDefaults();
  /// Copies through the setters, so that each changed setting is announced, and then announces kAll. The band
  /// colour, the translucent colour, the pending checks, the first spare flag and the owner are not copied.
  void Assign(const CRenderingOptions& other);

  CBrixelonModel* GetOwner() const { return owner_; }
  void SetOwner(CBrixelonModel* owner) { owner_ = owner; }

  /// Posts the notification, when there is an owner.
  using CEntity::NotifyChanged;
  void NotifyChanged(RenderingOptionId id);

  // By key: the keys of RegisterAccessors(), in byte order.

  static CAccessorMap<CRenderingOptions>& GetAccessorMap();
  static void RegisterAccessors();
  CTypedValue GetValue(std::string_view key) const;
  /// False, with nothing changed, for an unknown key, a value that does not convert, and a value that the validity
  /// check would repair, which a saved file would therefore not keep.
  bool SetValue(std::string_view key, const CTypedValue& value);

  // Modes

  int32_t GetRenderMode() const { return render_mode_; }
  /// Modes 0 and 1 bring the edge display mode to 1.
  void SetRenderMode(int32_t mode);
  int32_t GetEdgeDisplayMode() const { return edge_display_mode_; }
  /// Mode 0 is refused while the render mode is 0.
  void SetEdgeDisplayMode(int32_t mode);
  int32_t GetEdgeColorMode() const { return edge_color_mode_; }
  void SetEdgeColorMode(int32_t mode) { SetOption(edge_color_mode_, mode, RenderingOptionId::kEdgeColorMode); }
  int32_t GetFaceColorMode() const { return face_color_mode_; }
  void SetFaceColorMode(int32_t mode) { SetOption(face_color_mode_, mode, RenderingOptionId::kFaceColorMode); }
  int32_t GetEdgeType() const { return edge_type_; }
  void SetEdgeType(int32_t type) { SetOption(edge_type_, type, RenderingOptionId::kEdgeType); }
  int32_t GetTransparencySort() const { return transparency_sort_; }
  void SetTransparencySort(int32_t sort) { SetOption(transparency_sort_, sort, RenderingOptionId::kTransparencySort); }

  // Edges

  bool GetDrawBackEdges() const { return draw_back_edges_; }
  void SetDrawBackEdges(bool on) { SetOption(draw_back_edges_, on, RenderingOptionId::kDrawBackEdges); }
  int32_t GetLineExtension() const { return line_extension_; }
  void SetLineExtension(int32_t length) { SetOption(line_extension_, length, RenderingOptionId::kLineExtension); }
  int32_t GetSilhouetteWidth() const { return silhouette_width_; }
  void SetSilhouetteWidth(int32_t width) { SetOption(silhouette_width_, width, RenderingOptionId::kSilhouetteWidth); }
  int32_t GetDepthQueWidth() const { return depth_que_width_; }
  void SetDepthQueWidth(int32_t width) { SetOption(depth_que_width_, width, RenderingOptionId::kDepthQueWidth); }
  int32_t GetLineEndWidth() const { return line_end_width_; }
  void SetLineEndWidth(int32_t width) { SetOption(line_end_width_, width, RenderingOptionId::kLineEndWidth); }
  bool GetJitterEdges() const { return jitter_edges_; }
  void SetJitterEdges(bool on) { SetOption(jitter_edges_, on, RenderingOptionId::kJitterEdges); }
  bool GetExtendLines() const { return extend_lines_; }
  void SetExtendLines(bool on) { SetOption(extend_lines_, on, RenderingOptionId::kExtendLines); }
  bool GetDrawSilhouettes() const { return draw_silhouettes_; }
  void SetDrawSilhouettes(bool on) { SetOption(draw_silhouettes_, on, RenderingOptionId::kDrawSilhouettes); }
  bool GetDrawDepthQue() const { return draw_depth_que_; }
  void SetDrawDepthQue(bool on) { SetOption(draw_depth_que_, on, RenderingOptionId::kDrawDepthQue); }
  bool GetDrawLineEnds() const { return draw_line_ends_; }
  void SetDrawLineEnds(bool on) { SetOption(draw_line_ends_, on, RenderingOptionId::kDrawLineEnds); }
  bool GetDrawProfilesOnly() const { return draw_profiles_only_; }
  void SetDrawProfilesOnly(bool on) { SetOption(draw_profiles_only_, on, RenderingOptionId::kDrawProfilesOnly); }

  // Fog

  double GetFogStartDist() const { return fog_start_dist_; }
  void SetFogStartDist(double distance) { SetOption(fog_start_dist_, distance, RenderingOptionId::kFogDistance); }
  double GetFogEndDist() const { return fog_end_dist_; }
  void SetFogEndDist(double distance) { SetOption(fog_end_dist_, distance, RenderingOptionId::kFogDistance); }
  bool GetDisplayFog() const { return display_fog_; }
  void SetDisplayFog(bool on) { SetOption(display_fog_, on, RenderingOptionId::kDisplayFog); }
  bool GetFogUseBkColor() const { return fog_use_bk_color_; }
  void SetFogUseBkColor(bool on) { SetOption(fog_use_bk_color_, on, RenderingOptionId::kFogUseBkColor); }

  // Ground, sky and sections

  int32_t GetGroundTransparency() const { return ground_transparency_; }
  void SetGroundTransparency(int32_t percent) {
    SetOption(ground_transparency_, percent, RenderingOptionId::kGroundTransparency);
  }
  bool GetDrawHorizon() const { return draw_horizon_; }
  void SetDrawHorizon(bool on) { SetOption(draw_horizon_, on, RenderingOptionId::kDrawHorizon); }
  bool GetDrawGround() const { return draw_ground_; }
  void SetDrawGround(bool on) { SetOption(draw_ground_, on, RenderingOptionId::kDrawGround); }
  bool GetDrawUnderground() const { return draw_underground_; }
  void SetDrawUnderground(bool on) { SetOption(draw_underground_, on, RenderingOptionId::kDrawUnderground); }
  int32_t GetSectionCutWidth() const { return section_cut_width_; }
  /// Stores the width clamped to 1–20.
  void SetSectionCutWidth(int32_t width);
  bool GetSectionCutDrawEdges() const { return section_cut_draw_edges_; }
  void SetSectionCutDrawEdges(bool on) { section_cut_draw_edges_ = on; }

  /// kSectionPlanesShown and kSectionCutsShown. The three setters announce kSectionDisplay when the word changes,
  /// and kSectionPlanesHidden as well when the planes were shown before and are not now.
  int32_t GetSectionDisplayBits() const { return section_display_bits_; }
  void SetSectionDisplayBits(int32_t bits);
  void ToggleSectionDisplay(int32_t mask);
  void SetSectionDisplayBit(int32_t mask, bool on);
  /// Announces kSectionPlanesHidden alone, when the old bits showed the planes and the present ones do not.
  void NotifySectionPlanesHidden(int32_t old_bits);
  bool GetDisplaySectionPlanes() const { return (section_display_bits_ & kSectionPlanesShown) != 0; }
  void SetDisplaySectionPlanes(bool on) { SetSectionDisplayBit(kSectionPlanesShown, on); }
  bool GetDisplaySectionCuts() const { return (section_display_bits_ & kSectionCutsShown) != 0; }
  void SetDisplaySectionCuts(bool on) { SetSectionDisplayBit(kSectionCutsShown, on); }

  // Transparency and textures

  bool GetModelTransparency() const { return model_transparency_; }
  void SetModelTransparency(bool on) { SetOption(model_transparency_, on, RenderingOptionId::kModelTransparency); }
  bool GetMaterialTransparency() const { return material_transparency_; }
  void SetMaterialTransparency(bool on) {
    SetOption(material_transparency_, on, RenderingOptionId::kMaterialTransparency);
  }
  bool GetTexture() const { return texture_; }
  void SetTexture(bool on) { SetOption(texture_, on, RenderingOptionId::kTexture); }

  // What is shown

  bool GetDisplayInstanceAxes() const { return display_instance_axes_; }
  void SetDisplayInstanceAxes(bool on) {
    SetOption(display_instance_axes_, on, RenderingOptionId::kDisplayInstanceAxes);
  }
  bool GetDisplayColorByLayer() const { return display_color_by_layer_; }
  void SetDisplayColorByLayer(bool on) {
    SetOption(display_color_by_layer_, on, RenderingOptionId::kDisplayColorByLayer);
  }
  bool GetDrawHidden() const { return draw_hidden_; }
  void SetDrawHidden(bool on) { SetOption(draw_hidden_, on, RenderingOptionId::kDrawHidden); }
  bool GetInactiveHidden() const { return inactive_hidden_; }
  void SetInactiveHidden(bool on) { SetOption(inactive_hidden_, on, RenderingOptionId::kInactiveDisplay); }
  double GetInactiveFade() const { return inactive_fade_; }
  void SetInactiveFade(double fade) { SetOption(inactive_fade_, fade, RenderingOptionId::kInactiveDisplay); }
  bool GetInstanceHidden() const { return instance_hidden_; }
  void SetInstanceHidden(bool on) { SetOption(instance_hidden_, on, RenderingOptionId::kInactiveDisplay); }
  double GetInstanceFade() const { return instance_fade_; }
  void SetInstanceFade(double fade) { SetOption(instance_fade_, fade, RenderingOptionId::kInactiveDisplay); }
  bool GetDisplayWatermarks() const { return display_watermarks_; }
  void SetDisplayWatermarks(bool on) { SetOption(display_watermarks_, on, RenderingOptionId::kDisplayWatermarks); }
  bool GetHideConstructionGeometry() const { return hide_construction_geometry_; }
  void SetHideConstructionGeometry(bool on) {
    SetOption(hide_construction_geometry_, on, RenderingOptionId::kHideConstructionGeometry);
  }
  bool GetShowViewName() const { return display_flags_[kShowViewNameFlag]; }
  void SetShowViewName(bool on) { display_flags_[kShowViewNameFlag] = on; }
  bool GetDisplayDims() const { return display_dims_; }
  void SetDisplayDims(bool on) { SetOption(display_dims_, on, RenderingOptionId::kDisplayDims); }
  bool GetDisplayText() const { return display_text_; }
  void SetDisplayText(bool on) { SetOption(display_text_, on, RenderingOptionId::kDisplayText); }
  bool GetDisplayTavikAxes() const { return display_tavik_axes_; }
  void SetDisplayTavikAxes(bool on) { SetOption(display_tavik_axes_, on, RenderingOptionId::kDisplayTavikAxes); }

  // Colours. A colour of word 0 is unset.

  /// The stored colour, or the system's window colour while it is unset.
  CColor GetBackgroundColor() const;
  CColor GetStoredBackgroundColor() const { return background_color_; }
  void SetBackgroundColor(CColor color) { SetOption(background_color_, color, RenderingOptionId::kBackgroundColor); }
  /// The stored colour, or the system's window-text colour while it is unset.
  CColor GetForegroundColor() const;
  CColor GetStoredForegroundColor() const { return foreground_color_; }
  void SetForegroundColor(CColor color) { SetOption(foreground_color_, color, RenderingOptionId::kForegroundColor); }
  CColor GetGroundColor() const { return ground_color_; }
  void SetGroundColor(CColor color) { SetOption(ground_color_, color, RenderingOptionId::kGroundColor); }
  CColor GetSkyColor() const { return sky_color_; }
  void SetSkyColor(CColor color) { SetOption(sky_color_, color, RenderingOptionId::kSkyColor); }
  /// The stored colour, or while it is unset a quarter of the sky's blended with white.
  CColor GetHorizonColor() const;
  CColor GetStoredHorizonColor() const { return horizon_color_; }
  void SetHorizonColor(CColor color) { horizon_color_ = color; }
  CColor GetHighlightColor() const { return highlight_color_; }
  void SetHighlightColor(CColor color) { SetOption(highlight_color_, color, RenderingOptionId::kHighlightColor); }
  CColor GetConstructionColor() const { return construction_color_; }
  void SetConstructionColor(CColor color) {
    SetOption(construction_color_, color, RenderingOptionId::kConstructionColor);
  }
  CColor GetFaceFrontColor() const { return face_front_color_; }
  void SetFaceFrontColor(CColor color) { SetOption(face_front_color_, color, RenderingOptionId::kFaceColor); }
  CColor GetFaceBackColor() const { return face_back_color_; }
  void SetFaceBackColor(CColor color) { SetOption(face_back_color_, color, RenderingOptionId::kFaceColor); }
  CColor GetStoredFogColor() const { return fog_color_; }
  /// The fog colour, else the background colour, else the system's window colour.
  CColor GetFogColor() const;
  void SetFogColor(CColor color) { SetOption(fog_color_, color, RenderingOptionId::kFogColor); }
  /// The effective background while the fog takes it or has no colour of its own.
  CColor GetEffectiveFogColor() const;
  CColor GetSectionActiveColor() const { return section_active_color_; }
  void SetSectionActiveColor(CColor color) {
    SetOption(section_active_color_, color, RenderingOptionId::kSectionActiveColor);
  }
  CColor GetSectionInactiveColor() const { return section_inactive_color_; }
  void SetSectionInactiveColor(CColor color) {
    SetOption(section_inactive_color_, color, RenderingOptionId::kSectionInactiveColor);
  }
  CColor GetSectionDefaultCutColor() const { return section_default_cut_color_; }
  void SetSectionDefaultCutColor(CColor color) {
    SetOption(section_default_cut_color_, color, RenderingOptionId::kSectionDefaultCutColor);
  }
  CColor GetBandColor() const { return band_color_; }
  void SetBandColor(CColor color) { band_color_ = color; }
  CColor GetLockedColor() const { return locked_color_; }
  void SetLockedColor(CColor color) { SetOption(locked_color_, color, RenderingOptionId::kLockedColor); }

  // Settings without a key

  /// Stored and copied; the model keeps its shadow display in it.
  bool GetReservedFlag() const { return reserved_flag_; }
  void SetReservedFlag(bool flag) { reserved_flag_ = flag; }
  int32_t GetOption24() const { return option_24_; }
  void SetOption24(int32_t value) { SetOption(option_24_, value, RenderingOptionId::kOption24); }
  /// How much texture opacity fades while the model is transparent.
  double GetTextureFade() const { return texture_fade_; }
  void SetTextureFade(double fade) { SetOption(texture_fade_, fade, RenderingOptionId::kTextureFade); }
  bool GetFirstEdgeFlag() const { return first_edge_flag_; }
  void SetFirstEdgeFlag(bool flag) { first_edge_flag_ = flag; }
  /// Radians.
  double GetSoftEdgeLimit() const { return soft_edge_limit_; }
  void SetSoftEdgeLimit(double radians) { soft_edge_limit_ = radians; }
  bool GetSecondEdgeFlag() const { return second_edge_flag_; }
  void SetSecondEdgeFlag(bool flag) { second_edge_flag_ = flag; }
  /// The scene photo, drawn behind the model and over it, each with an opacity.
  bool GetPhotoBehind() const { return photo_behind_; }
  void SetPhotoBehind(bool on) { SetOption(photo_behind_, on, RenderingOptionId::kPhotoBehind); }
  double GetPhotoBehindOpacity() const { return photo_behind_opacity_; }
  void SetPhotoBehindOpacity(double opacity) {
    SetOption(photo_behind_opacity_, opacity, RenderingOptionId::kPhotoBehindOpacity);
  }
  bool GetPhotoOver() const { return photo_over_; }
  void SetPhotoOver(bool on) { SetOption(photo_over_, on, RenderingOptionId::kPhotoOver); }
  double GetPhotoOverOpacity() const { return photo_over_opacity_; }
  void SetPhotoOverOpacity(double opacity) {
    SetOption(photo_over_opacity_, opacity, RenderingOptionId::kPhotoOverOpacity);
  }

  // Transient state, which the record leaves out

  CColor GetTranslucentColor() const { return translucent_color_; }
  void SetTranslucentColor(CColor color) { translucent_color_ = color; }
  /// The index of GetPassValue() that is 2 during the sorted transparent pass.
  static constexpr int kTransparencyPass = 0;
  /// The index of GetPassValue() that numbers the host's drawing pass: 1 and 2 change what is drawn.
  static constexpr int kDrawingPass = 1;
  /// Two numbers of the drawing passes, 0 and 1.
  int32_t GetPassValue(int index) const { return pass_values_[index & 1]; }
  void SetPassValue(int index, int32_t value) { pass_values_[index & 1] = value; }
  /// Four display flags, of which flag 1 is ShowViewName.
  bool GetDisplayFlag(int index) const { return display_flags_[index & 3]; }
  void SetDisplayFlag(int index, bool on) { display_flags_[index & 3] = on; }
  bool GetSpareFlag(int index) const { return spare_flags_[index & 1]; }
  void SetSpareFlag(int index, bool on) { spare_flags_[index & 1] = on; }
  bool IsTexturedMaterialCheckPending() const { return textured_material_check_pending_; }
  bool IsMaterialTransparencyCheckPending() const { return material_transparency_check_pending_; }

  // Derived answers

  /// Whether edges need a pass of their own.
  bool IsEdgePassNeeded() const;
  /// Whether any of the EdgeEffect bits in the mask is on.
  bool HasEdgeEffects(int32_t mask) const;
  /// Once per object: the first textured material, or any call that forces it, switches textures on in render mode 2.
  void CheckTexturedMaterial(const CMaterial* material, bool force);
  /// Once per object: the first transparent material, or one with a texture that is not opaque, switches material
  /// transparency on.
  void CheckMaterialTransparency(const CMaterial* material);
  /// Whether the view shows the ground: in its detail pass, while the ground is at most 95 percent transparent, and
  /// seen from above unless the underground is drawn too.
  bool IsGroundVisible(ITavikView& view) const;
  /// Red, green and blue for the axes 1 to 3, magenta for kinds 7 to 9, else the effective foreground.
  CColor GetColorForKind(int32_t kind) const;

  /// Whether the drawing code draws elements that are hidden along their instance path as hidden geometry.
  static bool IsShowingHiddenGeometry() { return showing_hidden_geometry_; }
  static void SetShowingHiddenGeometry(bool on) { showing_hidden_geometry_ = on; }
  /// Whether the contents of selected instances take the selection colours too. On at first.
  static bool ExtendsSelectionColors() { return extends_selection_colors_; }
  static void SetExtendsSelectionColors(bool on) { extends_selection_colors_ = on; }

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  static constexpr int kShowViewNameFlag = 1;

  template <typename V>
  void SetOption(V& field, V value, RenderingOptionId id) {
    if (IsSameSetting(field, value)) return;
    field = value;
    NotifyChanged(id);
  }
  template <typename V>
  static bool IsSameSetting(const V& a, const V& b) {
    return a == b;
  }
  static bool IsSameSetting(double a, double b);
  void ChangeSectionDisplayBits(int32_t bits);
  void LoadTransparencyMode(CArchive& archive);
  void LoadOldSkyAndGround(CArchive& archive);

  static inline bool showing_hidden_geometry_ = false;
  static inline bool extends_selection_colors_ = true;

  // The keyed settings, in the order of their keys' registration
  int32_t render_mode_;
  int32_t edge_display_mode_;
  int32_t edge_color_mode_;
  int32_t face_color_mode_;
  int32_t edge_type_;
  bool draw_back_edges_;
  int32_t line_extension_;
  int32_t silhouette_width_;
  int32_t depth_que_width_;
  int32_t line_end_width_;
  double fog_start_dist_;
  double fog_end_dist_;
  int32_t transparency_sort_;
  int32_t ground_transparency_;
  int32_t section_cut_width_;
  bool section_cut_draw_edges_;
  bool model_transparency_;
  bool material_transparency_;
  bool texture_;
  bool jitter_edges_;
  bool display_instance_axes_;
  bool display_color_by_layer_;
  bool draw_horizon_;
  bool draw_ground_;
  bool draw_underground_;
  bool extend_lines_;
  bool draw_silhouettes_;
  bool draw_depth_que_;
  bool draw_line_ends_;
  bool draw_profiles_only_;
  bool draw_hidden_;
  bool inactive_hidden_;
  double inactive_fade_;
  bool instance_hidden_;
  double instance_fade_;
  bool display_watermarks_;
  bool display_fog_;
  bool fog_use_bk_color_;
  bool hide_construction_geometry_;
  bool display_dims_;
  bool display_text_;
  bool display_tavik_axes_;
  int32_t section_display_bits_;
  CColor background_color_;
  CColor foreground_color_;
  CColor ground_color_;
  CColor sky_color_;
  CColor horizon_color_;
  CColor highlight_color_;
  CColor construction_color_;
  CColor face_front_color_;
  CColor face_back_color_;
  CColor fog_color_;
  CColor section_active_color_;
  CColor section_inactive_color_;
  CColor section_default_cut_color_;
  CColor band_color_;
  CColor locked_color_;

  // The settings without a key
  bool reserved_flag_;
  int32_t option_24_;
  double texture_fade_;
  bool first_edge_flag_;
  double soft_edge_limit_;
  bool second_edge_flag_;
  bool photo_behind_;
  double photo_behind_opacity_;
  bool photo_over_;
  double photo_over_opacity_;

  // Transient
  CColor translucent_color_;
  std::array<int32_t, 2> pass_values_;
  CBrixelonModel* owner_ = nullptr;
  std::array<bool, 4> display_flags_;
  bool textured_material_check_pending_;
  bool material_transparency_check_pending_;
  std::array<bool, 2> spare_flags_;
};
