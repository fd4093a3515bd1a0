/*
 * Checks a placed instance on its own: its name, its transformation and the bounds and volume that
 * follow from it, its entry in the definition's list of instances, and its saved form. Most of the
 * work is done on a Post definition whose bounds have known points, so that a move or scaling can
 * be read off the centre of the root's box. The validity tests place definitions that the model's
 * list lacks and let the repair mode list them. The record tests save to several versions and
 * compare what is read back.
 */
#include "model/components/component_instance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>

#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/components/group.h"
#include "model/topology/section_plane.h"
#include "quillo/geometry/plane3d.h"
#include "tests/model/components/component_notifications.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/model/definitions.h"
#include "tests/support/model/model_test.h"
#include "tests/support/model/sketch.h"

namespace {

// Create makes a definition that belongs to no list yet, so the constructor adds the post to the
// model's list before a test places it. The tests on repair leave that step out on purpose for
// their own definitions.
class InstanceTest : public WithAndWithoutUndo {
 protected:
  InstanceTest() {
    // A definition whose bounds are the points (0, 0, 0) and (0, 0, 2).
    auto* plane = new CSectionPlane;
    // The normal (0, 0, 1) with the constant -2 describes z - 2 = 0, the plane at z = 2.
    plane->SetPlane(CPlane3d(CVector3d(0, 0, 1), -2));
    post->AddElement(plane);
    root.GetDefinitionList()->AddDefinition(post);
  }

  // The scope operator is needed: inside the class the bare name finds this one-argument member
  // and hides the free function.
  CComponentInstance* Place(CComponentDefinition& definition) { return ::Place(definition, root); }

  CComponent& root = *model.GetRootComponent();
  CComponentDefinition* post = CComponentDefinition::Create(u"Post");
};
INSTANTIATE_TEST_SUITE_P(Undo, InstanceTest, testing::Bool());

TEST_P(InstanceTest, TrimsItsName) {
  CComponentInstance* instance = Place(*post);
  instance->SetName(u"  Left post\t");
  EXPECT_EQ(instance->GetName().View(), u"Left post");
}

TEST_P(InstanceTest, MovingAnInstanceMovesTheBoxOfItsComponent) {
  CComponentInstance* instance = Place(*post);
  // The post's bounds run from z = 0 to z = 2, so their centre lies at z = 1.
  EXPECT_THAT(root.GetBounds().GetCenter(), PointNear(0, 0, 1));
  instance->ApplyTransform(CTransformation::Translation(CVector3d(10, 0, 0)));
  EXPECT_THAT(root.GetBounds().GetCenter(), PointNear(10, 0, 1));
  // ApplyTransform adds to the present placement, so 10 and then -10 along x bring it back to the
  // identity.
  instance->ApplyTransform(CTransformation::Translation(CVector3d(-10, 0, 0)));
  EXPECT_THAT(instance->GetTransformation(), TransformationNear(CTransformation()));
  instance->SetUniformScale(3);
  // Scaling by 3 about the origin takes the centre from z = 1 to z = 3, and the root's box has to
  // follow.
  EXPECT_THAT(root.GetBounds().GetCenter(), PointNear(0, 0, 3));
}

TEST_P(InstanceTest, UndoingAMoveMovesTheBoxBack) {
  CComponentInstance* instance = Place(*post);
  Checkpoint();
  instance->SetTransformation(CTransformation::Translation(CVector3d(0, 5, 0)));
  EXPECT_THAT(root.GetBounds().GetCenter(), PointNear(0, 5, 1));
  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  // The root's bounds depend on the placement, so undoing the move must bring them back as well as
  // the transformation.
  EXPECT_THAT(root.GetBounds().GetCenter(), PointNear(0, 0, 1));
}

TEST_P(InstanceTest, SquaresItsAxesKeepingTheXAxisTheScalesAndTheMirroring) {
  CComponentInstance* instance = Place(*post);
  // Read in fours, the columns are x (2, 0, 0), y (1, 3, 0), z (0, 0, -4) and the origin (5, 6,
  // 7). The y axis leans towards x, as their dot product is 2, and the negative z makes the
  // placement mirrored.
  constexpr std::array<double, 16> kSheared = {2, 0, 0, 0, 1, 3, 0, 0, 0, 0, -4, 0, 5, 6, 7, 1};
  const CTransformation sheared{std::span<const double, 16>(kSheared)};
  instance->SetTransformation(sheared);
  instance->Orthogonalize();
  const CTransformation& squared = instance->GetTransformation();
  EXPECT_THAT(squared.GetColumn(0), VectorNear(2, 0, 0));
  // The length of each axis survives the squaring: y keeps sqrt(1 + 9), about 3.16, although its
  // direction changes.
  EXPECT_THAT(squared.GetScales(), VectorNear(sheared.GetScales()));
  EXPECT_THAT(squared.GetOrigin(), PointNear(5, 6, 7));
  EXPECT_TRUE(squared.IsMirrored());
  EXPECT_NEAR(squared.GetColumn(0).Dot(squared.GetColumn(1)), 0, 1e-12);

  instance->RemoveScalingAndMirroring();
  EXPECT_FALSE(instance->GetTransformation().IsMirrored());
  EXPECT_THAT(instance->GetTransformation().GetScales(), VectorNear(1, 1, 1));
}

// The cube has volume 1, so the volume of a placement is the size of its determinant. Shear leaves
// it alone, and the last case gives 2 * 3 * 4 = 24.
TEST_P(InstanceTest, AUnitCubeEnclosesTheDeterminantOfItsPlacement) {
  CComponentDefinition* cube = CComponentDefinition::Create(u"Cube");
  root.GetDefinitionList()->AddDefinition(cube);
  Sketch(*cube).UnitCube();
  CComponentInstance* instance = Place(*cube);
  const struct {
    const char* name;
    std::array<double, 16> placement;  // by columns: x, y and z axis, then the origin
    double determinant;
  } kCases[] = {
      {"scaled by 2", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 3, 4, 5, 1}, 8},
      {"sheared", {1, 0, 0, 0, 0.5, 1, 0, 0, 0.3, 0.2, 1, 0, -2, 1, 7, 1}, 1},
      {"mirrored", {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1},
      {"sheared, scaled and mirrored", {2, 0, 0, 0, 1, 3, 0, 0, 0, 0, -4, 0, 5, 6, 7, 1}, 24},
  };
  for (const auto& each : kCases) {
    SCOPED_TRACE(each.name);
    instance->SetTransformation(CTransformation{std::span<const double, 16>(each.placement)});
    double volume = 0;
    ASSERT_TRUE(instance->ComputeVolume(nullptr, volume));
    // Just the size is compared, so the sign that a mirrored placement might bring does not
    // matter.
    EXPECT_NEAR(std::abs(volume), each.determinant, 1e-9);
  }
  instance->SetTransformation(CTransformation());
  const CTransformation doubled = CTransformation::UniformScaling(2);
  double volume = 0;
  ASSERT_TRUE(instance->ComputeVolume(&doubled, volume));
  // The placement is the identity here, so the factor 2 * 2 * 2 = 8 comes from the extra
  // transformation.
  EXPECT_NEAR(std::abs(volume), 8, 1e-9) << "the extra transformation applies after the placement";
}

TEST_P(InstanceTest, ErasingTakesTheInstanceOutOfItsDefinition) {
  CComponentInstance* instance = Place(*post);
  CComponentInstance* other = Place(*post);
  EXPECT_FALSE(instance->IsOnlyInstance());
  root.EraseElement(instance);
  EXPECT_THAT(post->GetInstances(), testing::ElementsAre(other));
  // The remaining instance becomes the only one as soon as the other is erased.
  EXPECT_TRUE(other->IsOnlyInstance());
}

TEST_P(InstanceTest, ReportsADefinitionOutsideTheListAndRepairsIt) {
  CComponentDefinition* stray = CComponentDefinition::Create(u"Post");
  CComponentInstance* instance = Place(*stray);
  // The plain check reports the fault and leaves it; the second call, in repair mode, puts it
  // right and then reports a valid instance.
  EXPECT_EQ(CheckEntity(instance).result, Validity::kRepairable);
  EXPECT_EQ(CheckEntity(instance, CheckMode::kRepair).result, Validity::kValid);
  EXPECT_TRUE(root.GetDefinitionList()->Contains(stray));
  // The fixture's post already has that name in the list, so the newcomer is renamed as it is
  // added.
  EXPECT_EQ(stray->GetName().View(), u"Post#1");
}

// What a definition's own list holds, as the definitions placed in it outside a model do, leaves that list when the
// repair lists it in the model's: a definition listed twice would be written twice, and no load takes such a file.
TEST_P(InstanceTest, ADefinitionThatANestedListHoldsMovesToTheModelsListAlone) {
  CComponentDefinition* shelf = CComponentDefinition::Create(u"Shelf");
  post->GetDefinitionList()->AddDefinition(shelf);
  CComponentInstance* instance = ::Place(*shelf, *post);
  EXPECT_EQ(CheckEntity(instance, CheckMode::kRepair).result, Validity::kValid);
  EXPECT_TRUE(root.GetDefinitionList()->Contains(shelf));
  EXPECT_FALSE(post->GetDefinitionList()->Contains(shelf));
  // The parent has to change along with the membership, so that the definition belongs to the list
  // that now holds it.
  EXPECT_EQ(shelf->GetParent(), root.GetDefinitionList());
  Place(*post);
  const ModelPtr reloaded = SaveAndReload(model);
  // The post and the shelf, each written once.
  EXPECT_EQ(reloaded->GetDefinitionList()->GetCount(), 2);
}

class InstanceRecord : public ModelTest {
 protected:
  CComponent& root = *model.GetRootComponent();
};

TEST_F(InstanceRecord, SavesTheNameFrom5000AndTheGuidFrom14000) {
  CComponentDefinition* post = CComponentDefinition::Create(u"Post");
  root.GetDefinitionList()->AddDefinition(post);
  CComponentInstance* instance = post->CreateInstance();
  root.AddElement(instance);
  instance->SetName(u"Corner");
  CComponentDefinition* bundle = CComponentDefinition::Create(u"Group#1", DefinitionKind::kGroup);
  root.GetDefinitionList()->AddDefinition(bundle);
  root.AddElement(bundle->CreateInstance());
  struct Case {
    int32_t version;
    bool name;
    bool guid;
  };
  // The versions lie on both sides of the two limits: 4000 has neither field, 13000 the name
  // alone, and from 14000 on both are kept.
  for (const Case& expected :
       {Case{4000, false, false}, Case{13000, true, false}, Case{14000, true, true}, Case{16000, true, true}}) {
    SCOPED_TRACE(expected.version);
    // Must exist before the reload to hear what the load announces. A new one for each version
    // keeps the count of two to a single load.
    ComponentNotifications heard;
    const ModelPtr reloaded = SaveAndReload(model, expected.version);
    const CComponent& read_root = *reloaded->GetRootComponent();
    ASSERT_EQ(read_root.GetCount(), 2);
    const auto* read = static_cast<CComponentInstance*>(read_root.GetAt(0));
    EXPECT_EQ(read->GetName().View(), expected.name ? u"Corner" : u"");
    // Below 14000 the instance that is read has a GUID different from the saved one.
    EXPECT_EQ(read->GetGuid() == instance->GetGuid(), expected.guid);
    ASSERT_NE(read->GetDefinition(), nullptr);
    // The definition's list of instances is filled again during the load and holds the instance
    // that was read.
    EXPECT_THAT(read->GetDefinition()->GetInstances(), testing::ElementsAre(read));
    EXPECT_EQ(read_root.GetAt(1)->GetRuntimeClass(), &CGroup::kClass);
    EXPECT_THAT(heard.Codes(), testing::Contains(ComponentNotificationCode::kInstanceAdded).Times(2));
  }
}

// Neither the group, which is a local that no component holds, nor its clone may register with the
// definition, although both point to it and share one GUID. Otherwise the definition would count
// placements that are not in the model.
TEST_F(InstanceRecord, ASnapshotIsInNoInstanceList) {
  CComponentDefinition* post = CComponentDefinition::Create(u"Post");
  root.GetDefinitionList()->AddDefinition(post);
  CGroup group;
  group.SetDefinition(post);
  const std::unique_ptr<CEntity> snapshot = group.Clone();
  EXPECT_EQ(snapshot->GetRuntimeClass(), &CGroup::kClass);
  EXPECT_EQ(static_cast<CGroup&>(*snapshot).GetDefinition(), post);
  EXPECT_EQ(static_cast<CGroup&>(*snapshot).GetGuid(), group.GetGuid());
  EXPECT_EQ(post->GetInstanceCount(), 0);
}

}  // namespace
