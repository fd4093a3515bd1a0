/*
 * Holds the drawing settings of a view or scene, with their defaults, copying, swapping, access by
 * string key and repair of bad values. Changes go through setters, which store first and then post
 * a notification with the option's id, but only while the object has an owner. A few setters tie
 * settings together, render mode with edge display above all, so the order in which settings are
 * applied matters. Some colours may stay unset, and their getters then work out a replacement at
 * the time of the call. Access by key goes through one accessor map shared by the class, behind a
 * range check that mirrors the limits in CheckValidity().
 */
#include "model/scenes/rendering_options.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/components/tavik_view.h"
#include "model/entity/validity_check.h"
#include "model/materials/material.h"
#include "model/scenes/view_definition.h"
#include "quillo/os/system_info.h"
#include "quillo/utils/notification_center.h"

// constinit makes the compiler reject an initialiser that needs code at start-up, so other static
// initialisers can rely on kClass whatever the order of the translation units.
constinit const CRuntimeClass CRenderingOptions::kClass = CRuntimeClass::Persistent<CRenderingOptions, CEntity>(
    "CRenderingOptions", {36, 36, 36, 36, 36, 35, 32, 28, 25, 22});

namespace {

// Compared strictly, so a difference of exactly this much already counts as a change.
constexpr double kSettingTolerance = 0.001;
constexpr int32_t kNarrowestSectionCut = 1;
constexpr int32_t kWidestSectionCut = 20;
// The fade limits lie slightly outside 0 to 1, so a value that rounding has pushed just past an
// end still passes: 1.0005 is accepted, 1.002 is not.
constexpr double kLowestFade = -0.001;
constexpr double kHighestFade = 1.001;
/// A ground more transparent than this percentage is not drawn.
constexpr int32_t kMostVisibleGround = 95;

// A colour equal to this counts as not chosen. The getters for background, foreground, fog and
// horizon test for it and supply another colour, so storing this value is how one of them goes
// back to its fallback.
constexpr CColor kUnset{};
constexpr CColor kMagenta(255, 0, 255, 255);

// Both ends belong to the range.
bool IsInRange(int32_t value, int32_t lowest, int32_t highest) { return value >= lowest && value <= highest; }

// The finite test turns away NaN and the infinities before the limits are compared.
bool IsValidFade(double fade) { return std::isfinite(fade) && fade >= kLowestFade && fade <= kHighestFade; }

/// The keyed settings that the validity check holds to a range (a finite number, for the doubles without one), which
/// a file that holds another value does not keep: the check repairs them when it is loaded.
struct CheckedSetting {
  std::string_view key;
  // Returns false both for a value of an unsuitable type and for one outside the range. A plain
  // function pointer keeps the table constexpr.
  bool (*holds)(const CTypedValue& value);
};

// The limits are template arguments, so each range becomes a function of its own with the
// signature that the table needs. HoldsMode<0, 5> accepts 5 and refuses 6 as well as a value that
// TryGetInt() cannot deliver.
template <int32_t kLowest, int32_t kHighest>
bool HoldsMode(const CTypedValue& value) {
  int32_t mode = 0;
  return value.TryGetInt(mode) && IsInRange(mode, kLowest, kHighest);
}

bool HoldsFade(const CTypedValue& value) {
  double fade = 0;
  return value.TryGetDouble(fade) && IsValidFade(fade);
}

// There is no lower limit, because -1.0 is the default for both fog distances and has to pass.
bool HoldsDistance(const CTypedValue& value) {
  double distance = 0;
  return value.TryGetDouble(distance) && std::isfinite(distance);
}

// These ranges repeat the ones in CheckValidity(), so a change to one place needs the same change
// in the other. The soft edge limit is checked there too but has no entry here, because
// RegisterAccessors() gives it no key.
constexpr CheckedSetting kCheckedSettings[] = {
    {"RenderMode", HoldsMode<0, 5>}, {"EdgeDisplayMode", HoldsMode<0, 2>}, {"EdgeColorMode", HoldsMode<0, 2>},
    {"EdgeType", HoldsMode<0, 1>},   {"FaceColorMode", HoldsMode<0, 1>},   {"TransparencySort", HoldsMode<0, 2>},
    {"InactiveFade", HoldsFade},     {"InstanceFade", HoldsFade},          {"FogStartDist", HoldsDistance},
    {"FogEndDist", HoldsDistance},
};

}  // namespace

CRenderingOptions::CRenderingOptions() { SetDefaults(); }

// A copy starts with both material checks pending whatever their state in the source, because
// SetDefaults() sets them and Assign() leaves them alone.
CRenderingOptions::CRenderingOptions(const CRenderingOptions& other) : CEntity(other) {
  // Gives the fields that Assign() does not copy a defined value, and gives the setters called by
  // Assign() an initialised value to compare with.
  SetDefaults();
  for (CColor* color :
       {&background_color_, &foreground_color_, &ground_color_, &sky_color_, &horizon_color_, &highlight_color_,
        &construction_color_, &face_front_color_, &face_back_color_, &fog_color_, &section_active_color_,
        &section_inactive_color_, &section_default_cut_color_, &locked_color_, &translucent_color_}) {
    *color = kUnset;
  }
  Assign(other);
  // Swap() exchanges the band colour, so a copy that serves as an undo snapshot must hold it.
  band_color_ = other.band_color_;
}

// Stores directly, without setters or notifications, so it can run in a constructor and does not
// depend on the order of the settings. A new field needs a line here, and usually one in Assign()
// and Swap() as well.
void CRenderingOptions::SetDefaults() {
  render_mode_ = 2;
  edge_display_mode_ = 1;
  edge_color_mode_ = 1;
  face_color_mode_ = 0;
  edge_type_ = 0;
  draw_back_edges_ = false;
  line_extension_ = 8;
  silhouette_width_ = 3;
  depth_que_width_ = 4;
  line_end_width_ = 5;
  // The same pair of distances that the repair of a bad fog distance in CheckValidity() restores.
  fog_start_dist_ = -1.0;
  fog_end_dist_ = -1.0;
  transparency_sort_ = 0;
  ground_transparency_ = 50;
  section_cut_width_ = 4;
  section_cut_draw_edges_ = true;
  model_transparency_ = false;
  material_transparency_ = true;
  texture_ = true;
  jitter_edges_ = false;
  display_instance_axes_ = false;
  display_color_by_layer_ = false;
  draw_horizon_ = false;
  draw_ground_ = false;
  draw_underground_ = true;
  extend_lines_ = false;
  draw_silhouettes_ = true;
  draw_depth_que_ = false;
  draw_line_ends_ = false;
  draw_profiles_only_ = false;
  draw_hidden_ = false;
  inactive_hidden_ = false;
  inactive_fade_ = 0.75;
  instance_hidden_ = false;
  instance_fade_ = 0.5;
  display_watermarks_ = true;
  display_fog_ = false;
  fog_use_bk_color_ = true;
  hide_construction_geometry_ = false;
  display_dims_ = true;
  display_text_ = true;
  display_tavik_axes_ = true;
  section_display_bits_ = kSectionPlanesShown | kSectionCutsShown;
  // Left unset so that GetBackgroundColor() follows the system's window colour; the foreground
  // below does the same with the window text colour.
  background_color_ = kUnset;
  foreground_color_ = kUnset;
  ground_color_ = CColor(63, 147, 63, 255);
  sky_color_ = CColor(140, 165, 255, 255);
  horizon_color_ = kUnset;
  highlight_color_ = CColor(255, 255, 0, 255);
  construction_color_ = CColor(128, 128, 128, 255);
  face_front_color_ = CColor(225, 225, 200, 255);
  face_back_color_ = CColor(128, 128, 200, 255);
  fog_color_ = kUnset;
  section_active_color_ = CColor(102, 110, 141, 255);
  section_inactive_color_ = CColor(192, 192, 192, 255);
  section_default_cut_color_ = CColor(255, 0, 0, 255);
  band_color_ = CColor(0, 0, 0, 127);
  locked_color_ = CColor(255, 0, 0, 255);

  reserved_flag_ = false;
  option_24_ = 1;
  texture_fade_ = 0.5;
  first_edge_flag_ = true;
  // Twenty degrees in radians, about 0.349.
  soft_edge_limit_ = 20 * std::numbers::pi / 180;
  second_edge_flag_ = true;
  photo_behind_ = true;
  photo_behind_opacity_ = 1.0;
  photo_over_ = true;
  photo_over_opacity_ = 0.8;

  translucent_color_ = CColor(204, 204, 204, 51);
  pass_values_ = {0, 0};
  display_flags_ = {false, true, true, true};
  // Arms the two one-time checks, CheckTexturedMaterial() and CheckMaterialTransparency(), which
  // each clear their flag once they have switched something on.
  textured_material_check_pending_ = true;
  material_transparency_check_pending_ = true;
  spare_flags_ = {false, false};
}

// Copies through the setters where there is one to use, so their rules apply and an owned object
// may notify several times while it is only partly copied. The band colour is not taken over; the
// copy constructor adds it.
void CRenderingOptions::Assign(const CRenderingOptions& other) {
  // Assigning an object to itself copies nothing but still announces a change of everything, so a
  // caller can use it to make listeners refresh.
  if (&other == this) return NotifyChanged(RenderingOptionId::kAll);
  // Must come before the edge display mode. With a source of render mode 1 and edge mode 0,
  // SetRenderMode(1) may force the edge mode to 1 and the next line puts it back to 0; the other
  // way round, the copy would end with 1. A target still in render mode 0 would also refuse edge
  // mode 0.
  SetRenderMode(other.render_mode_);
  SetEdgeDisplayMode(other.edge_display_mode_);
  SetEdgeColorMode(other.edge_color_mode_);
  SetFaceColorMode(other.face_color_mode_);
  SetEdgeType(other.edge_type_);
  SetDrawBackEdges(other.draw_back_edges_);
  SetLineExtension(other.line_extension_);
  SetSilhouetteWidth(other.silhouette_width_);
  SetDepthQueWidth(other.depth_que_width_);
  SetLineEndWidth(other.line_end_width_);
  SetFogStartDist(other.fog_start_dist_);
  SetFogEndDist(other.fog_end_dist_);
  SetTransparencySort(other.transparency_sort_);
  SetGroundTransparency(other.ground_transparency_);
  SetSectionCutWidth(other.section_cut_width_);
  // Stored without a setter, so only the closing kAll notification tells listeners of it; the same
  // goes for the other plain stores in this method.
  section_cut_draw_edges_ = other.section_cut_draw_edges_;
  SetModelTransparency(other.model_transparency_);
  SetMaterialTransparency(other.material_transparency_);
  SetTexture(other.texture_);
  SetJitterEdges(other.jitter_edges_);
  SetDisplayInstanceAxes(other.display_instance_axes_);
  SetDisplayColorByLayer(other.display_color_by_layer_);
  SetDrawHorizon(other.draw_horizon_);
  SetDrawGround(other.draw_ground_);
  SetDrawUnderground(other.draw_underground_);
  SetExtendLines(other.extend_lines_);
  SetDrawSilhouettes(other.draw_silhouettes_);
  SetDrawDepthQue(other.draw_depth_que_);
  SetDrawLineEnds(other.draw_line_ends_);
  SetDrawProfilesOnly(other.draw_profiles_only_);
  SetDrawHidden(other.draw_hidden_);
  SetInactiveHidden(other.inactive_hidden_);
  SetInactiveFade(other.inactive_fade_);
  SetInstanceHidden(other.instance_hidden_);
  SetInstanceFade(other.instance_fade_);
  SetDisplayWatermarks(other.display_watermarks_);
  SetDisplayFog(other.display_fog_);
  SetFogUseBkColor(other.fog_use_bk_color_);
  SetHideConstructionGeometry(other.hide_construction_geometry_);
  SetDisplayDims(other.display_dims_);
  SetDisplayText(other.display_text_);
  SetDisplayTavikAxes(other.display_tavik_axes_);
  SetSectionDisplayBits(other.section_display_bits_);
  SetBackgroundColor(other.background_color_);
  SetForegroundColor(other.foreground_color_);
  SetGroundColor(other.ground_color_);
  SetSkyColor(other.sky_color_);
  horizon_color_ = other.horizon_color_;
  SetHighlightColor(other.highlight_color_);
  SetConstructionColor(other.construction_color_);
  SetFaceFrontColor(other.face_front_color_);
  SetFaceBackColor(other.face_back_color_);
  SetFogColor(other.fog_color_);
  SetSectionActiveColor(other.section_active_color_);
  SetSectionInactiveColor(other.section_inactive_color_);
  SetSectionDefaultCutColor(other.section_default_cut_color_);
  SetLockedColor(other.locked_color_);

  reserved_flag_ = other.reserved_flag_;
  SetOption24(other.option_24_);
  SetTextureFade(other.texture_fade_);
  first_edge_flag_ = other.first_edge_flag_;
  soft_edge_limit_ = other.soft_edge_limit_;
  second_edge_flag_ = other.second_edge_flag_;
  SetPhotoBehind(other.photo_behind_);
  SetPhotoBehindOpacity(other.photo_behind_opacity_);
  SetPhotoOver(other.photo_over_);
  SetPhotoOverOpacity(other.photo_over_opacity_);

  pass_values_ = other.pass_values_;
  display_flags_ = other.display_flags_;
  spare_flags_[1] = other.spare_flags_[1];
  // Comes last, so that a listener that rereads everything on kAll finds the finished copy,
  // including the fields stored without a setter.
  NotifyChanged(RenderingOptionId::kAll);
}

// Exchanges raw values without running the setters, so the coupling of render and edge mode cannot
// alter what is put back. The owner and the two pending material checks stay with their own
// object.
void CRenderingOptions::Swap(CEntity& other) {
  CEntity::Swap(other);
  // The cast is unchecked: the caller must pass another CRenderingOptions.
  auto& that = static_cast<CRenderingOptions&>(other);
  using std::swap;
  swap(render_mode_, that.render_mode_);
  swap(edge_display_mode_, that.edge_display_mode_);
  swap(edge_color_mode_, that.edge_color_mode_);
  swap(face_color_mode_, that.face_color_mode_);
  swap(edge_type_, that.edge_type_);
  swap(draw_back_edges_, that.draw_back_edges_);
  swap(line_extension_, that.line_extension_);
  swap(silhouette_width_, that.silhouette_width_);
  swap(depth_que_width_, that.depth_que_width_);
  swap(line_end_width_, that.line_end_width_);
  swap(fog_start_dist_, that.fog_start_dist_);
  swap(fog_end_dist_, that.fog_end_dist_);
  swap(transparency_sort_, that.transparency_sort_);
  swap(ground_transparency_, that.ground_transparency_);
  swap(section_cut_width_, that.section_cut_width_);
  swap(section_cut_draw_edges_, that.section_cut_draw_edges_);
  swap(model_transparency_, that.model_transparency_);
  swap(material_transparency_, that.material_transparency_);
  swap(texture_, that.texture_);
  swap(jitter_edges_, that.jitter_edges_);
  swap(display_instance_axes_, that.display_instance_axes_);
  swap(display_color_by_layer_, that.display_color_by_layer_);
  swap(draw_horizon_, that.draw_horizon_);
  swap(draw_ground_, that.draw_ground_);
  swap(draw_underground_, that.draw_underground_);
  swap(extend_lines_, that.extend_lines_);
  swap(draw_silhouettes_, that.draw_silhouettes_);
  swap(draw_depth_que_, that.draw_depth_que_);
  swap(draw_line_ends_, that.draw_line_ends_);
  swap(draw_profiles_only_, that.draw_profiles_only_);
  swap(draw_hidden_, that.draw_hidden_);
  swap(inactive_hidden_, that.inactive_hidden_);
  swap(inactive_fade_, that.inactive_fade_);
  swap(instance_hidden_, that.instance_hidden_);
  swap(instance_fade_, that.instance_fade_);
  swap(display_watermarks_, that.display_watermarks_);
  swap(display_fog_, that.display_fog_);
  swap(fog_use_bk_color_, that.fog_use_bk_color_);
  swap(hide_construction_geometry_, that.hide_construction_geometry_);
  swap(display_dims_, that.display_dims_);
  swap(display_text_, that.display_text_);
  swap(display_tavik_axes_, that.display_tavik_axes_);
  swap(section_display_bits_, that.section_display_bits_);
  swap(background_color_, that.background_color_);
  swap(foreground_color_, that.foreground_color_);
  swap(ground_color_, that.ground_color_);
  swap(sky_color_, that.sky_color_);
  swap(horizon_color_, that.horizon_color_);
  swap(highlight_color_, that.highlight_color_);
  swap(construction_color_, that.construction_color_);
  swap(face_front_color_, that.face_front_color_);
  swap(face_back_color_, that.face_back_color_);
  swap(fog_color_, that.fog_color_);
  swap(section_active_color_, that.section_active_color_);
  swap(section_inactive_color_, that.section_inactive_color_);
  swap(section_default_cut_color_, that.section_default_cut_color_);
  swap(band_color_, that.band_color_);
  swap(locked_color_, that.locked_color_);
  swap(reserved_flag_, that.reserved_flag_);
  swap(option_24_, that.option_24_);
  swap(texture_fade_, that.texture_fade_);
  swap(first_edge_flag_, that.first_edge_flag_);
  swap(soft_edge_limit_, that.soft_edge_limit_);
  swap(second_edge_flag_, that.second_edge_flag_);
  swap(photo_behind_, that.photo_behind_);
  swap(photo_behind_opacity_, that.photo_behind_opacity_);
  swap(photo_over_, that.photo_over_);
  swap(photo_over_opacity_, that.photo_over_opacity_);
}

// An owner set on this object takes precedence over whatever model the base class would find.
CBrixelonModel* CRenderingOptions::GetModel() const { return owner_ ? owner_ : CEntity::GetModel(); }

void CRenderingOptions::NotifyChanged(RenderingOptionId id) {
  // Without an owner nobody is told, so detached copies and snapshots can be changed silently.
  if (!owner_) return;
  // The change record lives on the stack and points to this object, so its address is good only
  // until this call returns; a listener that needs the data later must copy it.
  RenderingOptionsChange change{static_cast<int32_t>(id), this};
  utils::PostNotification(kRenderingOptionsChangeNotification, &change);
}

// Keeps tiny differences from counting as changes: 0.5 and 0.5005 are the same, 0.5 and 0.502 are
// not. NaN is not the same as anything, itself included.
bool CRenderingOptions::IsSameSetting(double a, double b) { return std::abs(a - b) < kSettingTolerance; }

// The setters with rules of their own

void CRenderingOptions::SetRenderMode(int32_t mode) {
  if (mode == render_mode_) return;
  // Stored before the edge mode is touched, so a listener that hears of the edge change first
  // already reads the new render mode.
  render_mode_ = mode;
  // Faces that are not drawn need their edges.
  if ((mode == 0 || mode == 1) && edge_display_mode_ != 1) {
    // Stored directly, with its own notification. Going from render mode 2 with edge mode 0 to
    // render mode 1 sends kEdgeDisplayMode and then kRenderMode; if the edge mode was already 1,
    // only the latter goes out.
    edge_display_mode_ = 1;
    NotifyChanged(RenderingOptionId::kEdgeDisplayMode);
  }
  NotifyChanged(RenderingOptionId::kRenderMode);
}

void CRenderingOptions::SetEdgeDisplayMode(int32_t mode) {
  // In render mode 0 a request to turn the edges off is ignored without a notification. Render
  // mode 1 does accept it, and IsEdgePassNeeded() allows for that case.
  if (render_mode_ == 0 && mode == 0) return;
  SetOption(edge_display_mode_, mode, RenderingOptionId::kEdgeDisplayMode);
}

void CRenderingOptions::SetSectionCutWidth(int32_t width) {
  if (width == section_cut_width_) return;
  // Widths outside 1 to 20 are pulled to the nearer end: 0 becomes 1 and 50 becomes 20.
  section_cut_width_ = std::clamp(width, kNarrowestSectionCut, kWidestSectionCut);
  NotifyChanged(RenderingOptionId::kSectionCutWidth);
}

// Takes the bits as they are, while the toggle and the single-bit setter below confine their mask
// to the planes and cuts bits.
void CRenderingOptions::SetSectionDisplayBits(int32_t bits) { ChangeSectionDisplayBits(bits); }

void CRenderingOptions::ToggleSectionDisplay(int32_t mask) {
  // The mask is trimmed first, so foreign bits in it cannot flip anything. With planes and cuts
  // both shown, toggling the planes leaves only the cuts.
  ChangeSectionDisplayBits(section_display_bits_ ^ (mask & (kSectionPlanesShown | kSectionCutsShown)));
}

void CRenderingOptions::SetSectionDisplayBit(int32_t mask, bool on) {
  const int32_t bits = mask & (kSectionPlanesShown | kSectionCutsShown);
  // Bits that the mask does not name keep their state in both directions.
  ChangeSectionDisplayBits(on ? section_display_bits_ | bits : section_display_bits_ & ~bits);
}

// The common end of the three ways to change these bits. Nothing is sent when the bits stay the
// same.
void CRenderingOptions::ChangeSectionDisplayBits(int32_t bits) {
  if (bits == section_display_bits_) return;
  // The old bits are kept because the second notification depends on the step from old to new.
  const int32_t old_bits = std::exchange(section_display_bits_, bits);
  NotifyChanged(RenderingOptionId::kSectionDisplay);
  NotifySectionPlanesHidden(old_bits);
}

// Fires only when the planes go from shown to hidden, not when they appear or stay hidden. It
// compares with the stored bits, so the new ones must be in place before the call.
void CRenderingOptions::NotifySectionPlanesHidden(int32_t old_bits) {
  if ((old_bits & kSectionPlanesShown) && !(section_display_bits_ & kSectionPlanesShown)) {
    NotifyChanged(RenderingOptionId::kSectionPlanesHidden);
  }
}

// Colours and derived answers

CColor CRenderingOptions::GetBackgroundColor() const {
  // Asked for on each call rather than stored, so an unset background follows a change of the
  // system colours.
  return background_color_ == kUnset ? utils::GetWindowColor() : background_color_;
}

CColor CRenderingOptions::GetForegroundColor() const {
  return foreground_color_ == kUnset ? utils::GetWindowTextColor() : foreground_color_;
}

// The fallback can take two steps: an unset fog colour gives the background, and an unset
// background gives the window colour.
CColor CRenderingOptions::GetFogColor() const { return fog_color_ == kUnset ? GetBackgroundColor() : fog_color_; }

CColor CRenderingOptions::GetEffectiveFogColor() const {
  // The flag wins even over a fog colour that has been set; GetFogColor() ignores the flag.
  return fog_use_bk_color_ || fog_color_ == kUnset ? GetBackgroundColor() : fog_color_;
}

CColor CRenderingOptions::GetHorizonColor() const {
  if (horizon_color_ != kUnset) return horizon_color_;
  // Mixes a quarter of the sky's channel with three quarters of full brightness and cuts off the
  // fraction. The default sky of 140, 165, 255 gives 226, 232, 255: for 140 that is 35 + 191.25 =
  // 226.25. The result lies between 191 and 255, so it fits a byte.
  auto blend = [](uint8_t sky) { return static_cast<int32_t>((0.25 * sky / 255 + 0.75) * 255); };
  return CColor(blend(sky_color_.GetRedByte()), blend(sky_color_.GetGreenByte()), blend(sky_color_.GetBlueByte()),
                blend(sky_color_.GetAlphaByte()));
}

bool CRenderingOptions::IsEdgePassNeeded() const {
  if (edge_type_ == 1) return false;
  // Render mode 1 needs the pass even with edge mode 0, since SetEdgeDisplayMode() lets that pair
  // arise. Render mode 0 does not use it, whatever the edge mode.
  return render_mode_ != 0 && (edge_display_mode_ != 0 || render_mode_ == 1);
}

// True as soon as one effect named in the mask is switched on; an empty mask gives false. The
// sketchy bit has no flag of its own but follows from edge type 1, the type for which
// IsEdgePassNeeded() answers false.
bool CRenderingOptions::HasEdgeEffects(int32_t mask) const {
  return ((mask & kEdgeEffectSilhouettes) && draw_silhouettes_) || ((mask & kEdgeEffectExtensions) && extend_lines_) ||
         ((mask & kEdgeEffectJitter) && jitter_edges_) || ((mask & kEdgeEffectDepthQue) && draw_depth_que_) ||
         ((mask & kEdgeEffectLineEnds) && draw_line_ends_) || ((mask & kEdgeEffectSketchy) && edge_type_ == 1);
}

CColor CRenderingOptions::GetColorForKind(int32_t kind) const {
  switch (kind) {
    case 1:
      return CColor(255, 0, 0, 255);
    case 2:
      return CColor(0, 255, 0, 255);
    case 3:
      return CColor(0, 0, 255, 255);
    case 7:
    case 8:
    case 9:
      return kMagenta;
    default:
      // Kinds without a case, among them 4 to 6, take the foreground colour, which may in turn be
      // the system's text colour.
      return GetForegroundColor();
  }
}

bool CRenderingOptions::IsGroundVisible(ITavikView& view) const {
  if (!draw_ground_) return false;
  // The limit itself is still drawn: 95 passes and 96 does not.
  if (!view.IsDetailPass() || ground_transparency_ > kMostVisibleGround) return false;
  const CViewDefinition* definition = view.GetCamera();
  // An eye exactly at height 0 counts as above the ground, and so does a view without a
  // definition. Only from below does draw_underground_ have a say.
  const bool from_below = definition && definition->GetCamera().GetEye().z < 0;
  return !from_below || draw_underground_;
}

// Turns textured drawing on the first time a textured material turns up. After that the cleared
// flag makes further calls return at once, so a later choice to switch textures off is not
// overruled.
void CRenderingOptions::CheckTexturedMaterial(const CMaterial* material, bool force) {
  if (!textured_material_check_pending_) return;
  // With force the material is not looked at, so it may be null; without force, a null or
  // untextured material leaves the check pending for the next one.
  if (!force && !(material && material->HasTexture())) return;
  SetRenderMode(2);
  SetTexture(true);
  textured_material_check_pending_ = false;
}

void CRenderingOptions::CheckMaterialTransparency(const CMaterial* material) {
  if (!material || !material_transparency_check_pending_) return;
  // Either a transparent material or a texture that is not opaque is enough to go on. A fully
  // opaque material leaves the check pending.
  if (!material->IsTransparent() && material->IsTextureOpaque()) return;
  SetMaterialTransparency(true);
  material_transparency_check_pending_ = false;
}

// By key

CAccessorMap<CRenderingOptions>& CRenderingOptions::GetAccessorMap() {
  // Created on first use, which avoids depending on the initialisation order of statics.
  static CAccessorMap<CRenderingOptions> map;
  return map;
}

void CRenderingOptions::RegisterAccessors() {
  using T = CRenderingOptions;
  CAccessorMap<T>& map = GetAccessorMap();
  // The map is filled once; later calls find it filled and return. GetValue() and SetValue() both
  // call this first, so no separate set-up step is needed.
  if (!map.IsEmpty()) return;
  // Each key is bound to a getter and a setter, so a write by key follows the same rules as a
  // direct call: setting EdgeDisplayMode to 0 in render mode 0 has no effect.
  map.Add<&T::GetRenderMode, &T::SetRenderMode>("RenderMode");
  map.Add<&T::GetEdgeDisplayMode, &T::SetEdgeDisplayMode>("EdgeDisplayMode");
  map.Add<&T::GetEdgeColorMode, &T::SetEdgeColorMode>("EdgeColorMode");
  map.Add<&T::GetFaceColorMode, &T::SetFaceColorMode>("FaceColorMode");
  map.Add<&T::GetEdgeType, &T::SetEdgeType>("EdgeType");
  map.Add<&T::GetDrawBackEdges, &T::SetDrawBackEdges>("DrawBackEdges");
  map.Add<&T::GetLineExtension, &T::SetLineExtension>("LineExtension");
  map.Add<&T::GetSilhouetteWidth, &T::SetSilhouetteWidth>("SilhouetteWidth");
  map.Add<&T::GetDepthQueWidth, &T::SetDepthQueWidth>("DepthQueWidth");
  map.Add<&T::GetLineEndWidth, &T::SetLineEndWidth>("LineEndWidth");
  map.Add<&T::GetFogStartDist, &T::SetFogStartDist>("FogStartDist");
  map.Add<&T::GetFogEndDist, &T::SetFogEndDist>("FogEndDist");
  map.Add<&T::GetTransparencySort, &T::SetTransparencySort>("TransparencySort");
  map.Add<&T::GetGroundTransparency, &T::SetGroundTransparency>("GroundTransparency");
  map.Add<&T::GetSectionCutWidth, &T::SetSectionCutWidth>("SectionCutWidth");
  map.Add<&T::GetSectionCutDrawEdges, &T::SetSectionCutDrawEdges>("SectionCutDrawEdges");
  map.Add<&T::GetModelTransparency, &T::SetModelTransparency>("ModelTransparency");
  map.Add<&T::GetMaterialTransparency, &T::SetMaterialTransparency>("MaterialTransparency");
  map.Add<&T::GetTexture, &T::SetTexture>("Texture");
  map.Add<&T::GetJitterEdges, &T::SetJitterEdges>("JitterEdges");
  map.Add<&T::GetDisplayInstanceAxes, &T::SetDisplayInstanceAxes>("DisplayInstanceAxes");
  map.Add<&T::GetDisplayColorByLayer, &T::SetDisplayColorByLayer>("DisplayColorByLayer");
  map.Add<&T::GetDrawHorizon, &T::SetDrawHorizon>("DrawHorizon");
  map.Add<&T::GetDrawGround, &T::SetDrawGround>("DrawGround");
  map.Add<&T::GetDrawUnderground, &T::SetDrawUnderground>("DrawUnderground");
  map.Add<&T::GetExtendLines, &T::SetExtendLines>("ExtendLines");
  map.Add<&T::GetDrawSilhouettes, &T::SetDrawSilhouettes>("DrawSilhouettes");
  map.Add<&T::GetDrawDepthQue, &T::SetDrawDepthQue>("DrawDepthQue");
  map.Add<&T::GetDrawLineEnds, &T::SetDrawLineEnds>("DrawLineEnds");
  map.Add<&T::GetDrawProfilesOnly, &T::SetDrawProfilesOnly>("DrawProfilesOnly");
  map.Add<&T::GetDrawHidden, &T::SetDrawHidden>("DrawHidden");
  map.Add<&T::GetInactiveHidden, &T::SetInactiveHidden>("InactiveHidden");
  map.Add<&T::GetInactiveFade, &T::SetInactiveFade>("InactiveFade");
  map.Add<&T::GetInstanceHidden, &T::SetInstanceHidden>("InstanceHidden");
  map.Add<&T::GetInstanceFade, &T::SetInstanceFade>("InstanceFade");
  map.Add<&T::GetDisplayWatermarks, &T::SetDisplayWatermarks>("DisplayWatermarks");
  map.Add<&T::GetDisplayFog, &T::SetDisplayFog>("DisplayFog");
  map.Add<&T::GetFogUseBkColor, &T::SetFogUseBkColor>("FogUseBkColor");
  map.Add<&T::GetHideConstructionGeometry, &T::SetHideConstructionGeometry>("HideConstructionGeometry");
  map.Add<&T::GetShowViewName, &T::SetShowViewName>("ShowViewName");
  map.Add<&T::GetDisplayDims, &T::SetDisplayDims>("DisplayDims");
  map.Add<&T::GetDisplayText, &T::SetDisplayText>("DisplayText");
  map.Add<&T::GetDisplayTavikAxes, &T::SetDisplayTavikAxes>("DisplayTavikAxes");
  map.Add<&T::GetDisplaySectionPlanes, &T::SetDisplaySectionPlanes>("DisplaySectionPlanes");
  map.Add<&T::GetDisplaySectionCuts, &T::SetDisplaySectionCuts>("DisplaySectionCuts");
  map.Add<&T::GetBackgroundColor, &T::SetBackgroundColor>("BackgroundColor");
  map.Add<&T::GetForegroundColor, &T::SetForegroundColor>("ForegroundColor");
  map.Add<&T::GetGroundColor, &T::SetGroundColor>("GroundColor");
  map.Add<&T::GetSkyColor, &T::SetSkyColor>("SkyColor");
  // Reads through GetStoredHorizonColor() and not GetHorizonColor(), so the blend from the sky is
  // not reported as a chosen colour. The background, foreground and fog keys do use the getters
  // with fallbacks.
  map.Add<&T::GetStoredHorizonColor, &T::SetHorizonColor>("HorizonColor");
  map.Add<&T::GetHighlightColor, &T::SetHighlightColor>("HighlightColor");
  map.Add<&T::GetConstructionColor, &T::SetConstructionColor>("ConstructionColor");
  map.Add<&T::GetFaceFrontColor, &T::SetFaceFrontColor>("FaceFrontColor");
  map.Add<&T::GetFaceBackColor, &T::SetFaceBackColor>("FaceBackColor");
  map.Add<&T::GetFogColor, &T::SetFogColor>("FogColor");
  map.Add<&T::GetSectionActiveColor, &T::SetSectionActiveColor>("SectionActiveColor");
  map.Add<&T::GetSectionInactiveColor, &T::SetSectionInactiveColor>("SectionInactiveColor");
  map.Add<&T::GetSectionDefaultCutColor, &T::SetSectionDefaultCutColor>("SectionDefaultCutColor");
  map.Add<&T::GetBandColor, &T::SetBandColor>("BandColor");
  map.Add<&T::GetLockedColor, &T::SetLockedColor>("LockedColor");
}

CTypedValue CRenderingOptions::GetValue(std::string_view key) const {
  RegisterAccessors();
  return GetAccessorMap().GetValue(*this, key);
}

bool CRenderingOptions::SetValue(std::string_view key, const CTypedValue& value) {
  RegisterAccessors();
  for (const CheckedSetting& checked : kCheckedSettings) {
    // Refused before the setter runs, so the current value stays and no notification is sent. The
    // setters for the modes do not check the range themselves: SetRenderMode(6) would store 6.
    if (checked.key == key && !checked.holds(value)) return false;
  }
  return GetAccessorMap().SetValue(*this, key, value);
}

// Validity

void CRenderingOptions::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  // The settings are examined only if the base class's part has left the check clean and the check
  // is not lenient.
  if (!check.IsClean() || check.IsLenient()) return;
  // Each repair is a plain store: only the undo record hears of it.
  auto repair = [&](const char* message, auto apply) {
    // The check decides whether to repair; if it declines, the bad value stays in place.
    if (!check.Repairs(message, this)) return;
    // Called while the field still holds the old value. After apply() the undo record would hear
    // of the change too late to keep it. The qualified name picks the base version instead of the
    // one that posts an option id.
    CEntity::NotifyChanged();
    apply();
  };
  if (!IsInRange(render_mode_, 0, 5)) {
    repair("The rendering mode for %s is not valid", [&] { render_mode_ = 2; });
  }
  if (!IsInRange(edge_display_mode_, 0, 2)) {
    repair("The display style for %s in not valid", [&] { edge_display_mode_ = 1; });
  }
  if (!IsInRange(edge_color_mode_, 0, 2)) {
    repair("The edge color mode for %s is not valid", [&] { edge_color_mode_ = 1; });
  }
  if (!IsInRange(edge_type_, 0, 1)) repair("The edge type for %s is not valid", [&] { edge_type_ = 0; });
  if (!IsInRange(face_color_mode_, 0, 1)) {
    repair("The face color mode for %s is not valid", [&] { face_color_mode_ = 0; });
  }
  // Resets both distances together and turns the fog off, so one bad distance does not leave a
  // half-valid range in use.
  auto clear_fog = [&] {
    fog_start_dist_ = -1.0;
    fog_end_dist_ = -1.0;
    display_fog_ = false;
  };
  if (!std::isfinite(fog_start_dist_)) repair("The fog density for %s is not valid", clear_fog);
  // If both distances were bad and the first repair went through, this one already finds -1.0 and
  // does not report again.
  if (!std::isfinite(fog_end_dist_)) repair("The fog density for %s is not valid", clear_fog);
  if (!IsValidFade(inactive_fade_)) {
    // The repaired fade is 0.0, not the default of 0.75 from SetDefaults(); the instance fade is
    // treated the same way.
    repair("The inactive fade setting for %s is not valid", [&] { inactive_fade_ = 0.0; });
  }
  if (!IsValidFade(instance_fade_)) {
    repair("The instance fade setting for %s is not valid", [&] { instance_fade_ = 0.0; });
  }
  if (!IsInRange(transparency_sort_, 0, 2)) {
    repair("The transparency sort setting for %s is not valid", [&] { transparency_sort_ = 0; });
  }
  // Only a value that is not finite is repaired; no range is imposed on the angle.
  if (!std::isfinite(soft_edge_limit_)) {
    repair("The soft edge limit for %s is not valid", [&] { soft_edge_limit_ = 0.0; });
  }
}
