/*
 * Combines cubes with known overlaps and checks the resulting solid by its face count, volume,
 * origin and validity. Cube puts each operand under the root as an instance of its own definition,
 * and CBoolSolid then replaces the operands with one result instance. Most expectations come from
 * two 10-unit cubes shifted by (5, 5, 5), which share a 5-unit cube. The tests also cover what
 * must stay untouched: the operands' definitions, and the whole model when a combination is
 * refused. Where a test loops over cases, it usually erases the result so that the next case
 * starts from an empty root.
 */
#include "model/operations/bool_solid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "tests/model/topology/face_fixture.h"

namespace {

/// The cube [0, size]³, moved by x along the x axis, drawn with its six faces facing out.
void DrawCube(CComponent& component, double size, double x = 0) {
  Sketch sketch(component);
  const double s = size;
  const double e = x + s;
  // Opposite faces list their corners in the same turning direction, so the winding cannot tell
  // which side is out; the vector passed last does. The bottom and the top, for example, differ
  // only in z and in that vector.
  sketch.Face({{x, 0, 0}, {e, 0, 0}, {e, s, 0}, {x, s, 0}}, {}, CVector3d(0, 0, -1));
  sketch.Face({{x, 0, s}, {e, 0, s}, {e, s, s}, {x, s, s}}, {}, CVector3d(0, 0, 1));
  sketch.Face({{x, 0, 0}, {e, 0, 0}, {e, 0, s}, {x, 0, s}}, {}, CVector3d(0, -1, 0));
  sketch.Face({{x, s, 0}, {e, s, 0}, {e, s, s}, {x, s, s}}, {}, CVector3d(0, 1, 0));
  sketch.Face({{x, 0, 0}, {x, s, 0}, {x, s, s}, {x, 0, s}}, {}, CVector3d(-1, 0, 0));
  sketch.Face({{e, 0, 0}, {e, s, 0}, {e, s, s}, {e, 0, s}}, {}, CVector3d(1, 0, 0));
}

int FaceCount(const CComponent& component) {
  int count = 0;
  // The element set holds edges as well as faces, so its size would not do; each comparison adds 1
  // or 0.
  for (const CDrawingElement* element : component.GetElementSet()) count += element->GetType() == EntityType::kFace;
  return count;
}

class Booleans : public TopologyEditing {
 protected:
  // Each call makes a new definition, so no two operands share geometry. The cube is drawn at the
  // definition's own origin, and the offset exists only in the instance's transformation.
  CComponentInstance* Cube(const CVector3d& offset, double size = 10) {
    CComponentDefinition* definition = model.CreateComponentDefinition(u"Cube");
    DrawCube(*definition, size);
    CComponentInstance* instance = definition->CreateInstance();
    instance->SetTransformation(CTransformation::Translation(offset));
    root.AddElement(instance);
    return instance;
  }

  static double VolumeOf(const CComponentInstance& instance) {
    double volume = 0;
    EXPECT_TRUE(instance.ComputeVolume(nullptr, volume));
    // The sign is dropped, so the tests compare only the size of the volume; whether the faces
    // point outward is not judged here.
    return std::abs(volume);
  }

  /// Combines a 10-inch cube at the origin with one at the offset; both operands are new.
  struct Combined {
    CComponentInstance* first;
    CComponentInstance* second;
    CComponentInstance* result;
  };
  Combined CombineCubes(const CVector3d& offset, int32_t code) {
    CComponentInstance* first = Cube({0, 0, 0});
    CComponentInstance* second = Cube(offset);
    CBoolSolid operation;
    return {first, second, operation.Combine(&model, u"Result", {first, second}, code, nullptr)};
  }
};
// Each test runs twice, once for each value of the flag that the fixture takes for undo recording.
INSTANTIATE_TEST_SUITE_P(Undo, Booleans, testing::Bool());

TEST_P(Booleans, OverlappingCubesUniteIntersectAndSubtract) {
  struct Case {
    int32_t code;
    double volume;
    int faces;
  };
  // The shared corner is 5³ = 125, so the union is 1000 + 1000 − 125 = 1875 and the difference
  // 1000 − 125 = 875. In the union all 12 faces survive, three of each cube with a corner cut out.
  // The difference keeps the first cube's 6 and gains 3 from the walls of the notch.
  for (const Case& expected :
       {Case{kBooleanUnion, 1875, 12}, Case{kBooleanIntersection, 125, 6}, Case{kBooleanSubtraction, 875, 9}}) {
    SCOPED_TRACE(expected.code);
    const auto [first, second, result] = CombineCubes({5, 5, 5}, expected.code);
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(root.GetElementSet().Contains(first));
    EXPECT_FALSE(root.GetElementSet().Contains(second));
    EXPECT_EQ(FaceCount(*result->GetDefinition()), expected.faces);
    EXPECT_NEAR(VolumeOf(*result), expected.volume, 1e-6);
    EXPECT_TRUE(result->GetDefinition()->IsManifoldSolid());
    EXPECT_TRUE(PassesValidityCheck(model));
    root.EraseElement(result);
  }
}

TEST_P(Booleans, CubesThatShareAFaceUniteIntoOneBoxAndUndoBringsBothBack) {
  CComponentInstance* first = Cube({0, 0, 0});
  CComponentInstance* second = Cube({10, 0, 0});
  // The operands are finished before this point, so the single Undo below takes back the
  // combination and not the cubes.
  Checkpoint();
  CBoolSolid operation;
  CComponentInstance* result = operation.Combine(&model, u"Result", {first, second}, kBooleanUnion, nullptr);
  ASSERT_NE(result, nullptr);
  // The two touching faces disappear, which leaves 10, and the four pairs of coplanar sides merge
  // into one face each: 10 − 4 = 6.
  EXPECT_EQ(FaceCount(*result->GetDefinition()), 6);
  EXPECT_NEAR(VolumeOf(*result), 2000, 1e-6);
  // The origin of a union's definition goes to the lowest corner, and the box stays where it was.
  EXPECT_EQ(result->GetBounds().GetMin(), CPoint3d(0, 0, 0));
  EXPECT_TRUE(PassesValidityCheck(model));
  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  EXPECT_TRUE(result->IsErased());
  for (CComponentInstance* operand : {first, second}) {
    // This stops the test before it measures an erased operand.
    ASSERT_FALSE(operand->IsErased());
    EXPECT_NEAR(VolumeOf(*operand), 1000, 1e-6);
  }
}

TEST_P(Booleans, EveryOperandWorksOnACopyOfItsDefinitionEvenWhenItIsTheOnlyInstance) {
  // Each operand is its definition's only instance; the operations still leave those definitions whole.
  for (const bool selection_shell : {false, true}) {
    SCOPED_TRACE(selection_shell);
    CComponentInstance* first = Cube({0, 0, 0});
    CComponentInstance* second = Cube({5, 5, 5});
    // The definitions are noted before the operation, because the operands are used up by it and
    // cannot be asked afterwards.
    CComponentDefinition* const originals[] = {first->GetDefinition(), second->GetDefinition()};
    CBoolSolid operation;
    CComponentInstance* result = nullptr;
    if (selection_shell) {
      CEntitySet selection;
      selection.Insert(first);
      selection.Insert(second);
      result = operation.OuterShellOfSelection(&model, u"Skin", selection, nullptr);
    } else {
      result = operation.Combine(&model, u"Result", {first, second}, kBooleanUnion, nullptr);
    }
    ASSERT_NE(result, nullptr);
    EXPECT_NEAR(VolumeOf(*result), 1875, 1e-6);
    for (CComponentDefinition* original : originals) {
      EXPECT_EQ(FaceCount(*original), 6);
      // The operands are gone, but their definitions stay in the model without instances and with
      // all their faces.
      EXPECT_EQ(original->GetInstanceCount(), 0);
    }
    EXPECT_TRUE(PassesValidityCheck(model));
  }
}

TEST_P(Booleans, TheResultKeepsTheFirstOperandsAxesOrHasItsOriginAtItsLowestCorner) {
  struct Case {
    int32_t code;
    bool third;
    CPoint3d origin;
    CPoint3d lowest;
    double volume;
  };
  // Cubes at (1, 2, 3), (6, 7, 8) and (8, 9, 10).
  const CPoint3d first_corner(1, 2, 3);
  const CPoint3d common_corner(6, 7, 8);
  // The cubes start at 1, 6 and 8 along x and are 10 long, so the first two share 6 to 11 and all
  // three share 8 to 11; y and z behave alike, giving 5³ = 125 and 3³ = 27. The two intersection
  // codes differ in the origin: one keeps the first operand's (1, 2, 3) although the solid begins
  // at (6, 7, 8), the other moves it to the lowest corner.
  for (const Case& expected : {Case{kBooleanSubtraction, false, first_corner, first_corner, 875},
                               Case{kBooleanIntersectionInFirstAxes, false, first_corner, common_corner, 125},
                               Case{kBooleanIntersection, true, {8, 9, 10}, {8, 9, 10}, 27},
                               Case{kBooleanUnion, false, first_corner, first_corner, 1875}}) {
    SCOPED_TRACE(expected.code);
    // Subtracting the origin turns a corner point into the vector that Cube takes as its offset.
    std::vector<CComponentInstance*> operands{Cube(first_corner - CPoint3d()), Cube(common_corner - CPoint3d())};
    if (expected.third) operands.push_back(Cube({8, 9, 10}));
    // Only the intersection in the first operand's axes takes a locked second operand.
    operands[1]->SetLocked(expected.code == kBooleanIntersectionInFirstAxes);
    CBoolSolid operation;
    CComponentInstance* result = operation.Combine(&model, u"Result", operands, expected.code, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetTransformation().GetOrigin(), expected.origin);
    EXPECT_EQ(result->GetBounds().GetMin(), expected.lowest);
    EXPECT_NEAR(VolumeOf(*result), expected.volume, 1e-6);
    EXPECT_TRUE(PassesValidityCheck(model));
    root.EraseElement(result);
  }
}

TEST_P(Booleans, AnOperandOfTwoSeparatePiecesIsFirstUnitedIntoOne) {
  CComponentDefinition* pair = model.CreateComponentDefinition(u"Pair");
  DrawCube(*pair, 10);
  // The second piece spans 20 to 30 along x and the other operand ends at 15, so it stays apart:
  // 12 + 6 = 18 faces, and its 1000 is added in full.
  DrawCube(*pair, 10, 20);
  CComponentInstance* first = pair->CreateInstance();
  root.AddElement(first);
  CComponentInstance* second = Cube({5, 5, 5});
  CBoolSolid operation;
  CComponentInstance* result = operation.Combine(&model, u"Result", {first, second}, kBooleanUnion, nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(FaceCount(*result->GetDefinition()), 18);
  EXPECT_NEAR(VolumeOf(*result), 1875 + 1000, 1e-6);
  // Uniting the pieces first goes through a definition of its own, which remains in the list
  // beside the result's.
  for (const char16_t* name : {u"Result", u"TempInstance"})
    EXPECT_NE(model.GetDefinitionList()->FindByName(name), nullptr);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(Booleans, DisjointCubesKeepBothShellsInAUnionAndNoneInAnIntersection) {
  struct Case {
    int32_t code;
    int faces;
    double volume;
  };
  for (const Case& expected :
       {Case{kBooleanUnion, 12, 2000}, Case{kBooleanIntersection, 0, 0}, Case{kBooleanSubtraction, 6, 1000}}) {
    SCOPED_TRACE(expected.code);
    const auto [first, second, result] = CombineCubes({20, 0, 0}, expected.code);
    // Even an empty intersection returns an instance; its definition simply has no faces.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(FaceCount(*result->GetDefinition()), expected.faces);
    // VolumeOf expects the computation to succeed, so it is asked only when there is a solid to
    // measure.
    if (expected.faces > 0) {
      EXPECT_NEAR(VolumeOf(*result), expected.volume, 1e-6);
    }
    EXPECT_TRUE(PassesValidityCheck(model));
    root.EraseElement(result);
  }
}

TEST_P(Booleans, TheOuterShellOfOverlappingCubesIsTheirUnionsSkin) {
  CComponentInstance* first = Cube({0, 0, 0});
  CComponentInstance* second = Cube({5, 5, 5});
  CBoolSolid operation;
  // These cubes enclose no hollow, so the shell has the same 12 faces and the same volume as their
  // union.
  CComponentInstance* result = operation.OuterShell(&model, u"Shell", {first, second}, nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(FaceCount(*result->GetDefinition()), 12);
  EXPECT_NEAR(VolumeOf(*result), 1875, 1e-6);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(Booleans, TheOuterShellOfASelectionExplodesTheInstancesInIt) {
  CComponentInstance* first = Cube({0, 0, 0});
  CComponentInstance* second = Cube({5, 5, 5});
  CEntitySet selection;
  selection.Insert(first);
  selection.Insert(second);
  CBoolSolid operation;
  // The selection is an unordered-looking set of entities rather than a list of operands, yet the
  // outcome matches OuterShell: both instances leave the root and one takes their place.
  CComponentInstance* group = operation.OuterShellOfSelection(&model, u"Skin", selection, nullptr);
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(root.GetElementSet().Contains(first));
  EXPECT_FALSE(root.GetElementSet().Contains(second));
  EXPECT_EQ(FaceCount(*group->GetDefinition()), 12);
  EXPECT_NEAR(VolumeOf(*group), 1875, 1e-6);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(Booleans, InstancesSortByTheDistanceOfTheirLowestCornersAndCountAsSolids) {
  // The cubes are added in neither rising nor falling order, so a result that merely kept the
  // order of the walk would fail.
  CComponentInstance* far = Cube({30, 0, 0});
  CComponentInstance* near = Cube({0, 0, 0});
  CComponentInstance* middle = Cube({10, 0, 0});
  std::vector<CComponentInstance*> sorted;
  const std::unique_ptr<IEntityIterator> walk = root.NewElementIterator();
  ASSERT_TRUE(SortInstancesByDistance(*walk, sorted));
  EXPECT_THAT(sorted, testing::ElementsAre(near, middle, far));
  EXPECT_EQ(CountSolidInstancesIn(&root), 3);
  far->SetLocked(true);
  // One locked instance makes the count for a whole container 0, not 2. The counts for a selection
  // or a set below only leave the locked one out.
  EXPECT_EQ(CountSolidInstancesIn(&root), 0);
  CEntitySet selection;
  selection.Insert(far);
  selection.Insert(near);
  // The lock is overlooked just for the instance passed as the current one, and only when the flag
  // asks for it: 2 with the flag, 1 without.
  EXPECT_EQ(CountSolidInstancesInSelection(selection, false, far, /*ignore_current_lock=*/true), 2);
  EXPECT_EQ(CountSolidInstancesInSelection(selection, false, far, /*ignore_current_lock=*/false), 1);
  EXPECT_EQ(CountSolidInstancesInSet(selection, false), 1);
  sketch.EdgeBetween({0, 0, 0}, {1, 0, 0});
  sorted.clear();
  // A fresh iterator is needed to start from the beginning and meet the new edge. Anything that is
  // not an instance makes the sorting fail as a whole.
  const std::unique_ptr<IEntityIterator> mixed = root.NewElementIterator();
  EXPECT_FALSE(SortInstancesByDistance(*mixed, sorted));
}

TEST_P(Booleans, NothingChangesForOperandsThatCannotBeCombined) {
  CComponentInstance* first = Cube({0, 0, 0});
  CComponentInstance* second = Cube({5, 5, 5});
  CBoolSolid operation;
  EXPECT_EQ(operation.Combine(&model, u"Result", {first}, kBooleanUnion, nullptr), nullptr);
  second->SetLocked(true);
  EXPECT_EQ(operation.Combine(&model, u"Result", {first, second}, kBooleanUnion, nullptr), nullptr);
  CComponentDefinition* group = model.CreateComponentDefinition(u"Holder", DefinitionKind::kGroup);
  // The instance leaves the root before it joins the group, so it never has two parents. It is
  // unlocked again afterwards, which leaves the different parents as the only reason for the last
  // refusal.
  root.RemoveElement(second);
  group->AddElement(second);
  second->SetLocked(false);
  EXPECT_EQ(operation.Combine(&model, u"Result", {first, second}, kBooleanUnion, nullptr), nullptr);
  // The three are the two cubes' definitions and the holder, so no refused call left a result
  // definition behind.
  EXPECT_EQ(model.GetDefinitionList()->GetCount(), 3);
  EXPECT_FALSE(first->IsErased());
  EXPECT_EQ(FaceCount(*first->GetDefinition()), 6);
}

}  // namespace
