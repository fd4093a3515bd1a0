/*
 * Tests CLoop as a closed ring of linked edge uses: how constructors orient it, what its geometric
 * queries answer, how its walks end, and how it is stored, read and checked. Several tests damage
 * a link, an edge or an owner on purpose, observe the effect, and put the ring back before the
 * loop is let go. Areas are measured about kUp, so their sign tells the direction of the ring. The
 * old-format helpers write a record field by field and read it back under a version map that gives
 * loops and uses schema 0.
 */
#include <absl/container/flat_hash_set.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "model/entity/validity_report.h"
#include "model/topology/enumerators.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_map.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/archive_bytes.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

const CVector3d kUp(0, 0, 1);

using LoopTest = TopologyTest;

TEST_F(LoopTest, ConstructorsOrientTheRingAsTheirKindRequires) {
  // Clockwise seen from above.
  const std::vector<CPoint3d> clockwise = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  std::vector<CEdge*> edges = sketch.Ring(clockwise);

  CFace face;
  // Given a face, the constructor makes an outer loop and turns the clockwise corners round, so
  // the area becomes positive.
  const EntityPtr<CLoop> outer(new CLoop(3, edges.data(), &face));
  EXPECT_GT(outer->ComputeArea(kUp), 0);
  EXPECT_TRUE(outer->IsOuter());

  // Given a normal last, the constructor makes a hole, which must run clockwise. These corners
  // already do, so their order is kept and the area is -0.5.
  const EntityPtr<CLoop> hole(new CLoop(3, edges.data(), kUp));
  EXPECT_NEAR(hole->ComputeArea(kUp), -0.5, 1e-12);
  EXPECT_FALSE(hole->IsOuter());
  EXPECT_THAT(CornersOf(hole.get()), ElementsAre(clockwise[0], clockwise[1], clockwise[2]));
}

TEST_F(LoopTest, BuildingTurnsEachUseToMeetTheNextEdge) {
  const CPoint3d a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
  // The middle edge is stored from c to b, while the ring goes from b to c. Its use alone has to
  // be reversed for the ends to meet.
  std::vector<CEdge*> edges = {sketch.EdgeBetween(a, b), sketch.EdgeBetween(c, b), sketch.EdgeBetween(c, a)};
  const EntityPtr<CLoop> loop(new CLoop(kUp, 3, edges.data()));
  const CEdgeUse* const first = loop->GetFirstEdgeUse();
  EXPECT_FALSE(first->IsReversed());
  EXPECT_TRUE(first->GetNext()->IsReversed());
  EXPECT_FALSE(first->GetNext()->GetNext()->IsReversed());
  EXPECT_THAT(CornersOf(loop.get()), ElementsAre(a, b, c));
}

TEST_F(LoopTest, ConvexityTreatsStraightCornersAndDoublingBackAsTold) {
  struct Case {
    const char* name;
    std::vector<CPoint3d> points;
    bool strict;
    bool allowing_straight;
  };
  // The middle vertex (1, 0) is straight, so only the lenient call accepts it. The L turns right
  // at (1, 1) and fails both ways. At (2, 0) the last ring turns back on itself: the cross product
  // there is zero as at a straight corner, yet even the lenient call must refuse it.
  const std::vector<Case> cases = {
      {"square", Square(0, 0, 1), true, true},
      {"square with a middle vertex", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, false, true},
      {"L shape", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, false, false},
      {"doubling back", {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Sketch own(root);
    std::vector<CEdge*> edges = own.Ring(test.points);
    const EntityPtr<CLoop> loop(new CLoop(kUp, static_cast<int>(edges.size()), edges.data()));
    EXPECT_EQ(loop->ComputeIsConvex(kUp, false), test.strict);
    EXPECT_EQ(loop->ComputeIsConvex(kUp, true), test.allowing_straight);
  }
}

TEST_F(LoopTest, ClassifiesPointsByCrossingsAlongTheAxis) {
  // A diamond whose side and top vertices lie on the rays of the points tested.
  const std::vector<CPoint3d> diamond = {{0, -2, 0}, {2, 0, 0}, {0, 2, 0}, {-2, 0, 0}};
  std::vector<CEdge*> edges = sketch.Ring(diamond);
  const EntityPtr<CLoop> loop(new CLoop(kUp, 4, edges.data()));
  const EntityPtr<CLoop> square_loop(new CLoop(kUp, 4, sketch.Ring(Square(10, 0, 2)).data()));
  constexpr int kAlongX = 0;
  struct Case {
    CPoint3d point;
    int expected;
  };
  // A ray through a vertex meets two edges at once. At (2, 0) they must count as one crossing, or
  // the centre would come out even and so outside. At the top vertex (0, 2) both edges lie on the
  // same side of the ray, so the count must stay even.
  const std::vector<Case> cases = {
      {{0, -2, 0}, kOnVertex},  // the first vertex
      {{1, -1, 0}, kOnEdge},
      {{0, 0, 0}, kInside},    // the ray passes through the vertex (2, 0), where the boundary crosses
      {{-3, 2, 0}, kOutside},  // the ray only touches the top vertex
      {{3, 0, 0}, kOutside},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(loop->ClassifyPoint(test.point, 0.001, kAlongX), test.expected) << test.point.x << ", " << test.point.y;
  }
  // A point on a side that lies along the ray's line.
  EXPECT_EQ(square_loop->ClassifyPoint({11, 0, 0}, 0.001, kAlongX), kOnEdge);
  // From (11, 1) the ray meets only the side at x = 12, one crossing. From (13, 1) it runs away
  // from the square and meets nothing.
  EXPECT_EQ(square_loop->ClassifyPoint({11, 1, 0}, 0.001, kAlongX), kInside);
  EXPECT_EQ(square_loop->ClassifyPoint({13, 1, 0}, 0.001, kAlongX), kOutside);
}

TEST_F(LoopTest, AreaNeedsThreeVerticesAndTheSquaredTolerance) {
  const EntityPtr<CLoop> empty(new CLoop);
  EXPECT_EQ(empty->ComputeArea(kUp), 0);
  // Out and back along one segment makes a closed ring of two uses, which encloses nothing.
  std::vector<CEdge*> two = {sketch.EdgeBetween({0, 0, 0}, {1, 0, 0}), sketch.EdgeBetween({1, 0, 0}, {0, 0, 0})};
  const EntityPtr<CLoop> pair(new CLoop(kUp, 2, two.data()));
  EXPECT_EQ(pair->ComputeArea(kUp), 0);

  // Triangles of base 1 whose heights give areas just below and above 1e-6.
  for (const auto& [height, expected] : {std::pair{1.9e-6, false}, std::pair{2.1e-6, true}}) {
    Sketch own(root);
    std::vector<CEdge*> edges = own.Ring({{20, 0, 0}, {21, 0, 0}, {20, height, 0}});
    const EntityPtr<CLoop> loop(new CLoop(kUp, 3, edges.data()));
    double area = 0;
    // The heights give areas of 0.95e-6 and 1.05e-6, one on each side of the limit. The area is
    // written out even when the answer is false.
    EXPECT_EQ(loop->HasNonZeroArea(kUp, &area), expected);
    EXPECT_NEAR(area, height / 2, 1e-15);
  }
}

TEST_F(LoopTest, ARingThatMissesItsFirstUseIsCountedToTheCapAndNoFurther) {
  std::vector<CEdge*> edges = sketch.Ring(Square(0, 0, 1));
  const EntityPtr<CLoop> loop(new CLoop(kUp, 4, edges.data()));
  CEdgeUse* const first = loop->GetFirstEdgeUse();
  CEdgeUse* const last = first->GetPrevious();
  // The links now run first, second, third, last, second and so on. A walk that waits to meet the
  // first use again would never end.
  last->SetNext(first->GetNext());
  EXPECT_EQ(loop->GetEdgeUseCount(), 10001);
  // The walks take each use that the links reach once.
  EXPECT_EQ(CLoop::GetRingLength(loop.get()), 4);
  // There is room for exactly four positions, so a walk that went round again would write past the
  // end.
  std::vector<CPoint3d> positions(4);
  EXPECT_EQ(loop->GetVertexPositions(positions.data()), 4);
  EXPECT_THAT(positions, ElementsAre(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0), CPoint3d(1, 1, 0), CPoint3d(0, 1, 0)));
  // The ring is closed again before the loop is let go.
  last->SetNext(first);
  EXPECT_EQ(loop->GetEdgeUseCount(), 4);
}

TEST_F(LoopTest, ALoopOfNoComponentLongerThanTheCapIsWalkedWhole) {
  // A polygon of 10,050 corners on a circle of radius 10, whose edges belong to no component.
  constexpr int kCorners = 10050;
  std::vector<CVertex*> vertices;
  for (int i = 0; i < kCorners; ++i) {
    const double angle = 2 * std::numbers::pi * i / kCorners;
    vertices.push_back(new CVertex(CPoint3d(10 * std::cos(angle), 10 * std::sin(angle), 0)));
  }
  std::vector<CEdge*> edges;
  // The modulo joins the last corner to the first, which closes the polygon.
  for (int i = 0; i < kCorners; ++i) edges.push_back(new CEdge(vertices[i], vertices[(i + 1) % kCorners], false));
  auto* const loop = new CLoop(kUp, kCorners, edges.data());

  // The capped count gives 10001 for a sound ring of 10,050 as well, so it cannot size a buffer
  // for long loops. GetRingLength gives the true length and is what the positions below must agree
  // with.
  EXPECT_EQ(loop->GetEdgeUseCount(), 10001);
  EXPECT_EQ(CLoop::GetRingLength(loop), kCorners);
  std::vector<CPoint3d> positions(kCorners);
  EXPECT_EQ(loop->GetVertexPositions(positions.data()), kCorners);
  EXPECT_EQ(positions.back(), vertices.back()->GetPosition());
  // A regular polygon of n corners has the area n/2 · r² · sin(2π/n). With r² = 100 this comes
  // close to the circle's 100π, about 314.16.
  EXPECT_NEAR(loop->ComputeArea(kUp), 0.5 * kCorners * 100 * std::sin(2 * std::numbers::pi / kCorners), 1e-9);

  // With no component to hold them, the loop and its edges are erased by hand, the loop first
  // because its uses refer to the edges.
  loop->Erase();
  for (CEdge* edge : edges) edge->Erase();
}

TEST_F(LoopTest, RemovingRepeatedEdgesTakesAnOutAndBackEdgeOnce) {
  // a-b-c-b: the edge b-c is walked out and straight back.
  const CPoint3d a(0, 0, 0), b(1, 0, 0), c(2, 0, 0), d(1, 1, 0);
  std::vector<CEdge*> edges = {sketch.EdgeBetween(a, b), sketch.EdgeBetween(b, c), sketch.EdgeBetween(c, b),
                               sketch.EdgeBetween(b, d), sketch.EdgeBetween(d, a)};
  const EntityPtr<CLoop> loop(new CLoop(kUp, 5, edges.data()));
  // The report gathers messages outside the loop, so it is emptied first to leave only those of
  // this removal.
  CheckValidity::ClearReport();
  EXPECT_TRUE(loop->RemoveRepeatedEdges());
  // Both uses of b-c go, 5 - 2 = 3, and the ring closes again at b.
  EXPECT_EQ(loop->GetEdgeUseCount(), 3);
  EXPECT_THAT(CornersOf(loop.get()), ElementsAre(a, b, d));
  EXPECT_FALSE(loop->RemoveRepeatedEdges());
  const std::string report = CheckValidity::GetReport().ToUTF8();
  EXPECT_THAT(report, HasSubstr("Repeated edge (CEdge"));
  // The first and last places of the text agree only if it occurs once, so the edge is reported
  // once although two uses went.
  EXPECT_EQ(report.find("Repeated edge"), report.rfind("Repeated edge"));
}

TEST_F(LoopTest, ARecordWithAUseOfAnotherLoopOrWithoutAnEdgeIsBadData) {
  std::vector<CEdge*> edges = sketch.Ring(Square(0, 0, 1));
  const EntityPtr<CLoop> loop(new CLoop(kUp, 4, edges.data()));
  const EntityPtr<CLoop> other(new CLoop(kUp, 4, sketch.Ring(Square(5, 0, 1)).data()));
  CEdgeUse* const second = loop->GetFirstEdgeUse()->GetNext();

  second->SetLoop(other.get());
  // The record is written while the second use names the other loop. The owner is put back before
  // reading, since the bytes already hold the damage.
  Bytes bytes = StoreToBytes([&](CArchive& archive) { archive.WriteObject(loop.get()); });
  second->SetLoop(loop.get());
  EXPECT_EQ(ReadFailure<CLoop>(bytes), mfc::ArchiveCause::kBadData);

  // The edge and its direction are noted first, because both are needed to attach the use again
  // after it is stored without one.
  CEdge* const edge = second->GetEdge();
  const bool reversed = second->IsReversed();
  second->SetEdge(nullptr, false);
  bytes = StoreToBytes([&](CArchive& archive) { archive.WriteObject(loop.get()); });
  second->SetEdge(edge, reversed);
  EXPECT_EQ(ReadFailure<CLoop>(bytes), mfc::ArchiveCause::kBadData);
}

/// Writes a use as records of the oldest schema do: its fields, then its previous and next uses, each in full where
/// it first appears.
void StoreOldUse(CArchive& archive, CEdgeUse* use, absl::flat_hash_set<const CEdgeUse*>& written) {
  // A null or already written use goes out as a plain reference, which ends the recursion. For
  // uses 1 to 4, the record of 1 holds that of 4, which holds 3, which holds 2. From there each
  // remaining link refers to a use already written.
  if (!use || !written.insert(use).second) return archive.WriteObject(use);
  archive.WriteClass(&CEdgeUse::kClass);
  // The use is mapped before its neighbours are written, so that their links back to it come out
  // as references.
  archive.MapObject(use);
  archive.WriteObject(nullptr);
  archive.WriteObject(use->GetEdge());
  archive.WriteBool(use->IsReversed());
  archive.WriteObject(use->GetLoop());
  StoreOldUse(archive, use->GetPrevious(), written);
  StoreOldUse(archive, use->GetNext(), written);
}

/// A loop record of the oldest schema: the bytes and the first use, whose record names the rest of the ring.
Bytes OldLoopRecord(CLoop* loop) {
  return StoreToBytes([&](CArchive& archive) {
    absl::flat_hash_set<const CEdgeUse*> written;
    archive.WriteClass(&CLoop::kClass);
    // Mapping the loop here lets each use name it as its owner without starting a second record of
    // it.
    archive.MapObject(loop);
    archive.WriteObject(nullptr);
    archive.WriteBool(loop->IsOuter());
    archive.WriteBool(loop->IsConvex());
    StoreOldUse(archive, loop->GetFirstEdgeUse(), written);
  });
}

/// Reads loops and uses as a file whose table gives both the oldest schema.
mfc::ScopedVersionMap ReadingOldLoops() {
  // The table starts as a copy of the one for 16000, and only these two classes are set back to
  // schema 0.
  auto map = std::make_unique<mfc::CVersionMap>(mfc::GetVersionMap(16000));
  map->Add(&CLoop::kClass, 0);
  map->Add(&CEdgeUse::kClass, 0);
  return mfc::ScopedVersionMap(std::move(map));
}

TEST_F(LoopTest, AnOldRecordKeepsTheRingItsUsesNameAndRefusesOneThatDoesNotCloseOnTheFirst) {
  std::vector<CEdge*> edges = sketch.Ring(Square(0, 0, 1));
  const EntityPtr<CLoop> loop(new CLoop(kUp, 4, edges.data()));
  // Held in a local variable, the map stays in force for the sound record and both broken ones.
  const mfc::ScopedVersionMap reading = ReadingOldLoops();

  const Bytes sound = OldLoopRecord(loop.get());
  LoadFromBytes(sound, [&](CArchive& archive) {
    const CLoop* const read = archive.ReadObject<CLoop>();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetEdgeUseCount(), 4);
    EXPECT_EQ(CornersOf(read), CornersOf(loop.get()));
    // The objects made by reading belong to no component, so the test destroys them itself.
    for (CObject* object : archive.GetCreatedObjects()) CEntity::Destroy(static_cast<CEntity*>(object));
  });

  // The last use leads on to the second rather than back to the first, or to nothing.
  CEdgeUse* const first = loop->GetFirstEdgeUse();
  CEdgeUse* const last = first->GetPrevious();
  // The null is cast because the braced list needs both elements to have one type.
  for (CEdgeUse* next : {first->GetNext(), static_cast<CEdgeUse*>(nullptr)}) {
    last->SetNext(next);
    const Bytes broken = OldLoopRecord(loop.get());
    // The link is mended as soon as the bytes are taken, so the second break starts from a sound
    // ring and the loop ends the test whole.
    last->SetNext(first);
    EXPECT_EQ(ReadFailure<CLoop>(broken), mfc::ArchiveCause::kBadData);
  }
}

TEST_F(LoopTest, CheckingAClockwiseOuterLoopFlipsALoneLoopsFaceAndReversesOtherwise) {
  CFace* const lone = sketch.Face(Square(0, 0, 1));
  lone->GetOuterLoop()->Reverse();
  EXPECT_EQ(CheckEntity(lone->GetOuterLoop(), CheckMode::kRepair).result, Validity::kValid);
  // With no hole to consider, the check turns the plane over to suit the loop. The loop itself
  // stays clockwise seen from above, hence the negative area about kUp.
  EXPECT_LT(lone->GetPlane().c, 0);
  EXPECT_LT(lone->GetOuterLoop()->ComputeArea(kUp), 0);

  CFace* const holed = sketch.Face(Square(10, 0, 4), {Square(11, 1, 1)});
  holed->GetOuterLoop()->Reverse();
  const CheckOutcome outcome = CheckEntity(holed->GetOuterLoop(), CheckMode::kRepair);
  EXPECT_EQ(outcome.result, Validity::kValid);
  EXPECT_THAT(outcome.report, HasSubstr("is oriented wrong - fixed"));
  // Turning this plane over would put the hole the wrong way round, so the plane stays and the
  // outer loop is reversed instead.
  EXPECT_GT(holed->GetPlane().c, 0);
  EXPECT_GT(holed->GetOuterLoop()->ComputeArea(kUp), 0);
}

TEST_F(LoopTest, ACheckWithoutResultsSkipsTheWalkOfTheUses) {
  CFace* const face = sketch.Face(Square(0, 0, 1));
  CLoop* const loop = face->GetOuterLoop();
  // A gap between two uses is found only by the deep check.
  CEdgeUse* const use = loop->GetFirstEdgeUse()->GetNext();
  // Flipping one use swaps its ends, so it no longer meets either neighbour although all links are
  // intact.
  use->SetReversed(!use->IsReversed());
  // Without a results object the answer is kValid despite the gap, so such a call says nothing
  // about whether the uses connect.
  EXPECT_EQ(Validate(loop, CheckMode::kCheck, nullptr), Validity::kValid);
  EXPECT_THAT(CheckEntity(loop).report, HasSubstr("Edges are not connected"));
  use->SetReversed(!use->IsReversed());
}

}  // namespace
