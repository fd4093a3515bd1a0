/*
 * Exercises the list of materials: unique names and lookups, the current material, purging and
 * removal, records of several schemas, and the factories that wrap bitmaps in materials. Tests
 * start from an empty manager, fill it with named materials and look at the results through
 * lookups, counts and recorded notifications. Record tests write bytes, sometimes by hand, and
 * read them back while a chosen schema is active. Ownership matters throughout: listed materials
 * go with the manager, while a removed or never listed one has to be erased or held by the test.
 */
#include "model/materials/material_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/entity/erasure_signal.h"
#include "model/materials/dib.h"
#include "model/materials/face_texture_coords.h"
#include "model/materials/material.h"
#include "model/materials/material_factories.h"
#include "model/materials/texture.h"
#include "model/scenes/rendering_options.h"
#include "quillo/mfc/archive.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/model/materials/recording_drawing_helper.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/cpu_time.h"
#include "tests/support/model/model_test.h"

namespace {

using namespace fixtures;
using Recorder = NotificationRecorder<MaterialNotification>;
using testing::ElementsAre;

// Gives a test its own manager, with undo recording switched off around the manager's whole life.
class MaterialManager : public testing::Test {
 protected:
  // The body runs before the members are destroyed, so the manager is erased while the recording
  // scope still holds.
  ~MaterialManager() override { manager->Erase(); }

  // The manager takes the material; the returned pointer is for looking at it. The name is used as
  // given, even when another material already has it.
  CMaterial* Add(const char* name, bool internal = false) {
    auto* material = new CMaterial;
    material->SetName(name);
    material->SetInternal(internal);
    manager->AddMaterial(material);
    return material;
  }

  // Members are initialised in this order, so the scope must stay above the manager to cover its
  // creation.
  ScopedUndoRecording recording_{false};
  CMaterialManager* manager = new CMaterialManager;
};

// Reduces the recorded notifications to their kinds, in the order posted, so that a test can
// compare the whole sequence.
std::vector<MaterialEvent> Kinds(const Recorder& recorder) {
  std::vector<MaterialEvent> kinds;
  for (const MaterialNotification& posted : recorder.posted) kinds.push_back(posted.kind);
  return kinds;
}

TEST_F(MaterialManager, UniqueNamesDropTrailingDigitsAndAlwaysTakeANumber) {
  Add("Brick1");
  struct Case {
    const char* base;
    const char* unique;
  };
  // "brick7" loses its digit, finds number 1 taken by "Brick1" despite the case, and becomes
  // "brick2" in its own spelling. "Stone" gets a number although the bare name is free.
  for (const Case& c :
       {Case{"Brick", "Brick2"}, Case{"brick7", "brick2"}, Case{"Stone", "Stone1"}, Case{"", "1"}, Case{"*", "*1"}}) {
    EXPECT_EQ(manager->MakeUniqueName(c.base), c.unique) << c.base;
  }
  // The current material counts even when it is not listed.
  CMaterial* loose = new CMaterial;
  loose->SetName("Stone1");
  // The material is made current without being added, so a search of the list alone would offer
  // "Stone1" again.
  manager->SetCurrentMaterial(loose, nullptr);
  EXPECT_EQ(manager->MakeUniqueName("Stone"), "Stone2");
  manager->DropCurrentMaterial();
}

TEST_F(MaterialManager, NamesAreFoundIgnoringCaseButNeverEmpty) {
  CMaterial* glass = Add("Glass");
  EXPECT_EQ(manager->FindByName("GLASS"), glass);
  EXPECT_EQ(manager->FindByName(""), nullptr);
  EXPECT_EQ(manager->FindByDescription(CEntity::Describe(glass)), glass);
  EXPECT_EQ(manager->FindByDescription(""), nullptr);
}

TEST_F(MaterialManager, NamesFollowRenamesRemovalsCopiesAndSwaps) {
  CMaterial* first = Add("Brick1");
  CMaterial* second = Add("Brick2");
  Add("Brick3");
  EXPECT_EQ(manager->MakeUniqueName("Brick"), "Brick4");
  manager->RemoveMaterial(second);
  EXPECT_EQ(manager->FindByName("brick2"), nullptr);
  // The lowest free number is taken, so the gap left by the removed material is filled before 4 is
  // used.
  EXPECT_EQ(manager->MakeUniqueName("Brick"), "Brick2");
  // Removal leaves the material alive, and the same object can be listed again under its old name.
  manager->AddMaterial(second);
  EXPECT_EQ(manager->MakeUniqueName("Brick"), "Brick4");

  first->SetName("Stone");
  EXPECT_EQ(manager->FindByName("Brick1"), nullptr);
  EXPECT_EQ(manager->FindByName("STONE"), first);
  // The rename gave number 1 back, though 2 and 3 are still in use.
  EXPECT_EQ(manager->MakeUniqueName("brick"), "brick1");

  const EntityPtr<CMaterial> source(new CMaterial);
  source->SetName("Slate");
  // Copying brings the name along without a call to SetName by the test, so the lookup has to
  // follow this path too.
  first->CopyFrom(*source);
  EXPECT_EQ(manager->FindByName("Stone"), nullptr);
  EXPECT_EQ(manager->FindByName("slate"), first);

  // Undo swaps a listed material with its former state; the former state itself is not listed.
  const std::unique_ptr<CEntity> former = second->Clone();
  // The clone gets another name so that the swap below visibly changes the name of the listed
  // material.
  static_cast<CMaterial&>(*former).SetName("Marble");
  EXPECT_EQ(manager->FindByName("Marble"), nullptr);
  second->Swap(*former);
  EXPECT_EQ(manager->FindByName("marble"), second);
  EXPECT_EQ(manager->FindByName("Brick2"), nullptr);
  // After the swap the former state is still outside the list, so naming it must not make "Brick2"
  // findable again.
  static_cast<CMaterial&>(*former).SetName("Brick2");
  EXPECT_EQ(manager->FindByName("Brick2"), nullptr);

  // A name held twice is found in list order, and stays found while either holds it.
  CMaterial* twin_a = Add("Twin");
  CMaterial* twin_b = Add("TWIN");
  EXPECT_EQ(manager->FindByName("twin"), twin_a);
  // Renaming the first holder must drop just its own claim on the name; the second then becomes
  // the one found.
  twin_a->SetName("Single");
  EXPECT_EQ(manager->FindByName("twin"), twin_b);
  manager->RemoveAll();
  EXPECT_EQ(manager->FindByName("twin"), nullptr);
  // Numbering starts over after the list is emptied, with no memory of the names used before.
  EXPECT_EQ(manager->MakeUniqueName("Brick"), "Brick1");
}

TEST_F(MaterialManager, ANullUnitEndsTheComparisonOfNames) {
  CMaterial* cut = Add("Glass");
  // The explicit length of 5 + 1 + 4 = 10 keeps the null and the text behind it in the name;
  // without it the view would end at the null.
  cut->SetName(quillo_ustring(std::u16string_view(u"Glass\0Blue", 10)));
  EXPECT_EQ(manager->FindByName("GLASS"), cut);
  EXPECT_EQ(manager->MakeUniqueName("Glass"), "Glass1");
  manager->RemoveMaterial(cut);
  // Removal has to cut the name at the null just as the lookup does, or an entry for the removed
  // material would stay behind.
  EXPECT_EQ(manager->FindByName("Glass"), nullptr);
  // Once removed, the material no longer goes with the manager, so the test erases it.
  cut->Erase();
}

TEST_F(MaterialManager, AColourMaterialIsMadeOnceAndNeverATexturedOne) {
  const CColor red(255, 0, 0, 255);
  CMaterial* textured = Add("textured");
  // The textured material has the very colour asked for below, so colour alone would wrongly match
  // it.
  textured->SetColor(red);
  auto* dib = new CDib;
  dib->SetImageRep(Plain(2, 2, red));
  textured->SetTexture(new CTexture("red.jpg", dib, 1, 1));
  CMaterial* first = manager->GetOrCreateColorMaterial(red);
  EXPECT_NE(first, textured);
  // The new material is named from the base "*", numbered like any other unique name.
  EXPECT_EQ(first->GetName(), "*1");
  EXPECT_EQ(manager->GetOrCreateColorMaterial(red), first);
  EXPECT_EQ(manager->GetCount(), 2);
}

TEST_F(MaterialManager, InternalMaterialsAreLeftOutOfTheVisibleCountAndWalk) {
  Add("a");
  Add("layer colour", /*internal=*/true);
  Add("b");
  EXPECT_EQ(manager->GetCount(true), 3);
  EXPECT_EQ(manager->GetCount(false), 2);
  std::vector<quillo_ustring> walked;
  const std::unique_ptr<IEntityIterator> iterator = manager->NewIterator();
  // Next fills in the entity and returns false at the end, which stops the loop.
  for (CEntity* entity = nullptr; iterator->Next(entity);) walked.push_back(static_cast<CMaterial*>(entity)->GetName());
  EXPECT_THAT(walked, ElementsAre("a", "b"));
}

TEST_F(MaterialManager, ACopyIsMadeOnlyForAnUnlistedMaterialAndNamedApartFromTheListedOnes) {
  CMaterial* stone = Add("Stone");
  stone->SetColor(CColor(10, 20, 30, 255));
  // Builds a material that the manager does not list; the returned pointer holds it for the length
  // of the test.
  const auto outsider = [](const char* name, CColor color) {
    EntityPtr<CMaterial> material(new CMaterial);
    material->SetName(name);
    material->SetColor(color);
    return material;
  };
  const EntityPtr<CMaterial> twin = outsider("Stone", CColor(10, 20, 30, 255));
  const EntityPtr<CMaterial> grey = outsider("Stone", CColor(90, 90, 90, 255));
  const EntityPtr<CMaterial> fresh = outsider("Brick", CColor(90, 90, 90, 255));

  EXPECT_EQ(manager->AddMaterialCopy(nullptr, true), nullptr);
  // A listed material is returned as it is, even when reuse is not asked for.
  EXPECT_EQ(manager->AddMaterialCopy(stone, false), stone);
  // Name and colour both match the listed material, so reuse returns that one and the count stays
  // at 1.
  EXPECT_EQ(manager->AddMaterialCopy(twin.get(), /*reuse=*/true), stone);
  EXPECT_EQ(manager->GetCount(), 1);

  struct Case {
    CMaterial* material;
    bool reuse;
    const char* name;
  };
  // The order of the cases matters, as each copy stays listed. The twin becomes "Stone1" because
  // reuse is off. The grey one may reuse but differs in colour, so it is copied, and with 1 taken
  // it becomes "Stone2". "Brick" is free and stays without a number.
  for (const Case& expected :
       {Case{twin.get(), false, "Stone1"}, Case{grey.get(), true, "Stone2"}, Case{fresh.get(), false, "Brick"}}) {
    CMaterial* copy = manager->AddMaterialCopy(expected.material, expected.reuse);
    ASSERT_NE(copy, expected.material);
    EXPECT_TRUE(manager->Contains(copy));
    EXPECT_EQ(copy->GetName(), expected.name);
    EXPECT_EQ(copy->GetColor(), expected.material->GetColor());
  }
  EXPECT_EQ(manager->GetCount(), 4);
}

TEST_F(MaterialManager, AskingForTheCurrentMaterialWithAddingListsAnUnlistedOne) {
  CMaterial* stone = Add("Stone");
  auto* picked = new CMaterial;
  picked->SetName("Stone");
  manager->SetCurrentMaterial(picked, nullptr);
  // Without adding, the unlisted material is returned as it is and the list does not change.
  EXPECT_EQ(manager->GetCurrentMaterial(false), picked);
  EXPECT_EQ(manager->GetCount(), 1);
  // An equivalent listed material stands in for the picked one, which goes.
  const Recorder recorder(kMaterialNotification);
  EXPECT_EQ(manager->GetCurrentMaterial(true), stone);
  // Replacing the picked material posts one change of the current material and no addition, since
  // nothing new is listed.
  EXPECT_THAT(Kinds(recorder), ElementsAre(MaterialEvent::kCurrentSet));
  EXPECT_EQ(manager->GetCount(), 1);
  EXPECT_EQ(manager->GetCurrentMaterial(true), stone);

  auto* tinted = new CMaterial;
  tinted->SetName("Tint");
  tinted->SetColor(CColor(1, 2, 3, 255));
  manager->SetCurrentMaterial(tinted, nullptr);
  CMaterial* listed = manager->GetCurrentMaterial(true);
  // No listed material matches the tint, so a copy is listed and returned. The picked pointer
  // serves just for comparison from here on.
  EXPECT_NE(listed, tinted);
  EXPECT_TRUE(manager->Contains(listed));
  EXPECT_EQ(listed->GetName(), "Tint");
  EXPECT_EQ(manager->GetCount(), 2);
  manager->DropCurrentMaterial();
}

TEST_F(MaterialManager, ATextureIsFoundByItsFileNameInAnyCase) {
  Add("plain");
  CMaterial* textured = Add("textured");
  auto* dib = new CDib;
  dib->SetImageRep(Plain(2, 2, CColor(255, 0, 0, 255)));
  textured->SetTexture(new CTexture("Red.jpg", dib, 1, 1));
  textured->SetMaterialType(MaterialType::kTexture);
  EXPECT_EQ(manager->FindByTextureFileName("RED.JPG"), textured);
  EXPECT_EQ(manager->FindByTextureFileName("blue.jpg"), nullptr);
  EXPECT_EQ(manager->FindByTextureFileName(""), nullptr);
  EXPECT_EQ(manager->FindByDib(dib, false), textured);
  // The plain material has no bitmap, and a null argument must not match it.
  EXPECT_EQ(manager->FindByDib(nullptr, false), nullptr);
}

TEST_F(MaterialManager, PurgingKeepsTheCurrentAndTheUsedMaterials) {
  CMaterial* used = Add("used");
  used->AddUse(false);
  CMaterial* current = Add("current");
  Add("unused");
  // This material has no uses, so being current is all that protects it from the purge.
  manager->SetCurrentMaterial(current, nullptr);
  EXPECT_TRUE(manager->HasUnusedMaterials());
  const Recorder recorder(kMaterialNotification);
  manager->PurgeUnused();
  EXPECT_THAT(Kinds(recorder), ElementsAre(MaterialEvent::kRemoved));
  EXPECT_EQ(manager->GetCount(), 2);
  EXPECT_FALSE(manager->HasUnusedMaterials());
  // The current material survives the purge but does not count as used, so two are left and one is
  // counted.
  EXPECT_EQ(manager->CountUsedMaterials(), 1);
}

TEST_F(MaterialManager, RemovingTheCurrentMaterialFirstClearsIt) {
  CMaterial* material = Add("m");
  manager->SetCurrentMaterial(material, nullptr);
  const Recorder recorder(kMaterialNotification);
  EXPECT_TRUE(manager->Remove(material));
  // Observers hear that there is no current material before they hear of the removal, so they do
  // not see a removed material as current. The assertion also guards the two indexed reads below.
  ASSERT_THAT(Kinds(recorder), ElementsAre(MaterialEvent::kCurrentSet, MaterialEvent::kRemoved));
  EXPECT_EQ(recorder.posted[0].material, nullptr);
  EXPECT_EQ(recorder.posted[1].material, material);
  EXPECT_EQ(material->GetParent(), nullptr);
  // A second removal finds nothing to remove and reports false instead of failing.
  EXPECT_FALSE(manager->Remove(material));
  material->Erase();
}

TEST_F(MaterialManager, ACopyReusesAnEquivalentOrTakesAFreeName) {
  CMaterial* listed = Add("Wood");
  const EntityPtr<CMaterial> same(new CMaterial);
  // Case and trailing digits do not make a material different: "wood3" counts as equivalent to
  // "Wood" when the rest agrees.
  same->SetName("wood3");
  EXPECT_EQ(manager->AddCopyOf(*same), listed);
  const EntityPtr<CMaterial> other(new CMaterial);
  other->SetName("Wood");
  other->SetColor(CColor(5, 5, 5, 255));
  CMaterial* copy = manager->AddCopyOf(*other);
  EXPECT_NE(copy, listed);
  // The colour differs, so a copy is needed, and as "Wood" is taken it gets the first free number.
  EXPECT_EQ(copy->GetName(), "Wood1");
  EXPECT_EQ(copy->GetParent(), manager);
}

TEST_F(MaterialManager, TheCurrentPlacementIsKeptWithoutItsCorrespondences) {
  CTexturePlacement placement;
  placement.SetTransform(geometry::CMatrix3d::Scaling(2, 3), true);
  placement.correspondences.push_back({CPoint2d(0, 0), CPoint2d(1, 1)});
  manager->SetCurrentMaterial(Add("m"), &placement);
  ASSERT_NE(manager->GetCurrentPlacement(), nullptr);
  // Equality holds although the source still has a correspondence and the kept placement has none,
  // so the comparison does not cover them.
  EXPECT_TRUE(manager->GetCurrentPlacement()->IsEqual(placement));
  EXPECT_TRUE(manager->GetCurrentPlacement()->correspondences.empty());
}

TEST_F(MaterialManager, TheRecordListsTheMaterialsAndTheCurrentOneByReference) {
  Add("a");
  CMaterial* b = Add("b");
  manager->SetCurrentMaterial(b, nullptr);
  const Bytes record = StoreToBytes([&](CArchive& archive) { manager->Serialize(archive); });
  // The same bytes are read under both schemas, which must give the same materials and current
  // one.
  for (const int32_t schema : {4, 2}) {
    CMaterialManager* read = new CMaterialManager;
    {
      // The schema applies until the end of this block, so the checks and the erasure run without
      // it.
      const ReadingSchema reading(CMaterialManager::kClass, schema);
      EXPECT_EQ(LoadFromBytes(record, [&](CArchive& archive) { read->Serialize(archive); }), 0U);
    }
    ASSERT_EQ(read->GetCount(), 2);
    EXPECT_EQ(read->GetMaterialAt(1)->GetName(), "b");
    // The current material must be the listed object itself, not a second material made from the
    // record.
    EXPECT_EQ(read->GetCurrentMaterial(), read->GetMaterialAt(1));
    EXPECT_EQ(read->GetMaterialAt(0)->GetParent(), read);
    read->Erase();
  }
}

TEST_F(MaterialManager, ASchema0RecordHoldsNeitherTheEntityNorTheCurrentMaterial) {
  // The whole record is a material count of zero.
  const Bytes record = StoreToBytes([](CArchive& archive) { archive << int32_t{0}; });
  const ReadingSchema reading(CMaterialManager::kClass, 0);
  EXPECT_EQ(LoadFromBytes(record, [&](CArchive& archive) { manager->Serialize(archive); }), 0U);
  EXPECT_TRUE(manager->IsEmpty());
}

TEST_F(MaterialManager, AnUnlistedCurrentMaterialIsErasedOnlyWhenTheRecordMadeIt) {
  CMaterial* stray = new CMaterial;
  stray->SetName("stray");
  // The material comes first in the stream, as a face's would, and the record's current material refers back to it;
  // without the earlier reference, the record makes it.
  for (const bool read_before : {true, false}) {
    const Bytes record = StoreToBytes([&](CArchive& archive) {
      // An object written a second time becomes a reference to the first, so this line decides
      // whether the record below creates the material or just points to it.
      if (read_before) archive.WriteObject(stray);
      // The record is laid out by hand: no entity attributes, no listed materials, then a current
      // material that is missing from the list.
      archive.WriteObject(nullptr);
      archive.WriteCount(0);
      archive.WriteObject(stray);
    });
    CMaterialManager* read = new CMaterialManager;
    WatchedPtr<CMaterial> held;
    {
      const ReadingSchema reading(CMaterialManager::kClass, 2);
      EXPECT_EQ(LoadFromBytes(record,
                              [&](CArchive& archive) {
                                // The reads must follow the order of the writes, with the material
                                // taken before the record that refers to it.
                                if (read_before) held = archive.ReadObject<CMaterial>();
                                read->Serialize(archive);
                              }),
                0U);
    }
    // In both cases an unlisted material is not accepted as current.
    EXPECT_EQ(read->GetCurrentMaterial(), nullptr);
    if (read_before) {
      ASSERT_NE(held.get(), nullptr);
      EXPECT_EQ(held->GetName(), "stray");
      // The material existed before the record was read, so the manager left it alone and the test
      // has to erase it.
      held->Erase();
    }
    read->Erase();
  }
  stray->Erase();
}

TEST_F(MaterialManager, UseCountsReturnTo0AtOnceHoweverLargeAFileMadeThem) {
  // A record of schema 3 holds its use count: no entity attributes, the name, no texture, the count.
  const Bytes record = StoreToBytes([](CArchive& archive) {
    archive.WriteObject(nullptr);
    archive << quillo_ustring("worn") << false << int32_t{2'000'000'000};
  });
  auto* material = new CMaterial;
  {
    const ReadingSchema reading(CMaterial::kClass, 3);
    ASSERT_EQ(LoadFromBytes(record, [&](CArchive& archive) { material->Serialize(archive); }), 0U);
  }
  // Confirms that the huge count really arrived; otherwise the timing below would prove nothing.
  ASSERT_EQ(material->GetUseCount(), 2'000'000'000);
  manager->AddMaterial(material);
  // Counting down from two billion one step at a time would not fit in this limit, so the count
  // has to be set directly. CPU time is measured so that a busy machine does not fail the test.
  EXPECT_LT(CpuSecondsOf([&] { manager->ResetUseCounts(); }), 0.5);
  EXPECT_EQ(material->GetUseCount(), 0);
}

TEST_F(MaterialManager, TextureMaterialNamesCountBehindAHash) {
  Add("photo");
  Add("photo#1");
  Add("tile#x");
  struct Case {
    const char* name;
    const char* unique;
  };
  // Unlike MakeUniqueName, this keeps a free name as it is. "photo#1" loses its number and goes on
  // to 2, while the "#x" of "tile#x" is not a number and stays part of the name.
  for (const Case& c :
       {Case{"free", "free"}, Case{"photo", "photo#2"}, Case{"photo#1", "photo#2"}, Case{"tile#x", "tile#x#1"}}) {
    EXPECT_EQ(MakeUniqueTextureMaterialName(*manager, c.name), c.unique) << c.name;
  }
}

TEST_F(MaterialManager, AMaterialAroundABitmapIsNamedForItsFileAndSizedByItsShape) {
  const uint8_t clear_pixel[] = {0, 0, 0, 0};
  auto* dib = new CDib;
  ASSERT_TRUE(dib->CreateFromPixels(1, 1, 32, clear_pixel, 200.0));
  // Resampling makes the bitmap 200 by 100, so with no size given the texture is expected to be
  // 200 / 100 = 2 wide and 1 high.
  dib->Resample(200, 100, true);
  CMaterial* material = CreateMaterialWithTexture(manager, dib, 0, 0, "/photos/lake");
  ASSERT_NE(material, nullptr);
  // The name is the last part of the path, while the texture keeps the full path and gains the
  // extension that was missing.
  EXPECT_EQ(material->GetName(), "lake");
  EXPECT_EQ(material->GetParent(), manager);
  EXPECT_DOUBLE_EQ(material->GetTexture()->GetXScale(), 2.0);
  EXPECT_DOUBLE_EQ(material->GetTexture()->GetYScale(), 1.0);
  EXPECT_EQ(material->GetTexture()->GetFileName(), "/photos/lake.png");
  // The pixel's own alpha of 0 turns transparency on, but the material's transparency value stays
  // at 0.
  EXPECT_TRUE(material->GetUseTransparency());
  EXPECT_DOUBLE_EQ(material->GetTransparency(), 0.0);
  EXPECT_EQ(CreateMaterialWithTexture(manager, nullptr, 1, 1, "x.png"), nullptr);
  // Bytes that tell no size give no proportions to size the texture by.
  const uint8_t unreadable[] = {1, 2, 3, 4};
  // The test keeps ownership because the call fails; a factory that deleted the bitmap on failure
  // would cause a double deletion here.
  const auto no_size = std::make_unique<CDib>();
  no_size->SetEncodedBytes(sizeof unreadable, unreadable, false);
  EXPECT_EQ(CreateMaterialWithTexture(manager, no_size.get(), 0, 0, "x.png"), nullptr);
  // The failed call must not leave a half-made material in the list.
  EXPECT_EQ(manager->FindByName("x"), nullptr);
}

TEST_F(MaterialManager, RawPixelTexturesTakeThreeDepthsAndAUnitSize) {
  // Two by two pixels of three bytes each make 12 bytes.
  const uint8_t pixels[12] = {};
  EXPECT_EQ(CreateTextureFromImageData(2, 2, 16, pixels), nullptr);
  const EntityPtr<CTexture> texture = CreateTextureFromImageData(2, 2, 24, pixels);
  ASSERT_NE(texture, nullptr);
  EXPECT_DOUBLE_EQ(texture->GetXScale(), 1.0);
  // The texture comes from memory, so it has no file name.
  EXPECT_TRUE(texture->GetFileName().IsEmpty());
  const EntityPtr<CMaterial> material = CreateMaterialFromImageData("raw", 2, 2, 24, pixels, true);
  ASSERT_NE(material, nullptr);
  // The last argument decides whether the material is internal, and so whether it is left out of
  // the visible count.
  EXPECT_TRUE(material->IsInternal());
  EXPECT_EQ(material->GetMaterialType(), MaterialType::kTexture);
  EXPECT_EQ(CreateMaterialFromImageData("raw", 2, 2, 16, pixels, false), nullptr);
}

TEST_F(MaterialManager, OnlyAChangeOfEitherTransparencyOptionMakesTheTexturesStale) {
  CMaterial* material = Add("photo");
  auto* dib = new CDib;
  dib->SetImageRep(Plain(4, 4, CColor(10, 20, 30, 255)));
  material->SetTexture(new CTexture("photo.png", dib, 1, 1));
  material->SetMaterialType(MaterialType::kTexture);
  RecordingDrawingHelper helper;
  // Loading gives the texture an id and a fresh state, from which a later stale flag can be told
  // apart.
  manager->LoadGLTextures(true, true, false, 1.0, helper);
  const CTexture* texture = material->GetTexture();
  ASSERT_NE(texture->GetGLTextureId(), 0);

  // The change lives on the stack, so observers can use the pointer during the post but must not
  // keep it.
  const auto post = [](int32_t id) {
    RenderingOptionsChange change{id, nullptr};
    quillo::utils::PostNotification(kRenderingOptionsChangeNotification, &change);
  };
  // These ids lie just outside the two that matter, so a range that is too wide by one fails here.
  for (const int32_t other : {38, 41}) post(other);
  // A post without a change to read must leave the texture as it is.
  quillo::utils::PostNotification("Rendering Options Changed", nullptr);
  EXPECT_FALSE(texture->IsGLTextureStale());
  for (const int32_t transparency : {39, 40}) {
    // Loading again clears the stale flag from the round before; otherwise the second id would
    // pass without having any effect.
    manager->LoadGLTextures(true, true, false, 1.0, helper);
    EXPECT_FALSE(texture->IsGLTextureStale());
    post(transparency);
    EXPECT_TRUE(texture->IsGLTextureStale()) << transparency;
  }
}

}  // namespace
