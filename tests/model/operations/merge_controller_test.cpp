/*
 * These tests check how newly added entities are merged into a component that already has
 * geometry. A typical test draws old geometry with the fixture's sketch and new geometry with a
 * separate one, hands the set of new entities to a controller, runs the merge and then compares
 * counts, areas and surviving entities. The three flags of Merge turn on gluing of instances,
 * faces from free edges, and splitting at crossings. Other tests cover undo, progress and
 * cancelling, and warnings about hidden faces.
 */
#include "model/operations/merge_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/entity/relationship.h"
#include "model/topology/polyline3d.h"
#include "quillo/utils/notification_center.h"
#include "quillo/utils/progress_reporter.h"
#include "tests/model/topology/face_fixture.h"

namespace {

using testing::ElementsAre;

struct Census {
  int faces = 0;
  int edges = 0;
  int vertices = 0;
  bool operator==(const Census&) const = default;
};

void PrintTo(const Census& census, std::ostream* out) {
  *out << census.faces << " faces, " << census.edges << " edges, " << census.vertices << " vertices";
}

// Counts only what lies directly in the component, without going down into instances. Vertices are
// reached through the ends of edges and gathered in a set, so a corner shared by several edges
// counts once.
Census CensusOf(const CComponent& component) {
  Census census;
  OrderedSet<CVertex*> vertices;
  for (CDrawingElement* element : component.GetElementSet()) {
    if (element->GetType() == EntityType::kFace) ++census.faces;
    if (element->GetType() != EntityType::kEdge) continue;
    ++census.edges;
    vertices.Insert(static_cast<CEdge*>(element)->GetStartVertex());
    vertices.Insert(static_cast<CEdge*>(element)->GetEndVertex());
  }
  census.vertices = vertices.GetCount();
  return census;
}

// Keeps the order of the component's element set, which the grid test relies on to compare the
// order in which faces were made.
std::vector<CFace*> FacesOf(const CComponent& component) {
  std::vector<CFace*> faces;
  for (CDrawingElement* element : component.GetElementSet()) {
    if (element->GetType() == EntityType::kFace) faces.push_back(static_cast<CFace*>(element));
  }
  return faces;
}

/// Entities that a sketch of their own draws, so that they share nothing with what is there.
class NewGeometry {
 public:
  explicit NewGeometry(CComponent& component) : sketch_(component) {}

  NewGeometry& Edge(const CPoint3d& from, const CPoint3d& to) {
    set.Insert(sketch_.EdgeBetween(from, to));
    return *this;
  }
  CFace* Face(const std::vector<CPoint3d>& outer, const CVector3d& normal = CVector3d(0, 0, 1),
              std::initializer_list<std::vector<CPoint3d>> holes = {}) {
    CFace* face = sketch_.Face(outer, holes, normal);
    set.Insert(face);
    // The edges of the outline and of the holes go into the set along with the face, so that the
    // merge treats them as new too.
    for (CEdge* edge : sketch_.Ring(outer)) set.Insert(edge);
    for (const std::vector<CPoint3d>& hole : holes) {
      for (CEdge* edge : sketch_.Ring(hole)) set.Insert(edge);
    }
    return face;
  }

  CEntitySet set;

 private:
  Sketch sketch_;
};

using Merging = TopologyEditing;
// Runs each test with both values of the flag. The tests that undo stop early where IsRecording()
// is false.
INSTANTIATE_TEST_SUITE_P(Undo, Merging, testing::Bool());

TEST_P(Merging, NewVerticesJoinThoseAtTheirPlaceOrSplitTheEdgeTheyLieOn) {
  CEdge* old_edge = sketch.EdgeBetween({0, 0, 0}, {10, 0, 0});
  CVertex* old_end = old_edge->GetEndVertex();
  NewGeometry added(root);
  // Three ways for a new vertex to meet the old edge: 10.0005 is close enough to join its end, 5
  // lies on its middle and splits it, and 0.0004 joins its start.
  added.Edge({10.0005, 0, 0}, {10, 5, 0}).Edge({5, 0, 0}, {5, 5, 0}).Edge({0.0004, 0, 0}, {0, -5, 0});
  // Set after the new edges are drawn, so the undo below goes back to four unmerged edges with
  // eight vertices and not to the old edge alone.
  Checkpoint();

  CMergeController merge(&root, &added.set);
  EXPECT_TRUE(merge.Merge(false, false, false, nullptr));
  // The split turns four edges into five, and the two joined ends bring eight vertices down to
  // six.
  EXPECT_EQ(CensusOf(root), (Census{0, 5, 6}));
  EXPECT_FALSE(old_end->IsErased());
  // The old end vertex survives, and now carries the far half of the split edge and the new edge.
  // The old edge itself keeps the near half, which ends at x = 5.
  EXPECT_EQ(old_end->GetEdgeCount(), 2);
  EXPECT_EQ(old_edge->GetEndVertex()->GetPosition(), CPoint3d(5, 0, 0));
  EXPECT_TRUE(PassesValidityCheck(model));

  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  EXPECT_EQ(CensusOf(root), (Census{0, 4, 8}));
  EXPECT_EQ(old_edge->GetEndVertex(), old_end);
}

TEST_P(Merging, NewEdgesThatCrossAreBothSplitAtTheCrossing) {
  NewGeometry added(root);
  added.Edge({0, 0, 0}, {10, 0, 0}).Edge({5, -5, 0}, {5, 5, 0});
  CMergeController merge(&root, &added.set);
  merge.Merge(false, false, /*intersect=*/true, nullptr);
  EXPECT_EQ(CensusOf(root), (Census{0, 4, 5}));
  // The caller's set is changed by the merge: it went in with two edges and now also holds what
  // the merge made of them.
  EXPECT_EQ(added.set.GetCount(), 5);
  EXPECT_TRUE(PassesValidityCheck(model));
}

/// Four lines each way of a 3 x 3 grid, merged with crossings and free faces; the faces' centres in list order.
std::string MergeGrid(CComponent& component) {
  NewGeometry added(component);
  for (int line = 0; line < 4; ++line) {
    added.Edge({0, double(line), 0}, {3, double(line), 0});
    added.Edge({double(line), 0, 0}, {double(line), 3, 0});
  }
  CMergeController merge(&component, &added.set);
  merge.Merge(false, /*free_faces=*/true, /*intersect=*/true, nullptr);
  // The text records each face's centre and the z of its normal in list order, so comparing two
  // strings compares positions, facing and order at once.
  std::ostringstream centres;
  for (const CFace* face : FacesOf(component)) {
    const CPoint3d centre = face->GetBounds().GetCenter();
    centres << centre.x << "," << centre.y << " " << face->GetPlane().GetNormal().z << "; ";
  }
  return centres.str();
}

TEST_P(Merging, AGridOfLinesBecomesNineFacesInTheSameOrderEveryTime) {
  const std::string first = MergeGrid(root);
  // The eight lines are cut into three pieces each, which gives 24 edges, with 4 x 4 crossings and
  // ends as vertices.
  EXPECT_EQ(CensusOf(root), (Census{9, 24, 16}));
  for (const CFace* face : FacesOf(root)) {
    EXPECT_EQ(face->GetPlane().GetNormal(), CVector3d(0, 0, -1));
    EXPECT_NEAR(face->GetArea(), 1, 1e-9);
  }
  EXPECT_TRUE(PassesValidityCheck(model));
  // The second grid has the same coordinates but different entities, so an order that depended on
  // their addresses could show up as a different string.
  CComponentDefinition* other = CComponentDefinition::Create(u"Grid");
  root.GetDefinitionList()->AddDefinition(other);
  EXPECT_EQ(MergeGrid(*other), first);
}

TEST_P(Merging, ANewFaceOverAnOldOneOfTheOtherFacingReplacesItAndKeepsItsOwnFacing) {
  sketch.Face(Square(0, 0, 10));
  NewGeometry added(root);
  CFace* cover = added.Face(Square(0, 0, 10), CVector3d(0, 0, -1));
  CMergeController merge(&root, &added.set);
  EXPECT_TRUE(merge.Merge(false, false, false, nullptr));
  EXPECT_THAT(FacesOf(root), ElementsAre(cover));
  EXPECT_EQ(cover->GetPlane().GetNormal(), CVector3d(0, 0, -1));
  // The new face is marked 6 when it coincides with an old one of opposite facing; the test with
  // equal facing expects 3.
  EXPECT_EQ(cover->GetOperandMark(), 6);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(Merging, FacesThatOverlapOnlyInPartAreLeftAsTheyWere) {
  CFace* wall = sketch.Face(Square(0, 0, 10));
  NewGeometry added(root);
  // This parallelogram has base 10 and height 5, so its area is 50. It leans out to x = 15, and
  // its upper edge passes the wall's rim at (10, 5, 0), so neither face contains the other.
  CFace* slanted = added.Face({{0, 0, 0}, {10, 0, 0}, {15, 5, 0}, {5, 5, 0}});
  CMergeController merge(&root, &added.set);
  merge.Merge(false, false, false, nullptr);
  EXPECT_THAT(FacesOf(root), ElementsAre(wall, slanted));
  EXPECT_NEAR(wall->GetArea(), 100, 1e-9);
  EXPECT_NEAR(slanted->GetArea(), 50, 1e-9);
  EXPECT_EQ(wall->GetPlane().GetNormal(), CVector3d(0, 0, 1));
  EXPECT_EQ(slanted->GetPlane().GetNormal(), CVector3d(0, 0, 1));
  EXPECT_EQ(merge.GetEmbeddedFaceCount(), 0);
}

TEST_P(Merging, AnInstanceThatSnapsIsGluedToTheFaceUnderItsBottomCentre) {
  CFace* floor = sketch.Face(Square(0, 0, 10));
  CComponentDefinition* chair = CComponentDefinition::Create(u"Chair");
  root.GetDefinitionList()->AddDefinition(chair);
  Sketch(*chair).Face(Square(0, 0, 1));
  chair->GetBehavior()->SetSnapTo(true);
  CComponentInstance* placed = chair->CreateInstance();
  // The chair's unit square lands on 4 to 5 both ways, so its bottom centre is (4.5, 4.5, 0), well
  // within the floor.
  placed->SetTransformation(CTransformation::Translation(CVector3d(4, 4, 0)));
  root.AddElement(placed);
  CEntitySet added;
  added.Insert(placed);

  CMergeController merge(&root, &added);
  EXPECT_TRUE(merge.Merge(/*glue=*/true, false, false, nullptr));
  std::vector<CRelationship*> driven;
  // In the gluing relationship the instance is the driven side and the face the driving one, so it
  // is looked up from the instance.
  ASSERT_EQ(placed->CollectRelationshipsAsDriven(driven), 1);
  EXPECT_EQ(driven.front()->GetDriving(), floor);
  EXPECT_EQ(CMergeController::FindGlueTarget(placed, &root, CEntitySet(), true), floor);
  // The instance stands on its own face as well.
  CEntitySet excluded;
  excluded.Insert(floor);
  EXPECT_EQ(CMergeController::FindGlueTarget(placed, &root, excluded, true), placed);
  excluded.Insert(placed);
  // With the floor and the instance itself both excluded there is nothing left to glue to, and the
  // answer is null.
  EXPECT_EQ(CMergeController::FindGlueTarget(placed, &root, excluded, true), nullptr);
}

TEST_P(Merging, ANewFaceOverAnOldOneOfTheSameFacingReplacesIt) {
  sketch.Face(Square(0, 0, 10));
  NewGeometry added(root);
  CFace* cover = added.Face(Square(0, 0, 10));
  Checkpoint();
  CMergeController merge(&root, &added.set);
  EXPECT_TRUE(merge.Merge(false, false, false, nullptr));
  // Both squares have the same corners, so two faces, eight edges and eight vertices fall together
  // into one face, four edges and four vertices.
  EXPECT_EQ(CensusOf(root), (Census{1, 4, 4}));
  EXPECT_THAT(FacesOf(root), ElementsAre(cover));
  EXPECT_EQ(cover->GetOperandMark(), 3);
  EXPECT_TRUE(PassesValidityCheck(model));
  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  EXPECT_EQ(CensusOf(root), (Census{2, 8, 8}));
}

TEST_P(Merging, ARectangleOnTheRimOfAFaceIsCutIntoIt) {
  CFace* wall = sketch.Face(Square(0, 0, 10));
  NewGeometry added(root);
  // The panel shares the corner (0, 0, 0), and two of its sides run along the wall's rim. Its area
  // of 4 x 3 = 12 is taken out of the wall's 100, which leaves 88.
  CFace* panel = added.Face({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
  CMergeController merge(&root, &added.set);
  EXPECT_TRUE(merge.Merge(false, false, false, nullptr));
  EXPECT_THAT(FacesOf(root), ElementsAre(wall, panel));
  EXPECT_NEAR(wall->GetArea(), 88, 1e-9);
  EXPECT_NEAR(panel->GetArea(), 12, 1e-9);
  EXPECT_EQ(panel->GetOperandMark(), 3);
  // A face cut into another counts as embedded, unlike the partly overlapping one above, for which
  // the count stays 0.
  EXPECT_EQ(merge.GetEmbeddedFaceCount(), 1);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(Merging, AnExplodedPolylineSplitsTheEdgesItCrosses) {
  CEdge* old_edge = sketch.EdgeBetween({0, 0, 0}, {10, 0, 0});
  auto* polyline = new CPolyline3d;
  for (const CPoint3d& point : {CPoint3d(5, -5, 0), CPoint3d(5, 5, 0), CPoint3d(10, 0, 0)}) polyline->AddPoint(point);
  root.AddElement(polyline);
  CEntitySet made;
  polyline->Explode(nullptr, &made);
  // The first segment crosses the old edge at x = 5, which makes two halves of each. The second
  // only ends at the old edge's end and stays whole, so there are five edges.
  EXPECT_EQ(CensusOf(root), (Census{0, 5, 5}));
  EXPECT_EQ(old_edge->GetEndVertex()->GetPosition(), CPoint3d(5, 0, 0));
  EXPECT_FALSE(polyline->IsErased());
  // Exploding leaves the polyline in the component, so the test removes it itself.
  root.EraseElement(polyline);
  EXPECT_TRUE(PassesValidityCheck(model));
}

/// Takes down what the merge reports, and answers the question of cancelling with yes at the given asking.
class ProgressLog : public IProgressReporter {
 public:
  explicit ProgressLog(int cancel_at) : cancel_at_(cancel_at) {}
  // The count goes up before it is compared, so a cancel_at of 1 cancels at the first asking and 0
  // never cancels.
  bool IsCancelled() override { return ++asked == cancel_at_; }
  void SetPosition(double /*position*/) override {}
  void SetProgress(double amount) override { amounts.push_back(amount); }
  void Step() override { ++steps; }
  void SetMessage(const quillo_ustring& /*message*/) override {}

  std::vector<double> amounts;
  int asked = 0;
  int steps = 0;

 private:
  int cancel_at_;
};

TEST_P(Merging, ProgressIsSharedOutBetweenTheVertexPassAndTheFaceSearchAndCancellingThrowsMinusOne) {
  NewGeometry added(root);
  added.Edge({0, 0, 0}, {4, 0, 0}).Edge({4, 0, 0}, {0, 3, 0}).Edge({0, 3, 0}, {0, 0, 0});
  // Taken before the merge, because the face that the merge adds would change the count used in
  // the expected amount.
  const int members = root.GetCount();
  ProgressLog log(/*cancel_at=*/0);
  CMergeController merge(&root, &added.set);
  // The second argument is the share of the whole progress that this merge may use, and it scales
  // both amounts below.
  merge.SetProgress(&log, 0.5);
  EXPECT_TRUE(merge.Merge(false, /*free_faces=*/true, false, nullptr));
  // 70 per cent over the component's members, then 30 over twice the new entities, as no vertex merged; one step
  // per edge in each pass.
  ASSERT_EQ(log.amounts.size(), 2u);
  EXPECT_DOUBLE_EQ(log.amounts[0], 0.5 * 70 / (members * 100.0));
  EXPECT_DOUBLE_EQ(log.amounts[1], 0.5 * 30 / (2 * 3 * 100.0));
  EXPECT_EQ(log.steps, 6);
  // The merge asks about cancelling as often as it steps: three edges in two passes give six.
  EXPECT_EQ(log.asked, 6);
  EXPECT_EQ(CensusOf(root), (Census{1, 3, 3}));

  NewGeometry more(root);
  more.Edge({10, 0, 0}, {14, 0, 0});
  ProgressLog cancelling(/*cancel_at=*/1);
  CMergeController cancelled(&root, &more.set);
  cancelled.SetProgress(&cancelling, 1);
  try {
    cancelled.Merge(false, true, false, nullptr);
    ADD_FAILURE() << "the merge went on";
  } catch (int code) {
    EXPECT_EQ(code, -1);
  }
  // The asking comes before the step, so cancelling at the first one leaves no step reported.
  EXPECT_EQ(cancelling.steps, 0);
}

/// The records of every "Warn Hidden Merged" posted while it lives.
class HiddenMergeWarnings : public quillo::IObserver {
 public:
  HiddenMergeWarnings() { utils::CNotificationCenter::GetInstance().AddObserver(kWarnHiddenMerged, this); }
  // The centre was given a pointer to this object, so the object has to be taken off before it
  // goes away.
  ~HiddenMergeWarnings() override { utils::CNotificationCenter::GetInstance().ForgetObserver(this); }
  void OnNotification(const char* /*name*/, void* argument) override {
    const auto& warning = *static_cast<HiddenMergeWarning*>(argument);
    records.push_back({warning.face_hidden, warning.layer_hidden});
  }

  std::vector<std::pair<int, int>> records;
};

TEST_P(Merging, AFaceFoundOnAHiddenLayerOrHiddenItselfIsWarnedOf) {
  CLayer* const attic = root.GetLayerManager()->AddLayer(u"Attic");
  CFace* const old_face = sketch.Face(Square(0, 0, 10));
  old_face->SetLayer(attic);
  attic->SetHidden(true);
  HiddenMergeWarnings warnings;
  NewGeometry across(root);
  // The new edge runs from rim to rim at x = 5 and so cuts the old face in two, which makes the
  // merge find that face although its layer is hidden.
  across.Edge({5, 0, 0}, {5, 10, 0});
  CMergeController(&root, &across.set).Merge(false, false, false, nullptr);
  EXPECT_EQ(CensusOf(root).faces, 2);
  // The first number counts faces hidden themselves, the second faces on a hidden layer. This face
  // is not hidden itself, so only the second is 1.
  EXPECT_THAT(warnings.records, ElementsAre(std::pair{0, 1}));

  warnings.records.clear();
  CFace* const hidden = sketch.Face(Square(0, 20, 10));
  hidden->SetHidden(true);
  NewGeometry through(root);
  through.Edge({5, 20, 0}, {5, 30, 0});
  CMergeController(&root, &through.set).Merge(false, false, false, nullptr);
  EXPECT_THAT(warnings.records, ElementsAre(std::pair{1, 0}));

  // Nothing hidden found, nothing posted.
  warnings.records.clear();
  NewGeometry apart(root);
  apart.Face(Square(20, 0, 5));
  apart.Edge({20, 0, 0}, {25, 5, 0});
  CMergeController(&root, &apart.set).Merge(false, false, false, nullptr);
  EXPECT_TRUE(warnings.records.empty());
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(Merging, AMergedFaceLosesTheHolesThatRepeatAnotherOrLieInsideOne) {
  NewGeometry added(root);
  // The first hole twice over the same edges, and a small hole inside the second one.
  CFace* face = added.Face(Square(0, 0, 20), CVector3d(0, 0, 1),
                           {Square(2, 2, 3), Square(2, 2, 3), Square(10, 10, 6), Square(12, 12, 1)});
  CMergeController merge(&root, &added.set);
  merge.Merge(false, false, false, nullptr);
  ASSERT_FALSE(face->IsErased());
  // Five loops go in, the outer one and four holes. The repeated hole and the one from 12 to 13
  // inside the hole from 10 to 16 are dropped, which leaves the outer loop and two holes, of areas
  // 9 and 36.
  EXPECT_EQ(face->GetLoopCount(), 3);
  EXPECT_NEAR(face->GetArea(), 400 - 9 - 36, 1e-9);
  EXPECT_TRUE(PassesValidityCheck(model));
}

}  // namespace
