/*
 * Exercises the housekeeping of a model: purging unused items, finding and sharing equal images,
 * letting go of photo textures, and handling location layers and snapshot groups. One fixture
 * binds the model's managers and adds makers for materials, styles and definitions; a second
 * builds on it with the geo reference and the snapshots. A typical test sets up used and unused
 * items, runs one model operation and compares the names that are left, in order. Setup happens
 * outside the recording scopes that the tests open, so a recorded purge is the only step that
 * there is to undo.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/entity/attribute_named.h"
#include "model/entity/drawing_element.h"
#include "model/entity/entity_set.h"
#include "model/entity/undo_codes.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_operation.h"
#include "model/materials/background_image.h"
#include "model/materials/dib.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/materials/watermark.h"
#include "model/scenes/bxm_style.h"
#include "model/scenes/bxm_style_manager.h"
#include "model/scenes/page_list.h"
#include "model/scenes/style.h"
#include "model/scenes/view_page.h"
#include "model/scenes/watermark_list.h"
#include "model/scenes/watermark_manager.h"
#include "quillo/utils/typed_value.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/model/materials/recording_drawing_helper.h"
#include "tests/support/model/definitions.h"
#include "tests/support/model/model_test.h"
#include "tests/support/test_folder.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Copies the names in list order, so ElementsAre checks the order as well as the content. The
// items have to be pointers to something with a GetName.
template <typename Items>
std::vector<std::u16string> NamesOf(const Items& items) {
  std::vector<std::u16string> names;
  for (const auto* item : items) names.emplace_back(quillo_ustring(item->GetName()).View());
  return names;
}

class ModelUpkeep : public ModelTest {
 protected:
  // Has to stay ahead of the definitions and layers, which are initialised from it in the order of
  // declaration.
  CComponent& root = *model.GetRootComponent();
  CDefinitionList& definitions = *root.GetDefinitionList();
  CLayerManager& layers = *root.GetLayerManager();
  CMaterialManager& materials = *model.GetMaterialManager();
  CBxmStyleManager& styles = *model.GetStyleManager();

  // Hands the new material to the manager. The caller gets the pointer to use and compare, and
  // does not delete it.
  CMaterial* AddMaterial(const char* name) {
    auto* material = new CMaterial;
    material->SetName(name);
    materials.AddMaterial(material);
    return material;
  }
  CBxmStyle* AddStyle(const char* name) {
    auto* style = new CBxmStyle;
    style->SetName(name);
    styles.AddStyle(style);
    return style;
  }
  // Without a kind the definition is a plain component, not a group, which the snapshot test
  // relies on.
  CComponentDefinition* Define(const char16_t* name, DefinitionKind kind = {}) {
    return model.CreateComponentDefinition(name, kind);
  }
};

TEST_F(ModelUpkeep, PurgeIsOneUndoOperationThatRecountsMaterialsAndKeepsWhatIsUsed) {
  // The placed instance is what makes this definition used; the next one has none.
  Place(*Define(u"Used"), root);
  Define(u"Unused");
  CLayer* used_layer = layers.AddLayer(u"Used layer");
  layers.AddLayer(u"Unused layer");
  CMaterial* painted = AddMaterial("Painted");
  CMaterial* stale = AddMaterial("Stale");
  auto* element = new CDrawingElement;
  // The element is the only user of this layer and this material, so both must outlast the purge
  // through it.
  element->SetLayer(used_layer);
  element->SetMaterial(painted);
  root.AddElement(element);
  AddStyle("Spare");
  // Counts that disagree with the model: only a recount keeps the painted material and drops the other.
  materials.ResetUseCounts();
  // Painted now stands at 0 with one user and Stale at 1 with none, so a purge that went by these
  // counts would drop the wrong one.
  stale->AddUse(false);
  ASSERT_TRUE(model.HasUnusedItems());

  {
    // Recording covers the purge alone; the check after the undo, that no history is left, depends
    // on it.
    const ScopedUndoRecording recording(true);
    model.Purge(/*as_undo_operation=*/true);
  }
  const CUndoOperation* purge = model.GetUndoManager()->GetTopUndoOperation();
  ASSERT_NE(purge, nullptr);
  EXPECT_EQ(purge->GetCode(), OperationCode::kPurge);
  EXPECT_EQ(purge->GetName(), "Purge");
  EXPECT_THAT(NamesOf(definitions.GetDefinitions()), ElementsAre(u"Used"));
  EXPECT_THAT(NamesOf(layers), ElementsAre(u"Layer0", u"Used layer"));
  EXPECT_THAT(NamesOf(materials.GetMaterials()), ElementsAre(u"Painted"));
  // The style named Style was not added here but came with the model, like Layer0. The purge keeps
  // both and takes Spare.
  EXPECT_THAT(NamesOf(styles.GetStyles()), ElementsAre(u"Style"));
  EXPECT_EQ(element->GetMaterial(), painted);
  EXPECT_FALSE(model.HasUnusedItems());
  EXPECT_TRUE(PassesValidityCheck(model));

  // A single undo brings back items of all four kinds, each at its former place in its list.
  Undo();
  EXPECT_FALSE(model.GetUndoManager()->HasUndo());
  EXPECT_THAT(NamesOf(definitions.GetDefinitions()), ElementsAre(u"Used", u"Unused"));
  EXPECT_THAT(NamesOf(layers), ElementsAre(u"Layer0", u"Used layer", u"Unused layer"));
  EXPECT_THAT(NamesOf(materials.GetMaterials()), ElementsAre(u"Painted", u"Stale"));
  EXPECT_THAT(NamesOf(styles.GetStyles()), ElementsAre(u"Style", u"Spare"));
}

TEST_F(ModelUpkeep, APurgeWhileAnotherModelIsCurrentIsStepOfItsOwnHistory) {
  Define(u"Unused");
  layers.AddLayer(u"Unused layer");
  const ModelPtr other = NewModel();
  {
    // With the other model current, a purge that recorded into the current model's history instead
    // of its own would show up there.
    const CurrentModelGuard elsewhere(other.get());
    const ScopedUndoRecording recording(true);
    model.Purge(/*as_undo_operation=*/true);
  }
  EXPECT_FALSE(other->GetUndoManager()->HasUndo());
  const CUndoOperation* purge = model.GetUndoManager()->GetTopUndoOperation();
  ASSERT_NE(purge, nullptr);
  EXPECT_EQ(purge->GetCode(), OperationCode::kPurge);
  Undo();
  EXPECT_THAT(NamesOf(definitions.GetDefinitions()), ElementsAre(u"Unused"));
  EXPECT_THAT(NamesOf(layers), ElementsAre(u"Layer0", u"Unused layer"));
}

TEST_F(ModelUpkeep, TextureResourcesReachTheModelsPhotoAndEveryScenesPhoto) {
  RecordingDrawingHelper helper;
  // Makes a photo whose image is already prepared for drawing, so that there are textures to let
  // go of. The first call's texture is expected as number 1 and the second's as number 2, which
  // the delete calls checked at the end name.
  const auto photo_on_tiles = [&] {
    auto* dib = new CDib;
    dib->SetImageRep(fixtures::Plain(8, 4, CColor(20, 200, 40, 255)));
    auto* photo = new CBackgroundImage;
    photo->SetImage(u"photo.png", dib, static_cast<int32_t>(ImageStorageMode::kKeepFull));
    EXPECT_TRUE(photo->PrepareGLImage(&helper));
    return photo;
  };
  CBackgroundImage* model_photo = photo_on_tiles();
  model.SetBackgroundImage(model_photo);
  CBackgroundImage* scene_photo = photo_on_tiles();
  auto* scene = new CViewPage(u"Photo", u"", 0);
  // This photo hangs on the scene alone, so the update has to go through the page list to reach
  // it.
  scene->SetBackgroundImage(scene_photo);
  model.GetPageList()->InsertPage(scene);

  model.UpdateTextureResources(&helper);
  EXPECT_FALSE(model_photo->GetGLImage().HasTextures());
  EXPECT_FALSE(scene_photo->GetGLImage().HasTextures());
  // A superset, since the helper has also recorded the calls made while the photos were prepared.
  // The order of the two deletions is left open.
  EXPECT_THAT(helper.calls, testing::IsSupersetOf({"delete 1", "delete 2"}));
}

TEST_F(ModelUpkeep, PurgeWithoutTheFlagLeavesNoHistory) {
  Define(u"Unused");
  // The definition goes just as it does with the flag; the difference lies in the history alone.
  model.Purge(/*as_undo_operation=*/false);
  EXPECT_THAT(definitions.GetDefinitions(), IsEmpty());
  EXPECT_FALSE(model.GetUndoManager()->HasUndo());
}

TEST_F(ModelUpkeep, UnusedItemsAreDefinitionsMaterialsAndStylesButNeverLayers) {
  EXPECT_FALSE(model.HasUnusedItems());
  layers.AddLayer(u"Spare layer");
  EXPECT_FALSE(model.HasUnusedItems());

  Define(u"Spare");
  EXPECT_TRUE(model.HasUnusedItems());
  // Clears the last spare item, so that the next true can come only from the kind that is added
  // after it. The purges below do the same.
  model.Purge(false);
  AddMaterial("Spare");
  EXPECT_TRUE(model.HasUnusedItems());
  model.Purge(false);
  AddStyle("Spare");
  EXPECT_TRUE(model.HasUnusedItems());
  model.Purge(false);
  EXPECT_FALSE(model.HasUnusedItems());
  // The spare layer was purged along the way.
  EXPECT_THAT(NamesOf(layers), ElementsAre(u"Layer0"));
}

TEST_F(ModelUpkeep, AnImageLoadedForSharingIsTheEqualOneThatAStylesWatermarkHolds) {
  const std::vector<uint8_t> png =
      fixtures::Encode(*fixtures::Plain(2, 2, fixtures::CColor(1, 2, 3, 255)), fixtures::ImageType::kPng);
  WriteTestFile("mark.png", std::string(png.begin(), png.end()));
  // Loaded without sharing, so this is an image of its own; the reference keeps it alive for the
  // pointer comparisons.
  const utils::RefPtr<CDib> held = model.LoadDib("mark.png", /*share=*/false);
  ASSERT_NE(held, nullptr);
  auto* watermark = new CWatermark(u"Mark");
  watermark->SetDib(held.get());
  // The null entry comes before the watermark, so the search has to step over it instead of
  // stopping or failing there.
  AddStyle("Marked")->GetStyle().SetItem(style_item::kWatermarks,
                                         quillo::XmlVariant(new CWatermarkList({nullptr, watermark})));
  // Sharing yields the very object that the watermark holds, not just an equal one. The same file
  // loaded without sharing gives a separate object.
  EXPECT_EQ(model.LoadDib("mark.png", /*share=*/true), held);
  EXPECT_NE(model.LoadDib("mark.png", /*share=*/false), held);
}

TEST_F(ModelUpkeep, FindingAHeldImageChangesNothingAndLeavesTheActiveStyleOut) {
  const std::vector<uint8_t> png =
      fixtures::Encode(*fixtures::Plain(2, 2, fixtures::CColor(4, 5, 6, 255)), fixtures::ImageType::kPng);
  WriteTestFile("mark.png", std::string(png.begin(), png.end()));
  const utils::RefPtr<CDib> held = model.LoadDib("mark.png", /*share=*/false);
  ASSERT_NE(held, nullptr);
  // A watermark of the model whose image has no bytes.
  auto* blank = new CWatermark(u"Blank");
  // Held here as well, so that the comparison after the search does not depend on the watermark
  // having kept it.
  const utils::RefPtr<CDib> no_bytes(new CDib);
  blank->SetDib(no_bytes.get());
  model.GetWatermarkManager()->Add(blank);
  // Only the working copy of the selected style holds the image.
  styles.SelectStyle(AddStyle("Plain"), /*apply=*/false);
  // An object apart from the listed style, so the item set below is seen by no style in the list.
  CBxmStyle* active = styles.GetActiveStyle();
  ASSERT_NE(active, nullptr);
  auto* marked = new CWatermark(u"Mark");
  marked->SetDib(held.get());
  active->GetStyle().SetItem(style_item::kWatermarks, quillo::XmlVariant(new CWatermarkList({marked})));
  // Secures the premise: the image really is held, so that finding nothing below is due to where
  // it is held.
  ASSERT_EQ(marked->GetDib(), held.get());

  // Although an equal image exists in the active style, the load yields a new one, and the direct
  // search finds none either. Neither touches the blank watermark.
  EXPECT_NE(model.LoadDib("mark.png", /*share=*/true), held);
  EXPECT_EQ(model.FindSharedDib(*held), nullptr);
  EXPECT_EQ(blank->GetDib(), no_bytes.get());
  // Sharing after a load is what lets it go.
  model.ShareEqualImages();
  EXPECT_EQ(blank->GetDib(), nullptr);
}

// Adds what the location tests need to the managers of the base fixture: a geo reference on the
// root component and marked groups.
class ModelLocation : public ModelUpkeep {
 protected:
  // Creates the dictionary on first use and returns the same one from then on, so a test can set a
  // key repeatedly and each value replaces the one before.
  CAttributeNamed& GeoReference() {
    if (CAttributeNamed* dictionary = model.GetGeoReferenceDictionary()) return *dictionary;
    auto* dictionary = new CAttributeNamed(u"GeoReference");
    root.AddAttribute(dictionary);
    return *dictionary;
  }
  /// A group marked as a snapshot of the site (or explicitly not), placed in the component.
  CComponentInstance* Snapshot(CComponent& component, const CTypedValue& mark) {
    CComponentInstance* group = Place(*Define(u"Group", DefinitionKind::kGroup), component);
    auto* source = new CAttributeNamed(u"Source");
    // The mark sits on the instance, not on its definition, and its type matters: the boolean true
    // makes a snapshot, while the text "true" does not.
    source->SetValue(u"Location Snapshot", mark);
    group->AddAttribute(source);
    return group;
  }
};

TEST_F(ModelLocation, ALocationIsManualWithoutDictionaryOrWhenItsSourceSaysSoInAnyCase) {
  EXPECT_TRUE(model.IsLocationManual());
  struct Case {
    CTypedValue source;
    bool manual;
  };
  // The cases share one dictionary and overwrite its source in turn. An empty or numeric source is
  // not manual, although a missing dictionary is.
  for (const Case& expected :
       {Case{CTypedValue(u"Manual"), true}, Case{CTypedValue(u"mANUAL"), true}, Case{CTypedValue(u"Terravue"), false},
        Case{CTypedValue(), false}, Case{CTypedValue(1), false}}) {
    GeoReference().SetValue(u"LocationSource", expected.source);
    EXPECT_EQ(model.IsLocationManual(), expected.manual)
        << "source of type " << static_cast<int>(expected.source.GetType());
  }
}

TEST_F(ModelLocation, TheLocationLayersAreTheTerrainThenTheSnapshotWhenPresent) {
  EXPECT_THAT(model.GetLocationLayers(), IsEmpty());
  // Added before the terrain layer, yet expected after it, so the result has a fixed order and
  // does not follow the layer list. The layer named just Location matches neither name.
  CLayer* snapshot = layers.AddLayer(u"Location Snapshot");
  layers.AddLayer(u"Location");
  EXPECT_THAT(model.GetLocationLayers(), ElementsAre(snapshot));
  CLayer* terrain = layers.AddLayer(u"Location Terrain");
  EXPECT_THAT(model.GetLocationLayers(), ElementsAre(terrain, snapshot));
}

TEST_F(ModelLocation, LockingReachesEverySnapshotGroupAndNoOtherElement) {
  CComponentInstance* top = Snapshot(root, CTypedValue(true));
  CComponentInstance* refused = Snapshot(root, CTypedValue(false));
  CComponentInstance* worded = Snapshot(root, CTypedValue(u"true"));
  CComponentDefinition* holder = Define(u"Holder");
  CComponentInstance* placed = Place(*holder, root);
  // A second instance of the holder must not make the nested group count twice: the expected total
  // of 2 is the top group and the nested one.
  Place(*holder, root);
  // Lies inside the holder's definition and not directly in the root, so collecting has to look
  // into definitions too.
  CComponentInstance* nested = Snapshot(*holder, CTypedValue(true));
  // A component instance marked like a snapshot is not a group, and is not one.
  CComponentInstance* component = Place(*Define(u"Component"), root);
  auto* source = new CAttributeNamed(u"Source");
  source->SetValue(u"Location Snapshot", CTypedValue(true));
  component->AddAttribute(source);

  CEntitySet collected;
  model.CollectLocationSnapshots(collected);
  EXPECT_EQ(collected.GetCount(), 2);
  EXPECT_TRUE(collected.Contains(top));
  EXPECT_TRUE(collected.Contains(nested));

  model.LockLocationSnapshots(true);
  EXPECT_TRUE(top->IsLocked());
  EXPECT_TRUE(nested->IsLocked());
  // Covers a mark of false, a mark that is text, the instance that contains a snapshot, and a
  // marked instance that is no group. None of them may be locked.
  for (const CComponentInstance* other : {refused, worded, placed, component}) EXPECT_FALSE(other->IsLocked());
  model.LockLocationSnapshots(false);
  EXPECT_FALSE(top->IsLocked());
  EXPECT_FALSE(nested->IsLocked());
}

}  // namespace
