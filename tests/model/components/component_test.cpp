/*
 * Exercises a component as an ordered container of drawing elements: adding, removing, erasing,
 * walking, bounds, replacement of materials and layers, and the active section plane. Most checks
 * compare the component with a plain list or with numbers worked out by hand. Members may come and
 * go while an iterator is open, so several tests depend on the scope in which an iterator lives.
 * The second fixture repeats its tests with and without undo recording, and reads the state back
 * after an undo only in the recording run.
 */
#include "model/components/component.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/entity/entity_set.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/section_plane.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/utils/notification_center.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/model/model_test.h"

namespace {

/// Counts the "EntityChanged" notifications of one entity.
class ChangesOf : public quillo::IObserver {
 public:
  // The observer is registered for as long as the object lives, so only notifications posted
  // between construction and destruction are counted.
  explicit ChangesOf(const CEntity* entity) : entity_(entity) {
    utils::CNotificationCenter::GetInstance().AddObserver(kEntityChanged, this);
  }
  ~ChangesOf() override { utils::CNotificationCenter::GetInstance().ForgetObserver(this); }
  // Only the addresses are compared and the entity is never dereferenced, so a notification about
  // another entity adds 0.
  void OnNotification(const char* /*name*/, void* argument) override { count += argument == entity_; }

  int count = 0;

 private:
  const CEntity* entity_;
};

class ComponentTest : public ModelTest {
 protected:
  CComponent& root = *model.GetRootComponent();

  /// A loose instance, which serves as a plain member.
  static CComponentInstance* NewMember() { return new CComponentInstance; }

  // The plane equation is z - height = 0, hence the negated last argument: a height of 5 gives the
  // plane z = 5.
  static CSectionPlane* NewPlane(double height) {
    auto* plane = new CSectionPlane;
    plane->SetPlane(CPlane3d(CVector3d(0, 0, 1), -height));
    return plane;
  }

  // Opens an iterator of its own, so it can be used while another walk over the same component is
  // still open.
  static std::vector<CEntity*> Walk(const CComponent& component) {
    std::vector<CEntity*> members;
    const std::unique_ptr<IEntityIterator> iterator = component.NewIterator();
    for (CEntity* member = nullptr; iterator->Next(member);) members.push_back(member);
    return members;
  }
};

// The old material sits in three places: on a front side, on a back side and on a member inside
// the placed Box definition. The slots that hold the other material or layer show that nothing
// else is touched.
TEST_F(ComponentTest, ReplacingAMaterialOrALayerReachesFrontsBacksAndDefinitionsButNothingElse) {
  CMaterialManager& materials = *model.GetMaterialManager();
  CLayerManager& layers = *root.GetLayerManager();
  auto material = [&](const char* name) {
    auto* made = new CMaterial;
    made->SetName(name);
    materials.AddMaterial(made);
    return made;
  };
  CMaterial* old_material = material("old");
  CMaterial* new_material = material("new");
  CMaterial* other_material = material("other");
  CLayer* old_layer = layers.AddLayer(u"old");
  CLayer* new_layer = layers.AddLayer(u"new");
  CLayer* other_layer = layers.AddLayer(u"other");

  CFace* front = Sketch(root).Face(Square(0, 0, 1));
  front->SetMaterial(old_material);
  front->SetBackMaterial(other_material);
  front->SetLayer(old_layer);
  CFace* back = Sketch(root).Face(Square(5, 0, 1));
  back->SetMaterial(other_material);
  back->SetBackMaterial(old_material);
  back->SetLayer(other_layer);
  CComponentDefinition* definition = model.CreateComponentDefinition(u"Box");
  CComponentInstance* member = model.CreateComponentDefinition(u"Leg")->CreateInstance();
  definition->AddElement(member);
  member->SetMaterial(old_material);
  member->SetLayer(old_layer);
  CComponentInstance* placed = definition->CreateInstance();
  root.AddElement(placed);
  // The placement itself carries the other material, so it must stay as it is although the
  // replacement passes through to the definition's member.
  placed->SetMaterial(other_material);

  EXPECT_TRUE(root.ReplaceMaterial(old_material, new_material));
  EXPECT_EQ(front->GetMaterial(), new_material);
  EXPECT_EQ(front->GetBackMaterial(), other_material);
  EXPECT_EQ(back->GetMaterial(), other_material);
  EXPECT_EQ(back->GetBackMaterial(), new_material);
  EXPECT_EQ(member->GetMaterial(), new_material);
  EXPECT_EQ(placed->GetMaterial(), other_material);

  EXPECT_TRUE(root.ReplaceLayer(old_layer, new_layer));
  EXPECT_EQ(front->GetLayer(), new_layer);
  EXPECT_EQ(back->GetLayer(), other_layer);
  EXPECT_EQ(member->GetLayer(), new_layer);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(ComponentTest, KeepsTheOrderOfAPlainListWhileMembersComeAndGoDuringWalks) {
  std::vector<CEntity*> expected;
  // The fixed seed makes the sequence of additions and erasures the same on every run.
  std::mt19937 random(7);
  for (int round = 0; round < 6; ++round) {
    // This walk is never advanced. It stays open for the whole round, so members are added and
    // erased while an iterator is alive, and it ends only after the comparison below.
    const std::unique_ptr<IEntityIterator> walk = root.NewIterator();
    for (int step = 0; step < 150; ++step) {
      // The test for an empty list comes first because the other branch takes a remainder by the
      // list's size, which must not be zero.
      if (expected.empty() || random() % 3 != 0) {
        expected.push_back(root.AddElement(NewMember()));
      } else {
        const size_t victim = random() % expected.size();
        root.EraseElement(static_cast<CDrawingElement*>(expected[victim]));
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(victim));
      }
    }
    // Runs while the outer walk is still open, so a walk has to skip the places of erased members
    // and still meet the new ones in order.
    EXPECT_EQ(Walk(root), expected);
  }
  for (size_t index = 0; index < expected.size(); ++index)
    EXPECT_EQ(root.GetAt(static_cast<int>(index)), expected[index]);
}

// Removing 104 of 205 members leaves 101. The slot array keeps its length of 205 while an iterator
// is open, since shifting the slots would move members under the walk.
TEST_F(ComponentTest, ClosesUpItsSlotsOnlyWhenTheLastWalkEnds) {
  std::vector<CDrawingElement*> members;
  for (int index = 0; index < 205; ++index) members.push_back(root.AddElement(NewMember()));
  {
    // Two iterators are open at once, and the slots may close up only after both have gone, at the
    // end of this block.
    const std::unique_ptr<IEntityIterator> outer = root.NewIterator();
    const std::unique_ptr<IEntityIterator> inner = root.NewIterator();
    for (int index = 0; index < 104; ++index) root.RemoveElement(members[static_cast<size_t>(index)]);
    EXPECT_EQ(root.GetCount(), 101);
    EXPECT_EQ(root.GetElementSet().GetSlots().size(), 205u);
  }
  EXPECT_EQ(root.GetElementSet().GetSlots().size(), 101u);
  // RemoveElement detaches a member without erasing it, so the test has to erase the 104 removed
  // ones itself.
  for (int index = 0; index < 104; ++index) members[static_cast<size_t>(index)]->Erase();
}

TEST_F(ComponentTest, AddingParentsTheElementAndExtendsOrInvalidatesTheBounds) {
  CSectionPlane* plane = NewPlane(5);
  root.AddElement(plane);
  EXPECT_EQ(plane->GetParent(), &root);
  EXPECT_THAT(root.GetSectionPlanes(), testing::ElementsAre(plane));
  // Asking for the bounds also makes the stored box valid, which the check after the next addition
  // depends on.
  const CBoundingBox3d box = root.GetBounds();
  EXPECT_TRUE(root.HasSectionPlanes());
  EXPECT_TRUE(box.Contains(CPoint3d(0, 0, 0)));
  EXPECT_TRUE(box.Contains(CPoint3d(0, 0, 5)));

  root.AddElement(NewMember());
  EXPECT_FALSE(root.AreBoundsValid()) << "the first member that is no section plane";
  // Computes the box again, so that the next addition starts from valid bounds and can simply
  // extend them.
  root.GetBounds();
  root.AddElement(NewMember());
  EXPECT_TRUE(root.AreBoundsValid()) << "later members only extend the box";
}

// A component that does not hold the element returns false, yet the change is posted once and the
// element's parent stays the component that really holds it.
TEST_F(ComponentTest, RemovingANonMemberFailsButStillPostsAndDropsTheSectionPlane) {
  CSectionPlane* plane = NewPlane(1);
  root.AddElement(plane);
  CComponentDefinition* other = CComponentDefinition::Create(u"Other");
  root.GetDefinitionList()->AddDefinition(other);
  // Created after the plane was added, so the notifications of that addition are not counted.
  const ChangesOf changes(plane);
  EXPECT_FALSE(other->Remove(plane));
  EXPECT_EQ(changes.count, 1);
  EXPECT_FALSE(other->Remove(nullptr));
  EXPECT_EQ(plane->GetParent(), &root);
  EXPECT_TRUE(root.Remove(plane));
  EXPECT_EQ(plane->GetParent(), nullptr);
  EXPECT_TRUE(root.GetSectionPlanes().empty());
  // Once removed, the plane has no parent left to dispose of it, so the test erases it.
  plane->Erase();
}

// RemoveAll empties the container but leaves each former member pointing at its old parent. A
// caller therefore cannot take a non-null parent as proof of membership.
TEST_F(ComponentTest, RemoveAllKeepsTheParentLinksOfItsMembers) {
  CComponentDefinition* definition = CComponentDefinition::Create(u"Box");
  CDrawingElement* inner = definition->AddElement(NewMember());
  definition->RemoveAll();
  EXPECT_TRUE(definition->IsEmpty());
  EXPECT_EQ(inner->GetParent(), definition);
  // Neither object is held by anything else: the member has left the definition, and the
  // definition was never added to a list. The member goes first, while the parent it still points
  // to exists.
  inner->Erase();
  definition->Erase();
}

TEST_F(ComponentTest, TheCompactingWalkYieldsTheMembersInOrderAndNothingForNoComponent) {
  CDrawingElement* first = root.AddElement(NewMember());
  CDrawingElement* middle = root.AddElement(NewMember());
  CDrawingElement* last = root.AddElement(NewMember());
  root.EraseElement(middle);
  CComponentEntityIterator walk(&root);
  EXPECT_EQ(*walk, first);
  // With the middle member erased, offset 1 is the last member and offset 2 lies past the end,
  // where dereferencing gives null.
  EXPECT_EQ(*(walk + 1), last);
  EXPECT_EQ(*(walk + 2), nullptr);
  CEntity* entity = nullptr;
  CComponentEntityIterator nothing(nullptr);
  // A walk over a null component is allowed: Next returns false and leaves the output pointer
  // null.
  EXPECT_FALSE(nothing.Next(entity));
  EXPECT_EQ(entity, nullptr);
  EXPECT_EQ(*nothing, nullptr);
}

TEST_F(ComponentTest, ResettingSmoothingMarksClearsFacesAndUsesAndTellsOfSmoothEdges) {
  // Both faces come from one Sketch, so they meet in a common edge at x = 1, which is made smooth
  // further down.
  Sketch sketch(root);
  CFace* left = sketch.Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  CFace* right = sketch.Face({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
  for (CFace* face : {left, right}) {
    face->SetSmoothingMark(true);
    face->SetVisitMark(3);
    face->GetOuterLoop()->GetFirstEdgeUse()->SetNormalIndex(5);
  }
  // The return value tells whether a smooth edge was met, not whether a mark was cleared: marks
  // were set here, but the result is false.
  EXPECT_FALSE(root.ResetSmoothingMarks());
  EXPECT_FALSE(left->HasSmoothingMark());
  EXPECT_EQ(right->GetOuterLoop()->GetFirstEdgeUse()->GetNormalIndex(), 0);
  // Asks for the edge between two corners that the faces already share.
  sketch.EdgeBetween({1, 0, 0}, {1, 1, 0})->SetSmooth(true);
  EXPECT_TRUE(root.ResetSmoothingMarks());

  // Visit marks are cleared by a call of their own, separate from the smoothing marks.
  root.ClearFaceMarks();
  EXPECT_EQ(left->GetVisitMark(), 0);
  EXPECT_EQ(right->GetVisitMark(), 0);
}

TEST_F(ComponentTest, CollectsEachNestedDefinitionOnce) {
  CDefinitionList& list = *root.GetDefinitionList();
  CComponentDefinition* cube = CComponentDefinition::Create(u"Cube");
  CComponentDefinition* left = CComponentDefinition::Create(u"Left");
  CComponentDefinition* right = CComponentDefinition::Create(u"Right");
  for (CComponentDefinition* definition : {cube, left, right}) list.AddDefinition(definition);
  left->AddElement(cube->CreateInstance());
  right->AddElement(cube->CreateInstance());
  for (int copy = 0; copy < 2; ++copy) {
    root.AddElement(left->CreateInstance());
    root.AddElement(right->CreateInstance());
  }
  CEntitySet direct;
  // Without recursion only the definitions placed directly in root are collected: four instances,
  // but just Left and Right.
  root.CollectDefinitions(direct, /*recursive=*/false);
  EXPECT_EQ(direct.GetCount(), 2);
  CEntitySet nested;
  root.CollectDefinitions(nested, /*recursive=*/true);
  EXPECT_EQ(nested.GetCount(), 3);
  // Cube has two instances, one in Left and one in Right, and each holder is placed twice, so the
  // paths from root add up to 4.
  EXPECT_EQ(cube->CountPlacements(), 4);
}

// Visiting the leaf once per path would take about 10^12 steps, so this test finishes in
// reasonable time only if the work is shared between placements of one definition.
TEST_F(ComponentTest, TransformedBoundsAreExactAndCostLittleWhereDefinitionsAreSharedDeeply) {
  // Each level places the one below twice, so the leaf edge lies on 2^40 paths.
  constexpr int kDepth = 40;
  CComponentDefinition* level = model.CreateComponentDefinition(u"Leaf");
  level->AddElement(new CEdge(new CVertex({0, 0, 0}), new CVertex({1, 1, 0}), true));
  for (int depth = 1; depth <= kDepth; ++depth) {
    CComponentDefinition* upper = model.CreateComponentDefinition(u"Level");
    upper->AddElement(level->CreateInstance());
    CComponentInstance* shifted = level->CreateInstance();
    // The shift doubles with depth: 1, 2, 4 and so on. Depth 1 puts edges at j = 0 and 1, depth 2
    // at 0 to 3, and depth 40 at 0 to 2^40 - 1, without gaps or overlaps.
    shifted->SetTransformation(CTransformation::Translation(CVector3d(std::ldexp(1.0, depth - 1), 0, 0)));
    upper->AddElement(shifted);
    level = upper;
  }
  root.AddElement(level->CreateInstance());

  // Turned by 45 degrees, the edges (j, 0)-(j + 1, 1) span x from 0 to (2^40 - 1)/sqrt(2) and y from 0 to
  // (2^40 + 1)/sqrt(2); turning the box of the plain bounds instead would reach x = -1/sqrt(2).
  CBoundingBox3d box;
  root.AddToBounds(CTransformation::Rotation(CPoint3d(), CVector3d(0, 0, 1), geometry::kPi / 4), box);
  const double top = std::ldexp(1.0, kDepth);
  EXPECT_NEAR(box.x.min, 0, 1e-6);
  // Near 7.8e11 neighbouring doubles lie about 1.2e-4 apart, so the tolerance is wider here than
  // at zero. It is still far below the 0.7 by which a turned box would differ.
  EXPECT_NEAR(box.x.max, (top - 1) / std::sqrt(2.0), 1e-3);
  EXPECT_NEAR(box.y.min, 0, 1e-6);
  EXPECT_NEAR(box.y.max, (top + 1) / std::sqrt(2.0), 1e-3);
}

TEST_F(ComponentTest, ASectionPlaneInsideAPlacedDefinitionIsBoxedUnderTheWholeTransformation) {
  CComponentDefinition& cut = *model.CreateComponentDefinition(u"Cut");
  CSectionPlane* plane = NewPlane(1);
  cut.AddElement(plane);
  CComponentInstance* instance = cut.CreateInstance();
  instance->SetTransformation(CTransformation::Translation(CVector3d(5, 0, 0)));
  root.AddElement(instance);
  const CTransformation lift = CTransformation::Translation(CVector3d(0, 3, 0));
  CBoundingBox3d expected;
  // The product applies the instance's own shift first and the lift second, so the plane is boxed
  // at an offset of (5, 3, 0) in one step.
  plane->AddToBounds(lift * instance->GetTransformation(), expected);
  CBoundingBox3d box;
  root.AddToBounds(lift, box);
  EXPECT_EQ(box.GetMin(), expected.GetMin());
  EXPECT_EQ(box.GetMax(), expected.GetMax());
}

// Each test of this fixture runs once with undo recording and once without. The run without it
// returns early, before the parts that commit, undo or redo.
class ComponentUndo : public WithAndWithoutUndo {
 protected:
  static CSectionPlane* NewPlane(double height) {
    auto* plane = new CSectionPlane;
    plane->SetPlane(CPlane3d(CVector3d(0, 0, 1), -height));
    return plane;
  }
  static CComponentInstance* NewMember() { return new CComponentInstance; }
  std::vector<CEntity*> Walk(const CComponent& component) const {
    std::vector<CEntity*> members;
    const std::unique_ptr<IEntityIterator> iterator = component.NewIterator();
    for (CEntity* member = nullptr; iterator->Next(member);) members.push_back(member);
    return members;
  }

  CComponent& root = *model.GetRootComponent();
};
INSTANTIATE_TEST_SUITE_P(Undo, ComponentUndo, testing::Bool());

TEST_P(ComponentUndo, ErasingTheActiveSectionPlaneClearsItAndUndoBringsItBack) {
  CSectionPlane* plane = NewPlane(2);
  root.AddElement(plane);
  root.SetActiveSectionPlane(plane);
  Checkpoint();
  root.EraseElement(plane);
  EXPECT_EQ(root.GetStoredActiveSectionPlane(), nullptr);
  EXPECT_TRUE(root.IsEmpty());
  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  // Must hold before the lines below look up index 0. They compare with the member found there and
  // not with the old pointer, so they do not depend on the address surviving the undo.
  ASSERT_EQ(root.GetCount(), 1);
  EXPECT_EQ(root.GetStoredActiveSectionPlane(), root.GetAt(0));
  EXPECT_EQ(root.GetActiveSectionPlane(), root.GetAt(0));
}

TEST_P(ComponentUndo, UndoTakesBackJournaledAdditions) {
  CDrawingElement* kept = root.AddElement(NewMember());
  // Whatever happened before the checkpoint is outside the operation, so the first member survives
  // the undo and only the two later ones are taken back.
  Checkpoint();
  root.AddElement(NewMember());
  root.AddElement(NewMember());
  EXPECT_EQ(root.GetCount(), 3);
  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  EXPECT_THAT(Walk(root), testing::ElementsAre(kept));
  Redo();
  EXPECT_EQ(root.GetCount(), 3);
}

// The default check reports the stray pointer and leaves it in place; only repair mode clears it.
// A plane that belongs to another component stays there, while one without a parent is erased.
TEST_P(ComponentUndo, RepairsAStrayActivePlaneButLeavesAnotherComponentsPlane) {
  CComponentDefinition* other = CComponentDefinition::Create(u"Other");
  root.GetDefinitionList()->AddDefinition(other);
  CSectionPlane* foreign = NewPlane(3);
  other->AddElement(foreign);
  root.SetActiveSectionPlane(foreign);
  const CheckOutcome checked = CheckEntity(&root);
  EXPECT_EQ(checked.result, Validity::kRepairable);
  EXPECT_THAT(checked.report, testing::HasSubstr("The active section plane for"));
  EXPECT_EQ(root.GetStoredActiveSectionPlane(), foreign);
  EXPECT_EQ(CheckEntity(&root, CheckMode::kRepair).result, Validity::kValid);
  EXPECT_EQ(root.GetStoredActiveSectionPlane(), nullptr);
  EXPECT_EQ(other->GetAt(0), foreign) << "the plane is its own component's";

  CSectionPlane* loose = NewPlane(4);
  root.SetActiveSectionPlane(loose);
  // Has to exist before the repair, because the plane is still asked whether it was erased after
  // the repair has erased it.
  KeepErasedAlive keep;
  EXPECT_EQ(CheckEntity(&root, CheckMode::kRepair).result, Validity::kValid);
  EXPECT_TRUE(loose->IsErased());
}

}  // namespace
