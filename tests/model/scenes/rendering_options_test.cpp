/*
 * Checks how CRenderingOptions changes, announces, converts, stores and repairs its settings. The
 * fixture works on options without a real model but with a non-null owner, since options announce
 * changes only when they have one, and posted keeps the codes in order. Records are tested from
 * both sides: Store writes the layout of a save version, and Load reads bytes under a chosen class
 * schema. For older schemas that Store is not used for, helper functions write the fields by hand.
 * The later tests cover the checks that switch a setting on just once, the visibility of the
 * ground and the repair of bad values.
 */
#include "model/scenes/rendering_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "model/components/tavik_view.h"
#include "model/entity/undo_recording.h"
#include "model/entity/validity_check.h"
#include "model/materials/material.h"
#include "model/scenes/view_definition.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"
#include "quillo/mfc/version_map.h"
#include "quillo/os/system_info.h"
#include "tests/model/scenes/recorded_notifications.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

namespace {

using quillo::mfc::CArchive;
using quillo::mfc::ScopedSaveVersion;
using quillo::utils::CTypedValue;
using Id = RenderingOptionId;

// Gives the code in the integer form that RecordedCodes keeps.
int32_t Code(Id id) { return static_cast<int32_t>(id); }

/// A non-null owner, which only stands for a model; nothing reads it.
CBrixelonModel* const kSomeModel =
    reinterpret_cast<CBrixelonModel*>(alignof(std::max_align_t));  // NOLINT(performance-no-int-to-ptr): never followed

class RenderingOptions : public testing::Test {
 protected:
  RenderingOptions() { options.SetOwner(kSomeModel); }

  // The save version applies only while this scope lasts, so it must enclose the writing.
  Bytes Store(int32_t version) {
    const ScopedSaveVersion save_version(version);
    return StoreToBytes([&](CArchive& archive) { options.Serialize(archive); });
  }

  /// The bytes of a plain entity part in that version.
  static size_t EntityPartSize(int32_t version) {
    // Uses the same version as the record it is subtracted from, as the size of the entity part
    // may depend on it.
    const ScopedSaveVersion save_version(version);
    CEntity entity;
    return StoreToBytes([&](CArchive& archive) { entity.Serialize(archive); }).size();
  }

  /// Loads a record of the class version, by default without an entity part.
  static EntityPtr<CRenderingOptions> Load(const Bytes& bytes, int32_t schema, int32_t entity_schema = 0) {
    auto map = std::make_unique<quillo::mfc::CVersionMap>();
    map->Add(&CRenderingOptions::kClass, schema);
    // Zero leaves CEntity out of the map, for bytes that hold no entity part. Bytes from Store in
    // a version that writes one need the matching schema here, or the options' fields would be
    // read from the wrong offset.
    if (entity_schema != 0) map->Add(&CEntity::kClass, entity_schema);
    // Takes over the map and must stay alive until the load is done.
    const quillo::mfc::ScopedVersionMap versions(std::move(map));
    EntityPtr<CRenderingOptions> loaded(new CRenderingOptions);
    EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { loaded->Serialize(archive); }), 0u);
    return loaded;
  }

  ScopedUndoRecording recording_{false};
  CRenderingOptions& options = *new CRenderingOptions;
  EntityPtr<CRenderingOptions> owner_{&options};
  RecordedCodes posted{kRenderingOptionsChangeNotification};
};

// Modes 0 and 1 draw no faces, so without edges nothing would show. Going to mode 1 switches the
// edges back on and announces that before the mode itself; going on to 0 finds them on and posts
// one code. While such a mode lasts, switching the edges off is refused without an announcement.
TEST_F(RenderingOptions, RenderModesWithoutFacesBringBackTheEdges) {
  options.SetRenderMode(3);
  options.SetEdgeDisplayMode(0);
  posted.Clear();
  options.SetRenderMode(1);
  EXPECT_EQ(options.GetEdgeDisplayMode(), 1);
  EXPECT_THAT(posted.Codes(), testing::ElementsAre(Code(Id::kEdgeDisplayMode), Code(Id::kRenderMode)));
  posted.Clear();
  options.SetRenderMode(0);
  EXPECT_THAT(posted.Codes(), testing::ElementsAre(Code(Id::kRenderMode)));
  posted.Clear();
  options.SetEdgeDisplayMode(0);
  EXPECT_EQ(options.GetEdgeDisplayMode(), 1);
  EXPECT_THAT(posted.Codes(), testing::IsEmpty());
}

// The cut width is held between 1 and 20, so 50 becomes 20 and 0 becomes 1. The fade given as
// 0.7505 reads back as 0.75 and, like the horizon colour, posts nothing, which leaves just the two
// width codes.
TEST_F(RenderingOptions, SettersCompareAndAnnounce) {
  options.SetSectionCutWidth(50);
  EXPECT_EQ(options.GetSectionCutWidth(), 20);
  options.SetSectionCutWidth(0);
  EXPECT_EQ(options.GetSectionCutWidth(), 1);
  options.SetInactiveFade(0.7505);
  EXPECT_EQ(options.GetInactiveFade(), 0.75);
  options.SetHorizonColor(CColor(1, 2, 3, 4));
  EXPECT_THAT(posted.Codes(), testing::ElementsAre(Code(Id::kSectionCutWidth), Code(Id::kSectionCutWidth)));
}

// Without an owner the setters still store the new values; only the announcements fall away.
TEST_F(RenderingOptions, OptionsWithoutAnOwnerChangeSilently) {
  options.SetOwner(nullptr);
  options.SetRenderMode(1);
  options.SetTexture(false);
  EXPECT_EQ(options.GetRenderMode(), 1);
  EXPECT_FALSE(options.GetTexture());
  EXPECT_THAT(posted.Codes(), testing::IsEmpty());
}

// Hiding the planes posts a second code after the general one, but hiding the cuts does not. The
// toggle also gets the bit 4, which is dropped, so only the planes' bit comes back.
TEST_F(RenderingOptions, HidingSectionPlanesIsAnnouncedApart) {
  options.SetValue("DisplaySectionPlanes", CTypedValue(false));
  EXPECT_THAT(posted.Codes(), testing::ElementsAre(Code(Id::kSectionDisplay), Code(Id::kSectionPlanesHidden)));
  posted.Clear();
  options.SetValue("DisplaySectionCuts", CTypedValue(false));
  EXPECT_THAT(posted.Codes(), testing::ElementsAre(Code(Id::kSectionDisplay)));
  EXPECT_EQ(options.GetSectionDisplayBits(), 0);
  options.ToggleSectionDisplay(kSectionPlanesShown | 4);
  EXPECT_EQ(options.GetSectionDisplayBits(), kSectionPlanesShown);
}

// An unset colour is a default CColor. The background falls back to the window colour, and the fog
// to the background, so it follows once a background is set. For the horizon the key gives the
// unset value itself, while GetHorizonColor gives its fallback.
TEST_F(RenderingOptions, UnsetColoursReadAsTheirFallBacks) {
  EXPECT_EQ(options.GetValue("BackgroundColor").GetColor(), quillo::utils::GetWindowColor());
  EXPECT_EQ(options.GetValue("ForegroundColor").GetColor(), quillo::utils::GetWindowTextColor());
  EXPECT_EQ(options.GetValue("FogColor").GetColor(), quillo::utils::GetWindowColor());
  EXPECT_EQ(options.GetValue("HorizonColor").GetColor(), CColor());
  EXPECT_EQ(options.GetHorizonColor(), CColor(226, 232, 255, 255));
  options.SetBackgroundColor(CColor(10, 20, 30, 255));
  EXPECT_EQ(options.GetValue("FogColor").GetColor(), CColor(10, 20, 30, 255));
  options.SetFogColor(CColor(1, 1, 1, 255));
  // A fog colour of its own has no effect until the use of the background colour is switched off.
  EXPECT_EQ(options.GetEffectiveFogColor(), CColor(10, 20, 30, 255));
  options.SetFogUseBkColor(false);
  EXPECT_EQ(options.GetEffectiveFogColor(), CColor(1, 1, 1, 255));
}

// Numbers and booleans convert: 2.7 is cut to 2, true becomes 1, and 5 counts as true. Text is
// refused and leaves the setting as it was, so "false" does not switch DrawHidden off. Three
// channels make a colour with full alpha. Keys are case-sensitive, and reading an unknown one
// gives an empty value.
TEST_F(RenderingOptions, KeysConvertWhatTheirTypeAccepts) {
  EXPECT_TRUE(options.SetValue("RenderMode", CTypedValue(2.7)));
  EXPECT_EQ(options.GetRenderMode(), 2);
  EXPECT_TRUE(options.SetValue("RenderMode", CTypedValue(true)));
  EXPECT_EQ(options.GetRenderMode(), 1);
  EXPECT_FALSE(options.SetValue("RenderMode", CTypedValue("3")));
  EXPECT_TRUE(options.SetValue("DrawHidden", CTypedValue(5)));
  EXPECT_TRUE(options.GetDrawHidden());
  EXPECT_FALSE(options.SetValue("DrawHidden", CTypedValue("false")));
  EXPECT_TRUE(options.GetDrawHidden());
  const std::vector<CTypedValue> channels = {CTypedValue(10), CTypedValue(20), CTypedValue(30)};
  EXPECT_TRUE(options.SetValue("SkyColor", CTypedValue(channels)));
  EXPECT_EQ(options.GetSkyColor(), CColor(10, 20, 30, 255));
  EXPECT_FALSE(options.SetValue("SkyColor", CTypedValue(0.5)));
  EXPECT_FALSE(options.SetValue("skycolor", CTypedValue(channels)));
  EXPECT_TRUE(options.GetValue("renderMode").IsEmpty());
}

TEST_F(RenderingOptions, TheKeysListInByteOrder) {
  // Registers the keys first, so that the test does not depend on an earlier one having filled the
  // map.
  CRenderingOptions::RegisterAccessors();
  const auto& accessors = CRenderingOptions::GetAccessorMap().GetAccessors();
  // Adding or removing a key changes this count.
  EXPECT_EQ(accessors.size(), 60u);
  EXPECT_EQ(accessors.begin()->first, "BackgroundColor");
  EXPECT_EQ(accessors.rbegin()->first, "TransparencySort");
}

// Making a copy posts nothing. Assigning equal values posts kAll alone, with no code for a single
// setting.
TEST_F(RenderingOptions, AssigningEqualOptionsAnnouncesOnlyTheWhole) {
  const CRenderingOptions copy(options);
  EXPECT_THAT(posted.Codes(), testing::IsEmpty());
  options.Assign(copy);
  EXPECT_THAT(posted.Codes(), testing::ElementsAre(Code(Id::kAll)));
}

// The snapshot is taken while the colour is 9, and the swap must bring that back over the later 1.
// A clone that forgot the colour would lose it here.
TEST_F(RenderingOptions, CopiesKeepTheBandColourThatUndoSwaps) {
  options.SetBandColor(CColor(9, 9, 9, 9));
  const std::unique_ptr<CEntity> snapshot = options.Clone();
  options.SetBandColor(CColor(1, 1, 1, 1));
  options.Swap(*snapshot);
  EXPECT_EQ(options.GetBandColor(), CColor(9, 9, 9, 9));
}

// Fields are stored one after another without names, so a field added to an older layout would
// shift all that follow it. The entity part is subtracted to leave the options' own bytes, which
// grow by 4, 15, 35, 8 and 19 from version to version.
TEST_F(RenderingOptions, RecordSizeFollowsTheSaveVersion) {
  const std::pair<int32_t, size_t> sizes[] = {{3000, 125}, {4000, 129}, {5000, 144},
                                              {6000, 179}, {7000, 187}, {8000, 206}};
  for (const auto& [version, size] : sizes) {
    EXPECT_EQ(Store(version).size() - EntityPartSize(version), size) << version;
  }
}

TEST_F(RenderingOptions, RecordRoundTripsEveryStoredSetting) {
  options.SetEdgeType(1);
  options.SetFogStartDist(3);
  options.SetDisplayFog(true);
  options.SetHorizonColor(CColor(1, 2, 3, 4));
  options.SetLockedColor(CColor(5, 6, 7, 8));
  options.SetPhotoOverOpacity(0.25);
  options.SetTextureFade(0.125);
  options.SetReservedFlag(true);
  options.SetSectionDisplayBits(kSectionCutsShown);
  // The schemas 36 and 3 have to be the ones under which version 16000 writes the options and the
  // entity part.
  const EntityPtr<CRenderingOptions> loaded = Load(Store(16000), 36, 3);
  EXPECT_EQ(loaded->GetEdgeType(), 1);
  EXPECT_EQ(loaded->GetFogStartDist(), 3);
  EXPECT_TRUE(loaded->GetDisplayFog());
  // Reads the stored colour directly, as GetHorizonColor would put its fallback in place of an
  // unset one.
  EXPECT_EQ(loaded->GetStoredHorizonColor(), CColor(1, 2, 3, 4));
  EXPECT_EQ(loaded->GetLockedColor(), CColor(5, 6, 7, 8));
  EXPECT_EQ(loaded->GetPhotoOverOpacity(), 0.25);
  EXPECT_EQ(loaded->GetTextureFade(), 0.125);
  EXPECT_TRUE(loaded->GetReservedFlag());
  EXPECT_EQ(loaded->GetSectionDisplayBits(), kSectionCutsShown);
}

// Three settings are moved off their defaults before storing. This version does not write them, so
// the loaded options must show the defaults and not the changed values.
TEST_F(RenderingOptions, A3000RecordLoadsWithTheDefaultsOfWhatItLacks) {
  options.SetHorizonColor(CColor(1, 2, 3, 4));
  options.SetFirstEdgeFlag(false);
  options.SetDrawDepthQue(true);
  const EntityPtr<CRenderingOptions> loaded = Load(Store(3000), 22);
  EXPECT_EQ(loaded->GetStoredHorizonColor(), CColor());
  EXPECT_TRUE(loaded->GetFirstEdgeFlag());
  EXPECT_FALSE(loaded->GetDrawDepthQue());
}

/// The fields of a record up to the one where schemas 13 and later part ways.
void WriteCommonStart(CArchive& archive, int32_t schema) {
  // The type of each value sets its width in the record, so the casts to int32_t and the plain
  // booleans have to match what the loader reads.
  archive << int32_t{2};
  // Schemas 17 to 21 hold a 32-bit number here and the others a single flag. The wrong one would
  // shift the rest of the record.
  if (schema < 17 || schema > 21) {
    archive << false;
  } else {
    archive << int32_t{1};  // transparency of the model, not of materials
  }
  archive << false << int32_t{1};  // jitter edges, edge display mode
  archive << CColor() << CColor() << CColor(255, 255, 0, 255) << CColor(128, 128, 128, 255);
  archive << false << false << false << true << int32_t{1};  // reserved, instance axes, by layer, texture, edge colour
  archive << false << int32_t{8} << true << int32_t{3} << false << int32_t{0};
  archive << CColor(225, 225, 200, 255) << CColor(128, 128, 200, 255) << 0.75 << 0.5 << false << false;
}

// This schema holds its three ground and horizon switches as 32-bit numbers, where -1 keeps the
// default: the horizon stays off, 1 switches the ground on and 0 the underground off. An unset
// colour likewise keeps the default, as the sky shows, while the ground colour is taken as stored.
TEST_F(RenderingOptions, Schema13KeepsTheDefaultsThatItMarks) {
  const Bytes bytes = StoreToBytes([](CArchive& archive) {
    WriteCommonStart(archive, 13);
    archive << CColor() << CColor(1, 2, 3, 255) << int32_t{-1} << int32_t{1} << int32_t{0} << int32_t{70};
  });
  const EntityPtr<CRenderingOptions> loaded = Load(bytes, 13);
  EXPECT_EQ(loaded->GetSkyColor(), CColor(140, 165, 255, 255));
  EXPECT_EQ(loaded->GetGroundColor(), CColor(1, 2, 3, 255));
  EXPECT_FALSE(loaded->GetDrawHorizon());
  EXPECT_TRUE(loaded->GetDrawGround());
  EXPECT_FALSE(loaded->GetDrawUnderground());
  EXPECT_EQ(loaded->GetGroundTransparency(), 70);
}

/// The fields from the sky colour to the section display bits, as schemas 15 to 23 hold them.
void WriteSkyAndSections(CArchive& archive, int32_t cut_width) {
  // The three switches are plain flags here, not the 32-bit numbers of schema 13.
  archive << CColor(140, 165, 255, 255) << CColor(63, 147, 63, 255) << false << false << true << int32_t{50};
  archive << CColor(1, 1, 1, 255) << CColor(2, 2, 2, 255) << CColor(3, 3, 3, 255) << cut_width << int32_t{3};
}

// The edge group is missing in both, so its settings keep their defaults, such as the second edge
// flag. The stored cut width of 0 loads as 1, within the same lower limit that the setter keeps.
// In schema 18 the number in the common start switches on the transparency of the model and leaves
// that of materials off.
TEST_F(RenderingOptions, Schemas16And18HoldOneFlagInPlaceOfTheEdgeGroup) {
  const Bytes schema_16 = StoreToBytes([](CArchive& archive) {
    WriteCommonStart(archive, 16);
    WriteSkyAndSections(archive, 0);
    archive << false;
  });
  const EntityPtr<CRenderingOptions> loaded_16 = Load(schema_16, 16);
  EXPECT_FALSE(loaded_16->GetMaterialTransparency());
  EXPECT_EQ(loaded_16->GetSectionCutWidth(), 1);
  EXPECT_TRUE(loaded_16->GetSecondEdgeFlag());

  const Bytes schema_18 = StoreToBytes([](CArchive& archive) {
    WriteCommonStart(archive, 18);
    WriteSkyAndSections(archive, 4);
    archive << true;
  });
  const EntityPtr<CRenderingOptions> loaded_18 = Load(schema_18, 18);
  EXPECT_TRUE(loaded_18->GetModelTransparency());
  EXPECT_FALSE(loaded_18->GetMaterialTransparency());
  EXPECT_EQ(loaded_18->GetTransparencySort(), 1);
}

TEST_F(RenderingOptions, Schema33EndsWithTheMipmappingOfTheOwningModel) {
  options.SetRenderMode(3);
  Bytes bytes = Store(6000);  // the layout of schema 32, which schema 33 follows with one flag
  bytes.push_back(1);
  const ModelPtr model = NewModel();
  // Starts from off, so that only the added byte can switch it on.
  model->SetMipmapping(false);
  auto map = std::make_unique<quillo::mfc::CVersionMap>();
  map->Add(&CRenderingOptions::kClass, 33);
  // The bytes still begin with the entity part of version 6000, so CEntity needs the schema of
  // that version although the options are read as 33.
  map->Add(&CEntity::kClass, quillo::mfc::GetVersionMap(6000).GetVersion(&CEntity::kClass));
  const quillo::mfc::ScopedVersionMap versions(std::move(map));
  // The last flag goes to the owning model, so the record is loaded into options that a real model
  // owns; those made by Load have no owner.
  CRenderingOptions& loaded = *model->GetRenderingOptions();
  EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { loaded.Serialize(archive); }), 0u);
  EXPECT_TRUE(model->IsMipmapping());
  EXPECT_EQ(loaded.GetRenderMode(), 3);
}

// An opaque material leaves the check pending; the first transparent one switches the setting on
// and uses the check up. After that a choice to switch it off holds, even when another transparent
// material comes along.
TEST_F(RenderingOptions, TheFirstTransparentMaterialSwitchesMaterialTransparencyOnOnce) {
  options.SetMaterialTransparency(false);
  EntityPtr<CMaterial> opaque(new CMaterial);
  options.CheckMaterialTransparency(opaque.get());
  EXPECT_FALSE(options.GetMaterialTransparency());
  EXPECT_TRUE(options.IsMaterialTransparencyCheckPending());
  EntityPtr<CMaterial> glass(new CMaterial);
  glass->SetOpacity(0.5);
  options.CheckMaterialTransparency(glass.get());
  EXPECT_TRUE(options.GetMaterialTransparency());
  options.SetMaterialTransparency(false);
  options.CheckMaterialTransparency(glass.get());
  EXPECT_FALSE(options.GetMaterialTransparency());
}

// A null material does nothing unless the check is forced. The forced check also takes the render
// mode from 3 to 2, and the check is then used up.
TEST_F(RenderingOptions, AForcedTextureCheckSwitchesTexturesOnOnce) {
  options.SetRenderMode(3);
  options.SetTexture(false);
  options.CheckTexturedMaterial(nullptr, false);
  EXPECT_FALSE(options.GetTexture());
  options.CheckTexturedMaterial(nullptr, true);
  EXPECT_EQ(options.GetRenderMode(), 2);
  EXPECT_TRUE(options.GetTexture());
  EXPECT_FALSE(options.IsTexturedMaterialCheckPending());
}

/// A view in its detail pass, whose eye may be put below the ground.
class DetailView : public ITavikView {
 public:
  bool IsDetailPass() override { return true; }
  const CViewDefinition* GetCamera() override { return &definition; }
  CViewDefinition definition{{0, -10, 5}, {0, 0, 0}, {0, 0, 1}};
};

// The eye at z = 5 is above the ground and at z = -5 below it. From below the ground shows only
// while the underground is drawn. A transparency of 96 hides it even from above.
TEST_F(RenderingOptions, TheGroundShowsFromAboveUnlessTheUndergroundIsDrawn) {
  DetailView view;
  EXPECT_FALSE(options.IsGroundVisible(view));
  options.SetDrawGround(true);
  EXPECT_TRUE(options.IsGroundVisible(view));
  view.definition = CViewDefinition({0, -10, -5}, {0, 0, 0}, {0, 0, 1});
  EXPECT_TRUE(options.IsGroundVisible(view));
  options.SetDrawUnderground(false);
  EXPECT_FALSE(options.IsGroundVisible(view));
  view.definition = CViewDefinition({0, -10, 5}, {0, 0, 0}, {0, 0, 1});
  options.SetGroundTransparency(96);
  EXPECT_FALSE(options.IsGroundVisible(view));
}

TEST_F(RenderingOptions, RepairSetsAnUnknownRenderModeBackSilently) {
  const CheckValidity::EnableChecks checks;
  CheckValidity::ClearReport();
  // The setters take both bad values as they come, so the repair has something to do.
  options.SetRenderMode(7);
  options.SetInstanceFade(std::numeric_limits<double>::quiet_NaN());
  posted.Clear();
  // A plain check only reports; the values change in the repair below, which writes them without
  // posting, so the codes stay empty.
  EXPECT_EQ(Validate(&options), Validity::kRepairable);
  EXPECT_EQ(Validate(&options, CheckMode::kRepair), Validity::kValid);
  EXPECT_EQ(options.GetRenderMode(), 2);
  EXPECT_EQ(options.GetInstanceFade(), 0);
  EXPECT_THAT(posted.Codes(), testing::IsEmpty());
  EXPECT_THAT(CheckValidity::GetReport().ToUTF8(), testing::EndsWith("is not valid - fixed\n"));
  EXPECT_EQ(Validate(&options), Validity::kValid);
}

}  // namespace
