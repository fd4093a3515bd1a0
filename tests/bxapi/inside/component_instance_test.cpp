/*
 * Exercises the exported instance calls on the shared box: computing volumes, saving the
 * definition to a file, releasing, listing what an instance drives and making dynamic information.
 * Instances are placed through the fixture, passed as handles to the exports, and unwrapped again
 * to inspect the core state. The saving tests also read files back from the test folder, and the
 * release test relies on undo to show that everything can be restored.
 */
#include "brixelon/component_instance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "brixelon/string_handle.h"
#include "bxapi/records.h"
#include "model/components/definition_list.h"
#include "model/components/dynamic_component_info.h"
#include "model/document/current_model.h"
#include "model/entity/attribute_named.h"
#include "model/entity/relationship.h"
#include "model/entity/relationship_map.h"
#include "model/entity/undo_manager.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/utils/local_time.h"
#include "tests/bxapi/inside/component_fixture.h"
#include "tests/support/test_folder.h"

namespace {

using component_family::BoxTest;

using bxapi::ToRecord;
using bxapi::Unwrap;

// The volume starts at -1, so a failed call returns a number that no solid could have. The extra
// transformation is optional and null when absent.
double VolumeOf(BXComponentInstanceHandle instance, const BXTransformation* extra = nullptr) {
  double volume = -1;
  EXPECT_EQ(BXComponentInstanceComputeVolume(instance, extra, &volume), BX_RESULT_SUCCESS);
  return volume;
}

using InstanceVolume = BoxTest;

TEST_F(InstanceVolume, AFilledBoxEnclosesItsCubeInEveryPlacementAndFacing) {
  EXPECT_NEAR(VolumeOf(Place({})), 1000, 1e-9);
  // Mirroring turns the sign of the determinant, but the volume has to stay positive.
  EXPECT_NEAR(VolumeOf(Place(CTransformation::Scaling(-1, 1, 1))), 1000, 1e-9);
  const BXComponentInstanceHandle doubled = Place(CTransformation::UniformScaling(2));
  // Doubling each axis multiplies 1000 by 2 * 2 * 2 = 8. The extra halving below multiplies by 1/8
  // and leads back to 1000.
  EXPECT_NEAR(VolumeOf(doubled), 8000, 1e-9);
  const BXTransformation halved = ToRecord(CTransformation::UniformScaling(0.5));
  EXPECT_NEAR(VolumeOf(doubled, &halved), 1000, 1e-9);
  // One face now looks inward, so the result may not depend on all faces agreeing.
  faces[1]->Reverse();
  EXPECT_NEAR(VolumeOf(Place({})), 1000, 1e-9);
}

TEST_F(InstanceVolume, ABoxWithAFaceMissingOrAnInstanceWithoutDefinitionHasNone) {
  const BXComponentInstanceHandle placed = Place({});
  // Five faces no longer enclose a space, and the export reports no value instead of a partial
  // sum.
  box->EraseElement(faces[1]);
  double volume = -1;
  EXPECT_EQ(BXComponentInstanceComputeVolume(placed, nullptr, &volume), BX_RESULT_NO_VALUE);
  box->RemoveInstance(Unwrap(placed));
  EXPECT_EQ(BXComponentInstanceComputeVolume(placed, nullptr, &volume), BX_RESULT_NO_VALUE);
  EXPECT_EQ(volume, -1);
}

using SavingAnInstance = BoxTest;

int FaceCount(const CComponent& component) {
  int count = 0;
  // The comparison adds 1 for a face and 0 for anything else. Faces nested in placed instances are
  // not counted.
  for (const CDrawingElement* element : component.GetElementSet()) count += element->GetType() == EntityType::kFace;
  return count;
}

TEST_F(SavingAnInstance, WritesTheDefinitionAsPlacedAndBakesThePlacementIn) {
  const BXComponentInstanceHandle placed = Place(CTransformation::Translation({10, 20, 30}));
  // A second, unmoved instance shows what the save does to the others. The definition's geometry
  // shifts by (10, 20, 30), so this instance must take the opposite shift: its point (10, 20, 30)
  // lands on (0, 0, 0), where the old corner was.
  CComponentInstance* const other = Unwrap(Place({}));
  const int64_t before = utils::GetTime();
  ASSERT_EQ(BXComponentInstanceSaveAs(placed, "box"), BX_RESULT_SUCCESS);
  const std::filesystem::path written = TestFolder() / "box.bxm";
  ASSERT_TRUE(std::filesystem::exists(written));
  EXPECT_TRUE(Unwrap(placed)->GetTransformation().IsIdentityWithinTolerance());
  EXPECT_EQ(other->GetTransformation() * CPoint3d(10, 20, 30), CPoint3d(0, 0, 0)) << "nothing moves in the model";
  // The name was given without an extension. It is added to both the file and the stored path,
  // which does not include the test folder.
  EXPECT_EQ(box->GetPath(), u"box.bxm");
  EXPECT_GE(box->GetTimeStamp(), before);
  EXPECT_EQ(GetCurrentModel(), &model);

  const ModelPtr loaded(new CBrixelonModel);
  ASSERT_TRUE(loaded->LoadFromFile(written.string()));
  // Makes the fixture's model current again once the second model is loaded, since later saves
  // depend on the current model.
  SetCurrentModel(&model);
  EXPECT_EQ(FaceCount(*loaded->GetRootComponent()), 6);
  const CBoundingBox3d bounds = loaded->GetRootComponent()->GetBounds();
  // The box spans 0 to 10 in its definition, so the baked placement gives 10 to 20, 20 to 30 and
  // 30 to 40.
  EXPECT_EQ(bounds.GetMin(), CPoint3d(10, 20, 30));
  EXPECT_EQ(bounds.GetMax(), CPoint3d(20, 30, 40));

  // Saved before, so it takes a new GUID; an extension in any case is kept.
  const utils::Guid first = box->GetGuid();
  ASSERT_EQ(BXComponentInstanceSaveAs(placed, "again.BXM"), BX_RESULT_SUCCESS);
  EXPECT_TRUE(std::filesystem::exists(TestFolder() / "again.BXM"));
  EXPECT_NE(box->GetGuid(), first);
}

TEST_F(SavingAnInstance, AFailedWriteKeepsPathTimeAndGuid) {
  const BXComponentInstanceHandle placed = Place(CTransformation::Translation({10, 20, 30}));
  ASSERT_EQ(BXComponentInstanceSaveAs(placed, "box"), BX_RESULT_SUCCESS);
  // A recognisable time, so that a failed save which still stamped the definition would be
  // noticed.
  box->SetTimeStamp(12345);
  const utils::Guid guid = box->GetGuid();
  EXPECT_EQ(BXComponentInstanceSaveAs(placed, "missing/folder/box"), BX_RESULT_FILE_ERROR);
  EXPECT_EQ(box->GetPath(), u"box.bxm");
  EXPECT_EQ(box->GetTimeStamp(), 12345);
  EXPECT_EQ(box->GetGuid(), guid);
}

TEST_F(SavingAnInstance, WithoutAModelNothingChangesAndWithoutADefinitionNothingIsSaved) {
  // This definition belongs to no model's list, so the test has to erase it itself at the end.
  CComponentDefinition* const loose = CComponentDefinition::Create(u"Loose");
  CComponentInstance* const instance = loose->CreateInstance();
  instance->SetTransformation(CTransformation::Translation({1, 2, 3}));
  {
    // Leaves no current model for the length of this block only. The call then fails as a file
    // error, and the placement must not have been baked in.
    const CurrentModelGuard none(nullptr);
    EXPECT_EQ(BXComponentInstanceSaveAs(bxapi::Wrap<BXComponentInstanceHandle>(instance), "loose"),
              BX_RESULT_FILE_ERROR);
  }
  EXPECT_EQ(instance->GetTransformation().GetTranslation(), CVector3d(1, 2, 3));
  EXPECT_TRUE(loose->GetPath().IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(TestFolder() / "loose.bxm"));
  // The instance outlives its tie to the definition, and the failure is now a general one instead
  // of a file error.
  loose->RemoveInstance(instance);
  EXPECT_EQ(BXComponentInstanceSaveAs(bxapi::Wrap<BXComponentInstanceHandle>(instance), "loose"), BX_RESULT_FAILED);
  BXComponentInstanceHandle handle = bxapi::Wrap<BXComponentInstanceHandle>(instance);
  EXPECT_EQ(BXComponentInstanceRelease(&handle), BX_RESULT_SUCCESS);
  loose->Erase();
}

using ReleasingAnInstance = BoxTest;

TEST_F(ReleasingAnInstance, APlacedGluedInstanceLeavesItsListItsGlueAndItsDefinition) {
  const ScopedUndoRecording recording(true);
  BXComponentInstanceHandle placed = Place({});
  // Kept because release clears the handle, while the checks below still need the object.
  // Recording keeps it alive for the undo.
  CComponentInstance* const instance = Unwrap(placed);
  CComponent& root = *model.GetRootComponent();
  // Glues the instance to a face through the root's map, so release has three links to undo: the
  // element list, this relationship and the definition's instance count.
  root.GetRelationshipMap()->AddRelationship(new CRelationship(faces[0], instance));
  ASSERT_EQ(BXComponentInstanceRelease(&placed), BX_RESULT_SUCCESS);
  EXPECT_EQ(placed, nullptr);
  EXPECT_FALSE(root.Contains(instance));
  EXPECT_EQ(root.GetRelationshipMap()->GetCount(), 0);
  EXPECT_EQ(box->GetInstanceCount(), 0);
  EXPECT_TRUE(PassesValidityCheck(model));
  // One step, which brings all of it back.
  CUndoManager& undo = *model.GetUndoManager();
  ASSERT_TRUE(undo.HasUndo());
  undo.Undo(false);
  EXPECT_FALSE(undo.HasUndo());
  EXPECT_TRUE(root.Contains(instance));
  EXPECT_EQ(root.GetRelationshipMap()->GetCount(), 1);
  EXPECT_EQ(box->GetInstanceCount(), 1);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(ReleasingAnInstance, AttachedInstancesAreThoseItDrives) {
  const BXComponentInstanceHandle driver = Place({});
  const BXComponentInstanceHandle driven = Place({});
  CComponent& root = *model.GetRootComponent();
  root.GetRelationshipMap()->AddRelationship(new CRelationship(Unwrap(driver), Unwrap(driven)));
  // The driver also drives a face, which is not an instance. It still counts, so both calls report
  // 2, but its slot in the listing stays null. Callers must check each handle before use.
  root.GetRelationshipMap()->AddRelationship(new CRelationship(Unwrap(driver), faces[0]));
  uint32_t count = 7;
  ASSERT_EQ(BXComponentInstanceGetNumAttachedInstances(driver, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  // The last slot lies beyond the two relationships and has to keep its value.
  BXComponentInstanceHandle attached[3] = {nullptr, nullptr, driver};
  ASSERT_EQ(BXComponentInstanceGetAttachedInstances(driver, 3, attached, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_THAT(attached, testing::ElementsAre(driven, nullptr, driver));
  ASSERT_EQ(BXComponentInstanceGetAttachedInstances(driver, 1, attached, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
}

TEST_F(ReleasingAnInstance, DynamicInformationNeedsADefinitionWithDynamicAttributes) {
  const BXComponentInstanceHandle placed = Place({});
  BXDynamicComponentInfoHandle info = nullptr;
  EXPECT_EQ(BXComponentInstanceCreateDCInfo(placed, &info), BX_RESULT_NO_VALUE);
  // An empty dictionary of this name on the definition is enough.
  box->AddAttribute(new CAttributeNamed(kDynamicAttributesDictionary));
  ASSERT_EQ(BXComponentInstanceCreateDCInfo(placed, &info), BX_RESULT_SUCCESS);
  ASSERT_NE(info, nullptr);
  // The caller owns the returned object, so it is deleted here. The handle variable stays set, and
  // that is why the next call refuses it as an output already in use.
  const std::unique_ptr<DynamicComponentInfo> owned(Unwrap(info));
  EXPECT_EQ(BXComponentInstanceCreateDCInfo(placed, &info), BX_RESULT_OUTPUT_ALREADY_SET);
  BXDynamicComponentInfoHandle none = nullptr;
  // Without a definition there is nowhere to find the attributes, so the fresh handle stays null.
  box->RemoveInstance(Unwrap(placed));
  EXPECT_EQ(BXComponentInstanceCreateDCInfo(placed, &none), BX_RESULT_NO_VALUE);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
