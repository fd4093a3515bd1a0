/*
 * Writes the rendering options to an archive and reads them back as a run of values without names,
 * where position alone tells which field a value belongs to. Store leaves out the groups that the
 * chosen save version does not take. Load asks for the class schema and reads the groups of that
 * schema in the same order, with two old layouts handled by helper methods. It assigns the fields
 * directly, so no setter rule applies and no change is announced.
 */
#include <algorithm>

#include "model/document/brixelon_model.h"
#include "model/scenes/rendering_options.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"

// The record grew over the class's schemas; each group is read from the schema that added it. Older schemas have a
// few layouts of their own, read in place of the groups that replaced them.

namespace {

// Load compares these with the schema of the record, as a lower bound, as an exact match for a
// layout that a single schema used, or as both. Changing a number shifts every later read in
// existing files.
constexpr int32_t kSchemaWithReservedFlag = 1;
constexpr int32_t kSchemaWithOneTextureFlag = 2;
constexpr int32_t kSchemaWithInstanceAxes = 4;
constexpr int32_t kSchemaWithColorByLayer = 5;
constexpr int32_t kSchemaWithEdgeColorMode = 6;
constexpr int32_t kSchemaWithSilhouettes = 7;
constexpr int32_t kSchemaWithFaceColorMode = 8;
constexpr int32_t kSchemaWithEdgeDisplayNumber = 9;
constexpr int32_t kSchemaWithFaceColors = 10;
constexpr int32_t kSchemaWithConstructionColor = 11;
constexpr int32_t kSchemaWithFades = 12;
constexpr int32_t kSchemaWithOldSkyAndGround = 13;
constexpr int32_t kSchemaWithSkyAndGround = 14;
constexpr int32_t kSchemaWithSections = 15;
constexpr int32_t kSchemaWithOneTransparencyFlag = 16;
constexpr int32_t kSchemaWithTransparencyModes = 17;
constexpr int32_t kSchemaWithSortFlag = 18;
constexpr int32_t kSchemaWithTransparencySort = 19;
constexpr int32_t kSchemaWithSoftEdges = 20;
constexpr int32_t kSchemaWithSecondEdgeFlag = 21;
constexpr int32_t kSchemaWithMaterialTransparency = 22;
constexpr int32_t kSchemaWithIgnoredFlag = 23;
constexpr int32_t kSchemaWithHorizonColor = 24;
constexpr int32_t kSchemaWithDepthQue = 26;
constexpr int32_t kSchemaWithLockedColor = 27;
constexpr int32_t kSchemaWithProfilesOnly = 28;
constexpr int32_t kSchemaWithFog = 29;
constexpr int32_t kSchemaWithOption24 = 30;
constexpr int32_t kSchemaWithEdgeType = 31;
constexpr int32_t kSchemaWithWatermarks = 32;
constexpr int32_t kSchemaWithMipmapping = 33;
constexpr int32_t kSchemaWithTextureFade = 35;
constexpr int32_t kSchemaWithPhoto = 36;

/// A stored -1 keeps the setting as it is.
constexpr int32_t kKeepSetting = -1;

// Schemas 17 to 21 hold one integer where other schemas hold the model transparency flag; from 22
// on, two separate flags are stored.
bool IsTransparencyModeSchema(int32_t schema) {
  return schema >= kSchemaWithTransparencyModes && schema < kSchemaWithMaterialTransparency;
}

}  // namespace

// The order here must stay that of Load, and a new value needs a schema test there. The section
// cut edges and the band colour are not written, so they do not survive saving and loading.
void CRenderingOptions::Store(CArchive& archive) const {
  CEntity::Store(archive);
  archive << render_mode_ << model_transparency_ << material_transparency_ << jitter_edges_ << edge_display_mode_;
  archive << background_color_ << foreground_color_ << highlight_color_ << construction_color_;
  archive << reserved_flag_ << display_instance_axes_ << display_color_by_layer_ << texture_ << edge_color_mode_;
  archive << extend_lines_ << line_extension_ << draw_silhouettes_ << silhouette_width_;
  // The version tests decide what an older format loses. A save version of 6000, for example, gets
  // this group, the fog and the watermarks, but not the texture fade, the back edges or the photo
  // settings.
  if (mfc::IsSaveVersionAtLeast5000()) {
    archive << draw_depth_que_ << depth_que_width_ << draw_line_ends_ << line_end_width_ << draw_profiles_only_;
  }
  archive << draw_hidden_ << face_color_mode_ << face_front_color_ << face_back_color_;
  archive << inactive_fade_ << instance_fade_ << inactive_hidden_ << instance_hidden_;
  if (mfc::IsSaveVersionAtLeast6000()) {
    archive << display_fog_ << fog_color_ << fog_use_bk_color_ << fog_start_dist_ << fog_end_dist_;
    archive << option_24_ << edge_type_ << display_tavik_axes_ << display_text_ << display_dims_;
    archive << hide_construction_geometry_;
  }
  archive << sky_color_;
  if (mfc::IsSaveVersionAtLeast4000()) archive << horizon_color_;
  archive << ground_color_ << draw_horizon_ << draw_ground_ << draw_underground_ << ground_transparency_;
  archive << section_active_color_ << section_inactive_color_ << section_default_cut_color_ << section_cut_width_;
  archive << section_display_bits_ << transparency_sort_;
  archive << first_edge_flag_ << soft_edge_limit_ << second_edge_flag_;
  if (mfc::IsSaveVersionAtLeast5000()) archive << locked_color_;
  if (mfc::IsSaveVersionAtLeast6000()) archive << display_watermarks_;
  if (mfc::IsSaveVersionAtLeast7000()) archive << texture_fade_;
  if (mfc::IsSaveVersionAtLeast8000()) {
    archive << draw_back_edges_ << photo_behind_ << photo_behind_opacity_ << photo_over_ << photo_over_opacity_;
  }
}

// A setting that the schema does not hold keeps the value it had before the call, except where a
// branch below sets it outright, as for the horizon colour.
void CRenderingOptions::Load(CArchive& archive) {
  CEntity::Load(archive);
  const int32_t schema = GetClassSchema<CRenderingOptions>();
  archive >> render_mode_;
  if (IsTransparencyModeSchema(schema)) {
    LoadTransparencyMode(archive);
  } else {
    archive >> model_transparency_;
  }
  if (schema >= kSchemaWithMaterialTransparency) archive >> material_transparency_;
  archive >> jitter_edges_;
  if (schema >= kSchemaWithEdgeDisplayNumber) {
    archive >> edge_display_mode_;
  } else {
    // Before schema 9 this was an on/off flag, so only modes 0 and 1 can come from such a record.
    edge_display_mode_ = archive.ReadBool() ? 1 : 0;
  }
  archive >> background_color_ >> foreground_color_ >> highlight_color_;
  if (schema >= kSchemaWithConstructionColor) archive >> construction_color_;
  if (schema >= kSchemaWithReservedFlag) archive >> reserved_flag_;
  // Schema 2 alone has the flag at this place; from schema 6 on it is read further down, with the
  // edge colour mode.
  if (schema == kSchemaWithOneTextureFlag) archive >> texture_;
  if (schema >= kSchemaWithInstanceAxes) archive >> display_instance_axes_;
  if (schema >= kSchemaWithColorByLayer) archive >> display_color_by_layer_;
  // Before textures had a flag of their own, they were a render mode.
  if (schema < kSchemaWithEdgeColorMode && render_mode_ == 4) {
    // A record of schema 5 with render mode 4, for example, loads as mode 2 with textures on.
    render_mode_ = 2;
    texture_ = true;
  }
  if (schema >= kSchemaWithEdgeColorMode) archive >> texture_ >> edge_color_mode_;
  if (schema >= kSchemaWithSilhouettes) archive >> extend_lines_ >> line_extension_ >> draw_silhouettes_;
  if (schema >= kSchemaWithSilhouettes) archive >> silhouette_width_;
  if (schema >= kSchemaWithDepthQue) archive >> draw_depth_que_ >> depth_que_width_ >> draw_line_ends_;
  if (schema >= kSchemaWithDepthQue) archive >> line_end_width_;
  if (schema >= kSchemaWithProfilesOnly) archive >> draw_profiles_only_;
  if (schema >= kSchemaWithSilhouettes) archive >> draw_hidden_;
  if (schema >= kSchemaWithFaceColorMode) archive >> face_color_mode_;
  if (schema >= kSchemaWithFaceColors) archive >> face_front_color_ >> face_back_color_;
  if (schema >= kSchemaWithFades) archive >> inactive_fade_ >> instance_fade_ >> inactive_hidden_ >> instance_hidden_;
  if (schema >= kSchemaWithFog) {
    archive >> display_fog_ >> fog_color_ >> fog_use_bk_color_ >> fog_start_dist_ >> fog_end_dist_;
  }
  if (schema >= kSchemaWithOption24) archive >> option_24_;
  if (schema >= kSchemaWithEdgeType) {
    archive >> edge_type_ >> display_tavik_axes_ >> display_text_ >> display_dims_ >> hide_construction_geometry_;
  }
  if (schema == kSchemaWithOldSkyAndGround) {
    LoadOldSkyAndGround(archive);
  } else if (schema >= kSchemaWithSkyAndGround) {
    archive >> sky_color_;
    if (schema >= kSchemaWithHorizonColor) archive >> horizon_color_;
    archive >> ground_color_ >> draw_horizon_ >> draw_ground_ >> draw_underground_;
  }
  // Unset, so that GetHorizonColor() derives the colour from the sky just loaded instead of
  // returning one left from before.
  if (schema < kSchemaWithHorizonColor) horizon_color_ = CColor();
  if (schema >= kSchemaWithOldSkyAndGround) archive >> ground_transparency_;
  if (schema >= kSchemaWithSections) {
    archive >> section_active_color_ >> section_inactive_color_ >> section_default_cut_color_ >> section_cut_width_;
    // The read bypasses SetSectionCutWidth(), so its range is applied here: a stored 0 becomes 1
    // and a stored 40 becomes 20.
    section_cut_width_ = std::clamp(section_cut_width_, 1, 20);
    archive >> section_display_bits_;
  }
  // Schema 16 keeps its material transparency here, after the sections, and not beside the model
  // flag. Schema 17 matches none of the tests in this chain and reads nothing.
  if (schema == kSchemaWithOneTransparencyFlag) {
    archive >> material_transparency_;
  } else if (schema == kSchemaWithSortFlag) {
    // Schema 18 has only a flag, which becomes sort 0 or 1; later schemas store the number itself.
    transparency_sort_ = archive.ReadBool() ? 1 : 0;
  } else {
    if (schema >= kSchemaWithTransparencySort) archive >> transparency_sort_;
    if (schema >= kSchemaWithSoftEdges) archive >> first_edge_flag_ >> soft_edge_limit_;
    if (schema >= kSchemaWithSecondEdgeFlag) archive >> second_edge_flag_;
  }
  // The edge flags meant nothing yet in these schemas.
  if (schema <= kSchemaWithMaterialTransparency) {
    // Replaces even the flags just read from schemas 20 to 22. The soft edge limit read with them
    // is kept.
    first_edge_flag_ = true;
    second_edge_flag_ = true;
  }
  // The value is dropped, but it must be read: otherwise whatever follows this record in the
  // archive would start one flag too early.
  if (schema == kSchemaWithIgnoredFlag || schema == kSchemaWithHorizonColor) archive.ReadBool();
  if (schema >= kSchemaWithLockedColor) archive >> locked_color_;
  if (schema >= kSchemaWithWatermarks) archive >> display_watermarks_;
  if (schema == kSchemaWithMipmapping) {
    const bool mipmapping = archive.ReadBool();
    // The setting belongs to the model, not to these options. The flag is read before the model is
    // looked up, so the archive advances even when there is none.
    if (CBrixelonModel* model = GetModel()) model->SetMipmapping(mipmapping);
    // Nothing is left to read, since both groups below need a later schema.
    return;
  }
  if (schema >= kSchemaWithTextureFade) archive >> texture_fade_;
  if (schema >= kSchemaWithPhoto) {
    archive >> draw_back_edges_ >> photo_behind_ >> photo_behind_opacity_ >> photo_over_ >> photo_over_opacity_;
  }
}

// One number stands for both flags: 0 is neither, 1 the model's only, 2 the materials' only. Both
// at once cannot be expressed, and any other number leaves the two flags as they are.
void CRenderingOptions::LoadTransparencyMode(CArchive& archive) {
  switch (archive.ReadInt()) {
    case 0:
      model_transparency_ = false;
      material_transparency_ = false;
      break;
    case 1:
      model_transparency_ = true;
      material_transparency_ = false;
      break;
    case 2:
      model_transparency_ = false;
      material_transparency_ = true;
      break;
    default:
      break;
  }
}

// Both colours are always read, but an unset one does not replace the present colour. The ground
// transparency that follows is left to Load.
void CRenderingOptions::LoadOldSkyAndGround(CArchive& archive) {
  const CColor sky = archive.Read<CColor>();
  if (sky != CColor()) sky_color_ = sky;
  const CColor ground = archive.Read<CColor>();
  if (ground != CColor()) ground_color_ = ground;
  for (bool* flag : {&draw_horizon_, &draw_ground_, &draw_underground_}) {
    const int32_t stored = archive.ReadInt();
    // The flags are whole integers here, with room for a third state. Stored values of -1, 0 and 1
    // leave the horizon as it is, switch the ground off and switch the underground on.
    if (stored != kKeepSetting) *flag = stored != 0;
  }
}
