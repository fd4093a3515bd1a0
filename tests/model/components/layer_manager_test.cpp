/*
 * Checks the manager that holds a component's layers: unique names, palette colours, the current
 * layer, the notifications, storing and loading, purging, and undo. LayerManager tests work on
 * managers of their own with undo recording off, while LayerManagerInModel tests use a model in
 * which operations can be undone and redone. Load tests write a record to bytes and read it into a
 * manager that already has its default layer. Layer0 is the name of the default layer, which
 * stands first in the list after a load.
 */
#include "model/components/layer_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "model/components/component.h"
#include "model/entity/drawing_element.h"
#include "model/entity/undo_manager.h"
#include "model/materials/material.h"
#include "quillo/mfc/version_map.h"
#include "quillo/utils/notification_center.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"
#include "tests/support/model/stray_layer.h"

namespace {

using quillo::mfc::CVersionMap;
using quillo::mfc::ScopedVersionMap;
using testing::ElementsAre;
using testing::Pair;

class LayerChangeRecorder : public quillo::IObserver {
 public:
  // The argument is a bare pointer to a LayerChange. Code and layer are copied out, so the list
  // does not depend on that object afterwards.
  void OnNotification(const char* /*name*/, void* argument) override {
    const auto& change = *static_cast<LayerChange*>(argument);
    changes.emplace_back(change.code, change.layer);
  }
  std::vector<std::pair<LayerChangeCode, CLayer*>> changes;

 private:
  // Declared after the vector, so it is built last and destroyed first, and the observer is
  // registered only while the vector exists.
  utils::ObserverRegistration registration_{this, kLayerChanged};
};

std::vector<quillo_ustring> NamesOf(const CLayerManager& manager) {
  std::vector<quillo_ustring> names;
  for (const CLayer* layer : manager) names.push_back(layer->GetName());
  return names;
}

/// A manager of its own with the default layer, as a component makes it.
EntityPtr<CLayerManager> NewManager() {
  EntityPtr<CLayerManager> manager(new CLayerManager);
  // Without this call a manager starts with no layers and no current layer. Tests that need that
  // state construct CLayerManager directly.
  manager->CreateDefaultLayer();
  return manager;
}

/// Stores the manager and loads the record into a new manager, with the class schemas of the newest version but for
/// the manager's own.
EntityPtr<CLayerManager> Reload(const ArchiveAction& store, int32_t manager_schema = 4) {
  // The bytes are made before the map below becomes active, so the map governs the reading alone.
  // Tests of old schemas therefore write the old layout out by hand.
  const Bytes bytes = StoreToBytes(store);
  auto map = std::make_unique<CVersionMap>();
  for (const auto& [name, version] : mfc::GetVersionMap(16000).GetVersions()) map->Add(name, version);
  // Comes after the loop, so the schema asked for takes the place of the newest one for the
  // manager's class.
  map->Add(&CLayerManager::kClass, manager_schema);
  const ScopedVersionMap active(std::move(map));
  EntityPtr<CLayerManager> loaded = NewManager();
  EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { loaded->Serialize(archive); }), 0u);
  return loaded;
}

// These tests open no operation, so recording is off for as long as the fixture lives.
class LayerManager : public testing::Test {
  ScopedUndoRecording recording_{false};
};
using LayerManagerInModel = ModelTest;

TEST_F(LayerManager, NewLayersNeedAFreeNameAndTakeThePaletteInTurn) {
  EntityPtr<CLayerManager> manager(new CLayerManager);
  CLayer* first = manager->AddLayer(u"A");
  CLayer* second = manager->AddLayer(u"B");
  // Names are compared without regard to case, so "a" clashes with "A" and no layer is made.
  EXPECT_EQ(manager->AddLayer(u"a"), nullptr);
  EXPECT_EQ(first->GetMaterial()->GetColor(), CColor(255, 84, 84, 255));
  EXPECT_EQ(second->GetMaterial()->GetColor(), CColor(0, 102, 153, 255));
  EXPECT_EQ(first->GetParent(), manager.get());

  // Adds 56 layers to the first two. The 59th layer then gets the colour of the first one, so the
  // palette starts over after 58.
  for (int number = 3; number <= 58; ++number) manager->AddLayer(manager->GetNewLayerName(u"Layer"));
  EXPECT_EQ(manager->GetCount(), 58);
  EXPECT_EQ(manager->AddLayer(u"Last")->GetMaterial()->GetColor(), CColor(255, 84, 84, 255));
}

TEST_F(LayerManager, UniqueNamesCountFromZeroAndALayerKeepsItsOwnNameWhenRenamed) {
  EntityPtr<CLayerManager> manager = NewManager();
  CLayer* wall = manager->AddLayer(u"Wall");
  manager->AddLayer(u"Wall0");
  // "Wall" is taken and so is "Wall0", which leaves "Wall1". A free name such as "Roof" comes back
  // without a number.
  EXPECT_EQ(manager->GetUniqueName(u"Wall"), quillo_ustring(u"Wall1"));
  EXPECT_EQ(manager->GetUniqueName(u"Roof"), quillo_ustring(u"Roof"));
  EXPECT_EQ(manager->GetNewLayerName(u"Wall"), quillo_ustring(u"Wall1"));

  // The one layer bearing this name in another case is the layer itself, so this is no clash.
  // "wall0" belongs to another layer and is refused, and so is a new name for the default layer.
  EXPECT_TRUE(manager->RenameLayer(wall, u"WALL"));
  EXPECT_EQ(wall->GetName(), quillo_ustring(u"WALL"));
  EXPECT_FALSE(manager->RenameLayer(wall, u"wall0"));
  EXPECT_FALSE(manager->RenameLayer(manager->GetDefaultLayer(), u"Ground"));

  // Rename on the layer gives a clashing name a number where RenameLayer refuses it. The layer's
  // own "WALL" counts as taken here and so does "Wall0", so the result is "Wall1".
  wall->Rename(u"Wall");
  EXPECT_EQ(wall->GetName(), quillo_ustring(u"Wall1"));
}

TEST_F(LayerManager, AUniqueNameTakesTheLowestFreeNumberAgainOnceANameIsFreed) {
  EntityPtr<CLayerManager> manager = NewManager();
  std::vector<CLayer*> storeys{manager->AddLayer(u"Storey")};
  // The results are storey0 to storey4, so the layer at index i of the vector bears the number i -
  // 1.
  for (int number = 0; number < 5; ++number) storeys.push_back(manager->AddLayer(manager->GetUniqueName(u"storey")));
  EXPECT_EQ(storeys.back()->GetName(), quillo_ustring(u"storey4"));
  EXPECT_EQ(manager->GetUniqueName(u"Storey"), quillo_ustring(u"Storey5"));

  storeys[2]->Rename(u"Attic");  // frees storey1
  // storey0 is still taken, so 1 is the lowest free number although 2 to 4 are in use. The answer
  // keeps the case of the name asked for.
  EXPECT_EQ(manager->GetUniqueName(u"STOREY"), quillo_ustring(u"STOREY1"));
  storeys[1]->Rename(u"Cellar");  // frees storey0 as well
  EXPECT_EQ(manager->GetUniqueName(u"Storey"), quillo_ustring(u"Storey0"));
}

TEST_F(LayerManager, AddingAListedLayerAgainChangesNothing) {
  EntityPtr<CLayerManager> manager = NewManager();
  manager->Add(manager->GetDefaultLayer());
  EXPECT_THAT(NamesOf(*manager), ElementsAre(u"Layer0"));
}

TEST_F(LayerManager, HidingTheCurrentLayerMovesToTheFirstVisibleOne) {
  EntityPtr<CLayerManager> manager = NewManager();
  CLayer* default_layer = manager->GetDefaultLayer();
  CLayer* roof = manager->AddLayer(u"Roof");
  ASSERT_TRUE(manager->SetCurrentLayer(roof));

  EXPECT_TRUE(manager->SetLayerHidden(roof, true));
  EXPECT_TRUE(roof->IsHidden());
  EXPECT_EQ(manager->GetCurrentLayer(), default_layer);

  // Roof is hidden already, so no visible layer is left to become current. The call is refused and
  // changes nothing.
  EXPECT_FALSE(manager->SetLayerHidden(default_layer, true));
  EXPECT_FALSE(default_layer->IsHidden());
  EXPECT_EQ(manager->GetCurrentLayer(), default_layer);

  // Showing never changes the current layer.
  EXPECT_TRUE(manager->SetLayerHidden(roof, false));
  EXPECT_EQ(manager->GetCurrentLayer(), default_layer);
}

TEST_F(LayerManager, RemovingTheCurrentLayerChoosesTheFirstOrNone) {
  EntityPtr<CLayerManager> manager = NewManager();
  // A manager does not post until it is told to.
  manager->SetPostingNotifications(true);
  CLayer* default_layer = manager->GetDefaultLayer();
  CLayer* roof = manager->AddLayer(u"Roof");
  manager->SetCurrentLayer(roof);

  // Made after the set-up, so the addition of Roof and its choice as current layer are not among
  // the recorded changes.
  LayerChangeRecorder recorder;
  EXPECT_TRUE(manager->Remove(roof));
  EXPECT_EQ(manager->GetCurrentLayer(), default_layer);
  EXPECT_EQ(roof->GetParent(), nullptr);
  // The change of the current layer is posted before the removal, so an observer that hears of the
  // removal has already been told the new current layer.
  EXPECT_THAT(recorder.changes, ElementsAre(Pair(LayerChangeCode::kCurrentChanged, default_layer),
                                            Pair(LayerChangeCode::kRemoved, roof)));
  EXPECT_FALSE(manager->Remove(roof));
  // Removing takes the layer off the list and clears its parent but does not erase it; that is
  // left to the caller.
  roof->Erase();

  // The default layer can be removed too. It was the last one, so no current layer remains.
  EXPECT_TRUE(manager->Remove(default_layer));
  EXPECT_EQ(manager->GetCurrentLayer(), nullptr);
  default_layer->Erase();
}

TEST_F(LayerManager, NothingIsPostedWhileNotificationsAreOff) {
  EntityPtr<CLayerManager> manager = NewManager();
  // Posting has not been switched on for this manager, so adding, choosing, renaming, hiding and
  // deleting reach no observer.
  LayerChangeRecorder recorder;
  CLayer* roof = manager->AddLayer(u"Roof");
  manager->SetCurrentLayer(roof);
  manager->RenameLayer(roof, u"Top");
  manager->SetLayerHidden(manager->GetDefaultLayer(), true);
  manager->DeleteLayer(roof);
  EXPECT_THAT(recorder.changes, ElementsAre());
}

TEST_F(LayerManager, OldRecordsNameTheDefaultLayerDefaultAndTheCurrentLayerByName) {
  EntityPtr<CLayerManager> source(new CLayerManager);
  CLayer* old_default = source->AddLayer(u"Default");
  source->AddLayer(u"Roof");
  EntityPtr<CLayerManager> loaded = Reload(
      [&](CArchive& archive) {
        archive.WriteObject(nullptr);  // the entity part: no attributes
        // In schema 1 the count is followed by the layers and then by the name of the current
        // layer, not by a reference to it.
        archive.WriteInt(2);
        for (const CLayer* layer : *source) archive.WriteObject(layer);
        archive << quillo_ustring(u"Default");
      },
      /*manager_schema=*/1);
  // The stored "Default" becomes Layer0 itself and not a second layer beside it. The current name
  // "Default" has to be matched to it as well.
  EXPECT_THAT(NamesOf(*loaded), ElementsAre(u"Layer0", u"Roof"));
  ASSERT_NE(loaded->GetCurrentLayer(), nullptr);
  EXPECT_EQ(loaded->GetCurrentLayer()->GetName(), quillo_ustring(u"Layer0"));
  EXPECT_NE(loaded->GetCurrentLayer(), old_default);

  // A current name that no listed layer bears leaves no current layer, and nothing to show.
  EntityPtr<CLayerManager> unnamed = Reload(
      [&](CArchive& archive) {
        archive.WriteObject(nullptr);
        archive.WriteInt(1);
        archive.WriteObject(source->GetAt(1));
        archive << quillo_ustring(u"Attic");
      },
      /*manager_schema=*/1);
  // Roof stands first in this record, so it takes the place of the default layer and comes out as
  // Layer0.
  EXPECT_THAT(NamesOf(*unnamed), ElementsAre(u"Layer0"));
  EXPECT_EQ(unnamed->GetCurrentLayer(), nullptr);
}

TEST_F(LayerManager, NamesThatDifferInCaseBeyondAsciiClashWhenMadeButLoadAsTheyWere) {
  EntityPtr<CLayerManager> manager = NewManager();
  ASSERT_NE(manager->AddLayer(u"Étage"), nullptr);
  EXPECT_EQ(manager->AddLayer(u"étage"), nullptr);
  // The capital É matches the small one, so the name counts as taken and gets the number 0.
  EXPECT_EQ(manager->GetUniqueName(u"ÉTAGE"), quillo_ustring(u"ÉTAGE0"));
  EXPECT_EQ(manager->FindLayerByName(u"éTAGE"), manager->GetAt(1));

  // A file that told names apart by A to Z alone keeps them apart; a clash by that rule is numbered as it was.
  std::vector<EntityPtr<CLayer>> stored;
  for (const char16_t* name : {u"Default", u"Étage", u"étage", u"Floor", u"floor"}) {
    stored.emplace_back(new CLayer);
    // The layers are named outside a manager, since a manager would refuse the second of two names
    // that differ in case alone.
    stored.back()->SetName(name);
  }
  EntityPtr<CLayerManager> loaded = Reload(
      [&](CArchive& archive) {
        archive.WriteObject(nullptr);
        archive.WriteInt(static_cast<int32_t>(stored.size()));
        for (const EntityPtr<CLayer>& layer : stored) archive.WriteObject(layer.get());
        archive << quillo_ustring(u"étage");
      },
      /*manager_schema=*/1);
  // É and é lie outside A to Z, so both names stay. "Floor" and "floor" clash by that rule, and
  // the later one is numbered.
  EXPECT_THAT(NamesOf(*loaded), ElementsAre(u"Layer0", u"Étage", u"étage", u"Floor", u"floor0"));
  // The current name has to pick "étage" at index 2 and not "Étage" at index 1, which a lookup
  // without regard to case could find first.
  EXPECT_EQ(loaded->GetCurrentLayer(), loaded->GetAt(2));
}

TEST_F(LayerManager, LoadingRepairsTheDefaultLayerAndShowsTheCurrentOne) {
  EntityPtr<CLayerManager> source(new CLayerManager);
  source->AddLayer(u"Roof");
  CLayer* wall = source->AddLayer(u"Wall");
  source->SetCurrentLayer(wall);
  // Sets the flag on the layer directly. SetLayerHidden would have moved the current layer away,
  // and the record would not hold a hidden current layer.
  wall->SetHiddenFlag(true);

  EntityPtr<CLayerManager> loaded = Reload([&](CArchive& archive) { source->Serialize(archive); });
  // The record has no default layer, so its first layer, Roof, comes out as Layer0.
  EXPECT_THAT(NamesOf(*loaded), ElementsAre(u"Layer0", u"Wall"));
  ASSERT_EQ(loaded->GetCurrentLayer(), loaded->GetAt(1));
  EXPECT_FALSE(loaded->GetCurrentLayer()->IsHidden());
}

TEST_F(LayerManager, AStrayCurrentLayerGivesWayToTheListedLayerOfItsName) {
  const Bytes bytes = StoreManagerWithStrayCurrentLayer([](CArchive& archive, CLayer* stray) {
    archive.WriteObject(stray);  // a later reference to it
  });
  CLayer* element_layer = nullptr;
  EntityPtr<CLayerManager> loaded = NewManager();
  LoadFromBytes(bytes, [&](CArchive& archive) {
    loaded->Serialize(archive);
    // A reference read later in the archive still leads to the stray. It has to be passed on to
    // the listed Roof, or an element would keep a layer that no list holds.
    element_layer = CLayerManager::ResolveLoadedLayer(archive.ReadObject<CLayer>());
  });
  EXPECT_THAT(NamesOf(*loaded), ElementsAre(u"Layer0", u"Roof"));
  EXPECT_EQ(loaded->GetCurrentLayer(), loaded->GetAt(1));
  EXPECT_EQ(element_layer, loaded->GetAt(1));
}

// A failed load frees the stray with everything else it read, before the archive is done; no later layer at its
// address may be taken for it.
TEST_F(LayerManager, AStrayThatAFailedLoadFreesStandsForNothingAfter) {
  const Bytes bytes = StoreManagerWithStrayCurrentLayer([](CArchive&, CLayer*) {});
  EntityPtr<CLayerManager> loaded = NewManager();
  const CLayer* read_stray = nullptr;
  LoadFromBytes(bytes, [&](CArchive& archive) {
    loaded->Serialize(archive);
    // Looks through the objects the archive has created for a layer that the manager does not
    // list, which is the stray. Index 0 of the map stands for the null object, so the search
    // starts at 1.
    for (uint32_t index = 1; index < archive.GetMapCount(); ++index) {
      auto* layer = DynamicDownCast<CLayer>(archive.GetCreatedObject(index));
      if (layer && !loaded->Contains(layer)) read_stray = layer;
    }
    ASSERT_NE(read_stray, nullptr);
    // Before the stray is destroyed it still leads to the listed layer, which shows that the last
    // check tests the effect of destroying it.
    EXPECT_EQ(CLayerManager::ResolveLoadedLayer(const_cast<CLayer*>(read_stray)), loaded->GetAt(1));
    CEntity::Destroy(const_cast<CLayer*>(read_stray));
  });
  // The object is gone and the pointer serves as a mere address. It has to come back unchanged,
  // with no listed layer standing in for it.
  EXPECT_EQ(CLayerManager::ResolveLoadedLayer(const_cast<CLayer*>(read_stray)), read_stray);
}

TEST_F(LayerManagerInModel, PurgingKeepsTheDefaultLayerAndTheLayersInUse) {
  CLayerManager& manager = *model.GetRootComponent()->GetLayerManager();
  CLayer* used = manager.AddLayer(u"Used");
  manager.AddLayer(u"Unused");
  auto* element = new CDrawingElement;
  element->SetLayer(used);
  model.GetRootComponent()->AddElement(element);

  // One element uses "Used" and none uses "Unused", so one layer goes. Layer0 stays without
  // needing an element, and a second purge finds nothing to take.
  EXPECT_EQ(manager.PurgeUnusedLayers(model), 1);
  EXPECT_THAT(NamesOf(manager), ElementsAre(u"Layer0", u"Used"));
  EXPECT_EQ(manager.PurgeUnusedLayers(model), 0);
}

TEST_F(LayerManagerInModel, TheFirstAddedLayerOfAModelTakesTheSecondColour) {
  CLayer* roof = model.GetRootComponent()->GetLayerManager()->AddLayer(u"Roof");
  // The default layer of the root has already taken the first colour of the palette.
  EXPECT_EQ(roof->GetMaterial()->GetColor(), CColor(0, 102, 153, 255));
}

TEST_F(LayerManagerInModel, LookupsFollowRenamesAndTheirUndo) {
  CLayerManager& manager = *model.GetRootComponent()->GetLayerManager();
  CLayer* roof = manager.AddLayer(u"Roof");
  StartOperation();
  ASSERT_TRUE(manager.RenameLayer(roof, u"Top"));
  CommitOperation();
  // The old name must be free as soon as the layer is renamed, and the new one must find it in
  // whatever case.
  EXPECT_TRUE(manager.IsNameUnused(u"roof"));
  EXPECT_EQ(manager.FindLayerByName(u"TOP"), roof);

  Undo();
  EXPECT_EQ(roof->GetName(), quillo_ustring(u"Roof"));
  // Undo gives the layer its old name back, and the lookup by name has to follow: "top" is free
  // again, and "Roof" is taken and would get a number.
  EXPECT_TRUE(manager.IsNameUnused(u"top"));
  EXPECT_EQ(manager.FindLayerByName(u"ROOF"), roof);
  EXPECT_EQ(manager.GetUniqueName(u"Roof"), quillo_ustring(u"Roof0"));
  Redo();
  EXPECT_EQ(manager.FindLayerByName(u"top"), roof);
  // After the redo the first layer is called "Top" again, so a new layer may be named "Roof"
  // without a number.
  EXPECT_EQ(manager.AddLayer(u"Roof")->GetName(), quillo_ustring(u"Roof"));
}

TEST_F(LayerManagerInModel, UndoOfAnAdditionTakesTheLayerOffAgain) {
  CLayerManager& manager = *model.GetRootComponent()->GetLayerManager();
  StartOperation();
  CLayer* roof = manager.AddLayer(u"Roof");
  CommitOperation();
  ASSERT_TRUE(manager.Contains(roof));
  Undo();
  EXPECT_THAT(NamesOf(manager), ElementsAre(u"Layer0"));
  Redo();
  // Redo puts the layer back in its old place, and the whole model has to pass its validity check
  // afterwards.
  EXPECT_THAT(NamesOf(manager), ElementsAre(u"Layer0", u"Roof"));
  EXPECT_TRUE(PassesValidityCheck(model));
}

// Reading a record replaces the manager's layers with recording suspended, so they are freed at once.
TEST_F(LayerManagerInModel, LayersThatAFileReplacesInsideAnOperationLeaveIt) {
  EntityPtr<CLayerManager> source = NewManager();
  source->AddLayer(u"Roof");
  const Bytes bytes = StoreToBytes([&](CArchive& archive) { source->Serialize(archive); });

  StartOperation();
  // Released from its EntityPtr, because from here on undo and redo erase and restore the manager;
  // the test erases it by hand at the end.
  CLayerManager* loaded = NewManager().release();
  EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { loaded->Serialize(archive); }), 0u);
  CommitOperation();

  // Undo takes back the making of the manager. Redo has to bring it back with the layers read from
  // the file, although the ones they replaced were freed during the load.
  Undo();
  EXPECT_TRUE(loaded->IsErased());
  Redo();
  EXPECT_FALSE(loaded->IsErased());
  EXPECT_THAT(NamesOf(*loaded), ElementsAre(u"Layer0", u"Roof"));
  loaded->Erase();
}

TEST_F(LayerManager, ValidityNeedsACurrentLayer) {
  EntityPtr<CLayerManager> manager(new CLayerManager);
  manager->AddLayer(u"Roof");
  // A layer added to a manager without a default layer does not become current by itself, so the
  // check reports a fatal error until one is chosen.
  const CheckOutcome outcome = CheckEntity(manager.get());
  EXPECT_EQ(outcome.result, Validity::kFatal);
  EXPECT_THAT(outcome.report, testing::HasSubstr("The current layer for CLayerManager"));
  manager->SetCurrentLayer(manager->GetAt(0));
  EXPECT_EQ(CheckEntity(manager.get()).result, Validity::kValid);
}

// A load needs a current layer: the record names the default layer for one that has gone, whether taken off the list
// or never set.
TEST_F(LayerManager, ARecordWithoutACurrentLayerNamesTheDefaultLayer) {
  EntityPtr<CLayerManager> removed = NewManager();
  CLayer* former_default = removed->GetDefaultLayer();
  removed->AddLayer(u"Roof");
  removed->AddLayer(u"Wall");
  ASSERT_TRUE(removed->Remove(former_default));
  former_default->Erase();
  // Layer0 was current, and removing it leaves no current layer even though Roof and Wall are
  // still listed.
  ASSERT_EQ(removed->GetCurrentLayer(), nullptr);
  EntityPtr<CLayerManager> unset(new CLayerManager);
  unset->AddLayer(u"Roof");
  unset->AddLayer(u"Wall");
  for (CLayerManager* source : {removed.get(), unset.get()}) {
    EntityPtr<CLayerManager> loaded = Reload([&](CArchive& archive) { source->Serialize(archive); });
    // Both records list Roof and Wall. Roof, the first, comes out as Layer0, and the current layer
    // named by the record is found there.
    EXPECT_THAT(NamesOf(*loaded), ElementsAre(u"Layer0", u"Wall"));
    EXPECT_EQ(loaded->GetCurrentLayer(), loaded->GetAt(0));
    EXPECT_EQ(CheckEntity(loaded.get()).result, Validity::kValid);
  }
}

}  // namespace
