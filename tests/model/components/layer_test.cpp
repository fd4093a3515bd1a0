/*
 * Checks layers from two sides: the record a layer writes for a given save version and how it
 * reads back, and how name, colour, hidden state, visibility bits and material behave on a live
 * layer. The record tests turn one layer into bytes with StoreLayer and feed them to a second
 * layer through LoadLayer, so the save version used for writing and the schema put in the version
 * map for reading have to match. Tests that commit or undo operations use the model fixture, while
 * the Layer fixture runs with undo recording set to false.
 */
#include "model/components/layer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "model/components/component.h"
#include "model/components/layer_manager.h"
#include "model/entity/erasure_signal.h"
#include "model/entity/undo_manager.h"
#include "model/materials/material.h"
#include "quillo/mfc/version_info.h"
#include "quillo/mfc/version_map.h"
#include "quillo/utils/notification_center.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

namespace {

using quillo::mfc::CVersionMap;
using quillo::mfc::ScopedSaveVersion;
using quillo::mfc::ScopedVersionMap;
using testing::ElementsAre;

/// The table of a save version, with the schema of one class changed.
std::unique_ptr<CVersionMap> VersionMapWith(int32_t save_version, const CRuntimeClass* changed, int32_t schema) {
  auto map = std::make_unique<CVersionMap>();
  for (const auto& [name, version] : mfc::GetVersionMap(save_version).GetVersions()) map->Add(name, version);
  // The changed class goes in last, so that its schema stands over the one just copied from the
  // save version's table.
  map->Add(changed, schema);
  return map;
}

Bytes StoreLayer(const CLayer& layer, int32_t save_version) {
  // The guard lives until the function returns, so the whole record is written under this save
  // version.
  const ScopedSaveVersion version(save_version);
  // Serialize serves both storing and loading and is therefore not const; the cast lets a const
  // layer take the storing direction.
  return StoreToBytes([&](CArchive& archive) { const_cast<CLayer&>(layer).Serialize(archive); });
}

/// Loads a layer record as the file of that save version would hold it.
void LoadLayer(CLayer& layer, const Bytes& bytes, std::unique_ptr<CVersionMap> map) {
  // The map has to be active before the archive is read, because it tells the load which schema
  // the record has. It stays active until the load is done.
  const ScopedVersionMap active(std::move(map));
  EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { layer.Serialize(archive); }), 0u);
}

// Looks for the text as raw UTF-16 units in the machine's byte order, at any offset in the record.
// "Roof" becomes 4 units and so a run of 8 bytes. An empty text would be found in any record that
// isn't empty.
bool Contains(const Bytes& bytes, const quillo_ustring& text) {
  const auto units = text.View();
  const auto* begin = reinterpret_cast<const uint8_t*>(units.data());
  const Bytes wanted(begin, begin + units.size() * sizeof(char16_t));
  return std::search(bytes.begin(), bytes.end(), wanted.begin(), wanted.end()) != bytes.end();
}

/// Collects the codes of "Layer Changed".
class LayerChangeRecorder : public quillo::IObserver {
 public:
  void OnNotification(const char* /*name*/, void* argument) override {
    // The cast needs no check of the name, since the recorder registers for kLayerChanged alone.
    // The code is copied out, so nothing depends on the argument after the call.
    codes.push_back(static_cast<LayerChange*>(argument)->code);
  }
  std::vector<LayerChangeCode> codes;

 private:
  // Declared after the codes, so it is made last and destroyed first: no notification can arrive
  // while the vector doesn't exist.
  utils::ObserverRegistration registration_{this, kLayerChanged};
};

class Layer : public testing::Test {
  ScopedUndoRecording recording_{false};
};
using LayerInModel = ModelTest;

TEST_F(Layer, LocationLayersGoByTheirFormerNamesInOlderFiles) {
  struct Case {
    int32_t save_version;
    const char16_t* name;
    const char16_t* written;
  };
  // The name is translated by save version, not by its text: 15000 and 3000 write the former name,
  // while 16000 writes what the layer holds, even if that is a former name as in the last case.
  for (const Case& test :
       {Case{15000, u"Location Snapshot", u"Terravue Snapshot"}, Case{3000, u"Location Terrain", u"Terravue Terrain"},
        Case{16000, u"Location Snapshot", u"Location Snapshot"},
        Case{16000, u"Terravue Terrain", u"Terravue Terrain"}}) {
    SCOPED_TRACE(test.save_version);
    EntityPtr<CLayer> layer(new CLayer);
    layer->SetName(test.name);
    const Bytes bytes = StoreLayer(*layer, test.save_version);
    // Looks into the bytes themselves, because a round trip alone would not show which of the two
    // names was written.
    EXPECT_TRUE(Contains(bytes, test.written));

    EntityPtr<CLayer> loaded(new CLayer);
    // The schema has to fit what StoreLayer wrote: the record of 3000 is read as schema 1, those
    // of 15000 and 16000 as schema 2.
    LoadLayer(*loaded, bytes, VersionMapWith(test.save_version, &CLayer::kClass, test.save_version == 3000 ? 1 : 2));
    // Whatever the version, the former names come back as the current ones.
    EXPECT_EQ(loaded->GetName(), CLayer::FromFileLayerName(test.written));
  }
  // The loop takes its expected name from FromFileLayerName itself, so this line pins one of its
  // results to a literal.
  EXPECT_EQ(CLayer::FromFileLayerName(u"Terravue Terrain"), quillo_ustring(u"Location Terrain"));
}

TEST_F(Layer, RecordKeepsStateAndOlderSchemasHaveNoFlags) {
  EntityPtr<CLayer> layer(new CLayer);
  layer->SetName(u"Roof");
  layer->SetHiddenFlag(true);
  // The two bits together are the 0x21 expected after the load.
  layer->SetVisibilityFlags(CLayer::kForceHidden | CLayer::kHiddenByDefault);
  layer->SetColor(CColor(10, 20, 30, 255));

  EntityPtr<CLayer> loaded(new CLayer);
  LoadLayer(*loaded, StoreLayer(*layer, 16000), VersionMapWith(16000, &CLayer::kClass, 2));
  EXPECT_EQ(loaded->GetName(), quillo_ustring(u"Roof"));
  EXPECT_TRUE(loaded->IsHidden());
  EXPECT_EQ(loaded->GetVisibilityFlags(), 0x21);
  EXPECT_EQ(loaded->GetMaterial()->GetColor(), CColor(10, 20, 30, 255));

  // 3000 writes no flags word, and the schema-1 record that it makes is read to its end with flags 0.
  EntityPtr<CLayer> old(new CLayer);
  // Starts from flags that are not 0, so the 0 below must come from the load and not from a fresh
  // layer. The hidden state does survive in this older record.
  old->SetVisibilityFlags(7);
  LoadLayer(*old, StoreLayer(*layer, 3000), VersionMapWith(3000, &CLayer::kClass, 1));
  EXPECT_EQ(old->GetVisibilityFlags(), 0);
  EXPECT_TRUE(old->IsHidden());
}

TEST_F(LayerInModel, RenamingToTheSameNameChangesNothing) {
  EntityPtr<CLayer> layer(new CLayer);
  EXPECT_EQ(layer->GetMaterial()->GetName(), quillo_ustring(u"Layer"));
  EXPECT_TRUE(layer->GetMaterial()->IsInternal());
  layer->SetName(u"Wall");
  // The material's name follows the layer's as "Layer_" plus the name; before the first naming it
  // is plain "Layer".
  EXPECT_EQ(layer->GetMaterial()->GetName(), quillo_ustring(u"Layer_Wall"));

  StartOperation();
  // Setting an equal name records nothing, so the commit leaves no undo step behind.
  layer->SetName(u"Wall");
  CommitOperation();
  EXPECT_FALSE(model.GetUndoManager()->HasUndo());

  // Names are compared with regard to case, so "WALL" after "Wall" is a real renaming and reaches
  // the material.
  layer->SetName(u"WALL");
  EXPECT_EQ(layer->GetMaterial()->GetName(), quillo_ustring(u"Layer_WALL"));
}

TEST_F(Layer, ColourZeroIsIgnoredAndAListedLayerAlwaysPostsItsColour) {
  LayerChangeRecorder recorder;
  EntityPtr<CLayerManager> manager(new CLayerManager);
  CLayer* layer = manager->AddLayer(u"Roof");
  const CColor before = layer->GetMaterial()->GetColor();
  // Drops whatever adding the layer posted, so that the lists below hold the effects of SetColor
  // alone.
  recorder.codes.clear();

  layer->SetColor(CColor());
  EXPECT_EQ(layer->GetMaterial()->GetColor(), before);
  EXPECT_THAT(recorder.codes, ElementsAre());

  layer->SetColor(CColor(1, 2, 3, 255));
  EXPECT_THAT(recorder.codes, ElementsAre(LayerChangeCode::kColorChanged));
}

TEST_F(Layer, ALayerFreedWithoutErasureFreesItsMaterial) {
  bool material_freed = false;
  ErasureWatcher watcher([&](CEntity*) { material_freed = true; });
  // A bare pointer, since the test frees the layer itself without erasing it first. The watcher
  // reports through the flag, so the material is not touched once it may be gone.
  auto* layer = new CLayer;
  watcher.Watch(layer->GetMaterial());
  // As a failed load frees what it read.
  CEntity::Destroy(layer);
  EXPECT_TRUE(material_freed);
}

TEST_F(Layer, TheDefaultLayerIsKnownByItsName) {
  EntityPtr<CLayer> layer(new CLayer);
  layer->SetName(u"Layer0");
  EXPECT_TRUE(CLayer::IsDefaultLayer(nullptr));
  EXPECT_TRUE(CLayer::IsDefaultLayer(layer.get()));
  EXPECT_EQ(CLayer::GetDisplayName(layer.get()), quillo_ustring(u"Layer0"));
  EXPECT_EQ(CLayer::GetDisplayName(nullptr), quillo_ustring(u"Layer0"));
  // The match is exact in case: "layer0" is an ordinary layer. A null layer, in contrast, counts
  // as the default one and is shown as "Layer0".
  layer->SetName(u"layer0");
  EXPECT_FALSE(CLayer::IsDefaultLayer(layer.get()));
  EXPECT_TRUE(CLayer::HasNonBlankCharacter(u" \tx"));
  EXPECT_FALSE(CLayer::HasNonBlankCharacter(u" \t "));
}

TEST_F(Layer, HiddenStateAgainstTheDefaultState) {
  struct Case {
    int32_t flags;
    bool use_overrides;
    bool expected;
  };
  EntityPtr<CLayer> layer(new CLayer);
  layer->SetHiddenFlag(true);
  // Bit 0x01 gives the default state. With overrides asked for, 0x10 makes 0x20 decide instead:
  // 0x11 is hidden by default but visible with overrides, 0x30 is hidden, and 0x20 without 0x10
  // has no effect. The layer's own hidden flag is set throughout and doesn't sway the answer.
  for (const Case& test : {Case{0x00, false, false}, Case{0x01, false, true}, Case{0x11, false, true},
                           Case{0x11, true, false}, Case{0x30, true, true}, Case{0x20, true, false}}) {
    SCOPED_TRACE(test.flags);
    layer->SetVisibilityFlags(test.flags);
    EXPECT_EQ(layer->EvaluateHiddenState(test.use_overrides), test.expected);
  }
  layer->SetVisibilityFlags(0);
  // With flags of 0 the default state is visible, so the reset clears the hidden flag set at the
  // start.
  layer->ResetToDefaultVisibility();
  EXPECT_FALSE(layer->IsHidden());
}

TEST_F(Layer, UnknownVisibilityBitsAreRepaired) {
  EntityPtr<CLayerManager> manager(new CLayerManager);
  CLayer* layer = manager->AddLayer(u"Roof");
  // 0x31 is 0x01, 0x10 and 0x20 together, which are the bits the check accepts.
  layer->SetVisibilityFlags(0x31);
  EXPECT_EQ(CheckEntity(layer).result, Validity::kValid);

  layer->SetVisibilityFlags(0x02);
  // A check without repair mode reports the fault but leaves the flags as they were; the repair
  // below brings them to 0.
  const CheckOutcome checked = CheckEntity(layer);
  EXPECT_EQ(checked.result, Validity::kRepairable);
  EXPECT_EQ(layer->GetVisibilityFlags(), 0x02);

  const CheckOutcome repaired = CheckEntity(layer, CheckMode::kRepair);
  EXPECT_EQ(repaired.result, Validity::kValid);
  EXPECT_THAT(repaired.report, testing::HasSubstr("The behavior for CLayer"));
  EXPECT_THAT(repaired.report, testing::HasSubstr(" - fixed\n"));
  EXPECT_EQ(layer->GetVisibilityFlags(), 0);
}

TEST_F(LayerInModel, ALayerIsItsColourMaterialsParent) {
  CLayer* const layer = model.GetRootComponent()->GetLayerManager()->AddLayer(u"Roof");
  EXPECT_EQ(layer->GetMaterial()->GetParent(), layer);
  EXPECT_EQ(layer->GetMaterial()->GetModel(), &model);
  // The copy gets a material of its own, whose parent must be the copy and not the layer it was
  // made from.
  const EntityPtr<CLayer> copy(new CLayer(*layer, CLayer::CopyWithOwnMaterial{}));
  EXPECT_EQ(copy->GetMaterial()->GetParent(), copy.get());
}

TEST_F(LayerInModel, UndoOfAnErasureBringsTheLayerAndItsMaterialBack) {
  CLayerManager& manager = *model.GetRootComponent()->GetLayerManager();
  CLayer* layer = manager.AddLayer(u"Roof");
  CMaterial* material = layer->GetMaterial();
  StartOperation();
  manager.DeleteLayer(layer);
  CommitOperation();
  EXPECT_EQ(manager.FindLayerByName(u"Roof"), nullptr);
  // Erasing doesn't free the objects: the material can still be asked after the commit, and the
  // undo must bring back the same two addresses, not copies.
  EXPECT_TRUE(material->IsErased());

  Undo();
  ASSERT_EQ(manager.FindLayerByName(u"Roof"), layer);
  EXPECT_EQ(layer->GetMaterial(), material);
  EXPECT_FALSE(material->IsErased());
  EXPECT_TRUE(PassesValidityCheck(model));
}

}  // namespace
