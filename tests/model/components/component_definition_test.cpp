/*
 * Exercises component definitions: their names and paths, the two-way link to their instances,
 * nesting, transforms, undo and validity checks. Tests define components under the model's root,
 * place instances of them in the root or in one another, and then read the link from both sides.
 * Where notifications matter, a listener is created just before the step under test, so that its
 * entries belong to that step. An instance that has been created but not added to a component is
 * already listed by its definition, and several tests depend on that difference.
 */
#include "model/components/component_definition.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/annotations/dimension_linear.h"
#include "model/components/component_behavior.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/group.h"
#include "model/components/image.h"
#include "model/entity/entity_set.h"
#include "model/topology/edge.h"
#include "model/topology/vertex.h"
#include "tests/model/components/component_notifications.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/model/definitions.h"
#include "tests/support/model/model_test.h"
#include "tests/support/model/sketch.h"

namespace {

using Code = ComponentNotificationCode;

// The base class supplies the model and the undo setting, which the boolean parameter switches, so
// a test body has to hold in both modes or ask IsRecording().
class DefinitionTest : public WithAndWithoutUndo {
 protected:
  CComponentDefinition* Define(const char16_t* name, DefinitionKind kind = DefinitionKind::kComponent) {
    // The leading :: reaches the free helper; a plain Define would find this member again.
    return ::Define(root, name, kind);
  }

  // Binds to the model of the base class, which is constructed before this member.
  CComponent& root = *model.GetRootComponent();
};
INSTANTIATE_TEST_SUITE_P(Undo, DefinitionTest, testing::Bool());

TEST_P(DefinitionTest, PostsAChangeOnlyWhenTheNameChanges) {
  ComponentNotifications heard;
  CComponentDefinition* unnamed = CComponentDefinition::Create(u"");
  EXPECT_TRUE(heard.entries.empty());
  CComponentDefinition* box = CComponentDefinition::Create(u"Box");
  box->SetName(u"Box");
  box->SetName(u"Crate");
  // Two entries remain from four steps: creating with an empty name posts nothing, creating as
  // "Box" posts one change, setting "Box" again posts none and "Crate" posts the second.
  EXPECT_EQ(heard.entries, (std::vector<ComponentNotifications::Entry>{{Code::kDefinitionChanged, box, nullptr},
                                                                       {Code::kDefinitionChanged, box, nullptr}}));
  EXPECT_FALSE(utils::IsNullGuid(box->GetGuid()));
  EXPECT_NE(box->GetThumbnail(), nullptr);
  unnamed->Erase();
  box->Erase();
}

TEST_P(DefinitionTest, MakesTheInstanceOfItsKind) {
  EXPECT_EQ(Define(u"Part")->CreateInstance()->GetRuntimeClass(), &CComponentInstance::kClass);
  EXPECT_EQ(Define(u"Group", DefinitionKind::kGroup)->CreateInstance()->GetRuntimeClass(), &CGroup::kClass);
  EXPECT_EQ(Define(u"Photo", DefinitionKind::kImage)->CreateInstance()->GetRuntimeClass(), &CImage::kClass);
  for (CComponentDefinition* definition : root.GetDefinitionList()->GetDefinitions()) {
    // CreateInstance() has already listed the instance with its definition, so the count is 1
    // before the instance joins any component.
    ASSERT_EQ(definition->GetInstanceCount(), 1);
    EXPECT_EQ(definition->GetInstance(0)->GetDefinition(), definition);
    // Gives the instance a place in the root; until then its definition lists it but no component
    // holds it.
    root.AddElement(definition->GetInstance(0));
  }
}

TEST_P(DefinitionTest, KeepsBothSidesOfTheInstanceLinkInStep) {
  CComponentDefinition* source = Define(u"Source");
  CComponentDefinition* target = Define(u"Target");
  CComponentInstance* first = Place(*source, root);
  CComponentInstance* second = Place(*source, root);
  ComponentNotifications heard;

  CComponentInstance* stranger = new CComponentInstance;
  // Sets the instance's side of the link without listing it in the target, which is why nothing is
  // heard and why the source has no entry to remove.
  stranger->SetDefinition(target);
  source->RemoveInstance(stranger);
  EXPECT_TRUE(heard.entries.empty());
  EXPECT_EQ(stranger->GetDefinition(), target) << "an instance that is not listed keeps its definition";
  // The link is cleared by hand before erasing, as no definition lists this instance.
  stranger->SetDefinition(nullptr);
  stranger->Erase();

  source->MoveInstancesTo(*target);
  // A move announces the additions to the target and no removals from the source, and it keeps the
  // order of the instances.
  EXPECT_EQ(heard.entries, (std::vector<ComponentNotifications::Entry>{{Code::kInstanceAdded, target, first},
                                                                       {Code::kInstanceAdded, target, second}}));
  EXPECT_EQ(source->GetInstanceCount(), 0);
  EXPECT_THAT(target->GetInstances(), testing::ElementsAre(first, second));
  EXPECT_EQ(second->GetDefinition(), target);

  root.EraseElement(first);
  EXPECT_THAT(target->GetInstances(), testing::ElementsAre(second));
  // The erased instance serves here just as a pointer to compare with the one in the entry.
  EXPECT_EQ(heard.entries.back(), (ComponentNotifications::Entry{Code::kInstanceRemoved, target, first}));
}

TEST_P(DefinitionTest, IgnoresACaseChangeOfThePathAndSnapsTheInsertionPointOnlyWhenAsked) {
  CComponentDefinition* door = Define(u"Door");
  door->SetPath(u"/models/Door.bxm");
  door->SetPath(u"/MODELS/door.BXM");
  // The second path differs from the first in letter case alone, so the first spelling stays.
  // Having a path also makes the definition no longer internal.
  EXPECT_EQ(door->GetPath().View(), u"/models/Door.bxm");
  EXPECT_FALSE(door->IsInternal());

  door->GetBehavior()->SetSnapTo(true);
  // Snapping needs both the behaviour's flag and the argument: with both, (1, 2, 3) loses its
  // height and becomes (1, 2, 0). The second call leaves the flag on and passes false, and the
  // point is kept whole.
  door->SetInsertionPoint(CPoint3d(1, 2, 3), /*snap=*/true);
  EXPECT_EQ(door->GetInsertionPoint(), CPoint3d(1, 2, 0));
  door->SetInsertionPoint(CPoint3d(1, 2, 3), /*snap=*/false);
  EXPECT_EQ(door->GetInsertionPoint(), CPoint3d(1, 2, 3));
}

TEST_P(DefinitionTest, RefusesToHoldItselfAtAnyDepth) {
  CComponentDefinition* outer = Define(u"Outer");
  CComponentDefinition* middle = Define(u"Middle");
  CComponentDefinition* inner = Define(u"Inner");
  CComponentDefinition* free = Define(u"Free");
  // Builds the chain outer > middle > inner. Placing any of these three inside inner would close a
  // loop, while Free takes no part in the chain and may go anywhere in it.
  Place(*middle, *outer);
  Place(*inner, *middle);
  EXPECT_FALSE(inner->CanContainDefinition(inner));
  EXPECT_FALSE(inner->CanContainDefinition(middle));
  EXPECT_FALSE(inner->CanContainDefinition(outer));
  EXPECT_FALSE(middle->CanBePlacedIn(*inner));
  EXPECT_TRUE(outer->CanContainDefinition(free));
  EXPECT_TRUE(inner->CanContainDefinition(free));
  EXPECT_FALSE(inner->CanContainDefinition(nullptr));
  EXPECT_TRUE(root.CanContainDefinition(outer));
  // Without following the nesting, just the direct holder counts: middle holds inner, outer holds
  // it by way of middle.
  EXPECT_TRUE(inner->HasInstanceInside(middle, /*follow_nesting=*/false));
  EXPECT_FALSE(inner->HasInstanceInside(outer, /*follow_nesting=*/false));
  EXPECT_TRUE(inner->HasInstanceInside(outer, /*follow_nesting=*/true));
  EXPECT_FALSE(root.GetDefinitionList()->HasSelfNesting());
}

TEST_P(DefinitionTest, CountsPlacementsThroughSharedNesting) {
  CComponentDefinition* cube = Define(u"Cube");
  CComponentDefinition* left = Define(u"Left");
  CComponentDefinition* right = Define(u"Right");
  CComponentDefinition* unplaced = Define(u"Unplaced");
  Place(*cube, *left);
  Place(*cube, *right);
  Place(*cube, *unplaced);
  for (int copy = 0; copy < 2; ++copy) {
    Place(*left, root);
    Place(*right, root);
  }
  // Placements multiply along the path from the root. Left and Right stand there twice and hold
  // one cube each, so 2 * 1 + 2 * 1 = 4; the cube in Unplaced adds nothing because its holder is
  // never placed.
  EXPECT_EQ(cube->CountPlacements(), 4);
  EXPECT_EQ(unplaced->CountPlacements(), 0);
  // Counts the cube's instances listed in Left itself, so the two placements of Left do not double
  // it.
  EXPECT_EQ(cube->CountInstancesIn(left), 1);
  // Becomes true once the definitions that hold the cube have file paths; here none of them has
  // one yet.
  EXPECT_FALSE(cube->AllPlacementsInFileDefinitions());
  left->SetPath(u"left.bxm");
  right->SetPath(u"right.bxm");
  unplaced->SetPath(u"unplaced.bxm");
  EXPECT_TRUE(cube->AllPlacementsInFileDefinitions());
}

TEST_P(DefinitionTest, TransformingTheDefinitionLeavesPlacedGeometryWhereItWas) {
  CComponentDefinition* post = Define(u"Post");
  Sketch(*post).Face({{4, 5, 0}, {6, 5, 0}, {6, 8, 0}, {4, 8, 0}});
  CComponentInstance* instance = Place(*post, root);
  instance->SetTransformation(CTransformation::Translation(CVector3d(10, 0, 0)));
  // The corners of the edges, in the definition's frame and as placed.
  const auto corners = [&](bool placed) {
    std::vector<CPoint3d> points;
    for (const CDrawingElement* element : post->GetElementSet()) {
      if (const auto* edge = DynamicDownCast<CEdge>(element)) {
        for (const CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
          points.push_back(placed ? instance->GetTransformation() * vertex->GetPosition() : vertex->GetPosition());
        }
      }
    }
    return points;
  };
  // Both lists have to be taken before the transform. The later comparison goes by index, so it
  // also relies on the element set keeping its order.
  const std::vector<CPoint3d> own_before = corners(false);
  const std::vector<CPoint3d> placed_before = corners(true);
  ASSERT_EQ(own_before.size(), 8u);
  const CTransformation turn =
      CTransformation::Rotation(CPoint3d(1, 1, 0), CVector3d(0, 0, 1), 0.5) * CTransformation::Translation({1, 2, 3});
  post->ApplyTransform(turn);
  EXPECT_THAT(post->GetInsertionPoint(), PointNear(turn * CPoint3d()));
  // Each vertex moves once, shared as it is by two edges, and the instance takes the turn back.
  const std::vector<CPoint3d> own_after = corners(false);
  const std::vector<CPoint3d> placed_after = corners(true);
  ASSERT_EQ(own_after.size(), own_before.size());
  for (size_t index = 0; index < own_before.size(); ++index) {
    EXPECT_THAT(own_after[index], PointNear(turn * own_before[index])) << index;
    // With an instance transformation T and a point p, the placed point is T * p. Once p has
    // become turn * p, the place stays the same if the instance now holds T * turn⁻¹, as T *
    // turn⁻¹ * turn * p = T * p.
    EXPECT_THAT(placed_after[index], PointNear(placed_before[index])) << index;
  }
}

TEST_P(DefinitionTest, TransformingTheDefinitionCarriesTheDimensionsOnItsGeometry) {
  CComponentDefinition* part = Define(u"Part");
  auto* start = new CVertex({0, 0, 0});
  auto* end = new CVertex({10, 0, 0});
  part->AddElement(new CEdge(start, end, false));
  // The dimension is anchored to the two vertices, so its positions are expected to follow them
  // through the transform.
  auto* dimension = new CDimensionLinear(AnnotationAnchor::FromVertex(start), AnnotationAnchor::FromVertex(end));
  dimension->SetYPosition(2);
  part->AddElement(dimension);
  const CTransformation turn =
      CTransformation::Rotation(CPoint3d(), CVector3d(0, 0, 1), 0.5) * CTransformation::Translation({0, 5, 0});
  part->ApplyTransform(turn);
  EXPECT_THAT(dimension->GetPosition1(), PointNear(turn * CPoint3d(0, 0, 0)));
  EXPECT_THAT(dimension->GetPosition2(), PointNear(turn * CPoint3d(10, 0, 0)));
  // The y position is a distance from the measured line and not a coordinate, so a rotation with a
  // translation must leave the 2 alone.
  EXPECT_NEAR(dimension->GetYPosition(), 2, 1e-9) << "the offset line keeps its distance from the moved ends";
}

TEST_P(DefinitionTest, UndoOfAKindChangeAnnouncesTheKind) {
  CComponentDefinition* definition = Define(u"Shape");
  Checkpoint();
  definition->SetKind(DefinitionKind::kGroup);
  // Without recording there is nothing to undo, so that variant ends after making the change.
  if (!IsRecording()) return;
  CommitOperation();
  // Listening starts after the commit, so the codes come from the undo and not from SetKind()
  // above.
  ComponentNotifications heard;
  Undo();
  EXPECT_THAT(heard.Codes(), testing::Contains(Code::kKindChanged));
  EXPECT_THAT(heard.Codes(), testing::Not(testing::Contains(Code::kDefinitionChanged)));
  EXPECT_EQ(definition->GetKind(), DefinitionKind::kComponent);
}

TEST_P(DefinitionTest, RepairsAnEmptyNameAndReportsADanglingInstance) {
  CComponentDefinition* nameless = Define(u"");
  CComponentInstance* placed = Place(*nameless, root);
  // Listed by the definition but added to no component, unlike the instance made by Place(). The
  // check reports this one as dangling, and the repair erases it.
  CComponentInstance* dangling = nameless->CreateInstance();
  CheckOutcome checked = CheckEntity(nameless);
  EXPECT_EQ(checked.result, Validity::kRepairable);
  EXPECT_THAT(checked.report, testing::HasSubstr("The name for"));
  EXPECT_THAT(checked.report, testing::HasSubstr("Found dangling"));
  {
    // Keeps the erased instance in memory, so that IsErased() can still be asked after the repair.
    const KeepErasedAlive keep;
    EXPECT_EQ(CheckEntity(nameless, CheckMode::kRepair).result, Validity::kValid);
    EXPECT_TRUE(dangling->IsErased());
  }
  EXPECT_EQ(nameless->GetName().View(), u"Component#1");
  // The repair has to tell the two instances apart: the placed one stays listed and the dangling
  // one is gone.
  EXPECT_THAT(nameless->GetInstances(), testing::ElementsAre(placed));
}

TEST_P(DefinitionTest, ADefinitionWithoutItsBehaviourFailsItsCheckBeyondRepair) {
  CComponentDefinition* bare = Define(u"Bare");
  const KeepErasedAlive keep;
  // Takes the behaviour away from a definition that is otherwise whole. The check below runs in
  // repair mode and still ends as fatal, so a lost behaviour is not made anew.
  bare->EraseOwnParts();
  ASSERT_EQ(bare->GetBehavior(), nullptr);
  const CheckOutcome checked = CheckEntity(bare, CheckMode::kRepair);
  EXPECT_EQ(checked.result, Validity::kFatal);
  EXPECT_THAT(checked.report, testing::HasSubstr("The behavior for"));
}

}  // namespace
