/*
 * Checks how a face keeps its plane, loops and materials when it is built, stored, read back,
 * repaired and erased. Record tests write a face to bytes and read it under a chosen version,
 * whose scoped setting must be alive during both steps; some alter the bytes in between. Repair
 * tests draw a defective face, check it, repair it and check again, expecting an empty report at
 * the end. Ownership runs through all of them: a loop knows its face, edges and materials count
 * their uses, and a face lets go of a material before that material is erased.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/materials/material.h"
#include "model/topology/enumerators.h"
#include "quillo/mfc/version_info.h"
#include "quillo/mfc/version_map.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/archive_bytes.h"

namespace {

using testing::HasSubstr;
using testing::Not;

using FaceTest = TopologyTest;

using FaceEditing = TopologyEditing;
// Runs the FaceEditing tests once for each value of Bool; a test asks IsRecording where the two
// runs have to differ.
INSTANTIATE_TEST_SUITE_P(Undo, FaceEditing, testing::Bool());

TEST_F(FaceTest, ADefaultFaceHasNoOuterLoopAndFailsItsCheck) {
  auto* const face = new CFace;
  root.AddElement(face);
  EXPECT_EQ(face->GetPlane().c, 1);
  EXPECT_EQ(face->GetLoopCount(), 0);
  EXPECT_EQ(face->GetOuterLoop(), nullptr);
  const CheckOutcome outcome = CheckEntity(face);
  // A missing outer loop is reported as invalid, not as repairable.
  EXPECT_EQ(outcome.result, Validity::kInvalid);
  EXPECT_THAT(outcome.report, HasSubstr("The outer loop for CFace"));
}

TEST_F(FaceTest, AClockwiseOuterLoopReversesThePlane) {
  // Seen from +z these corners run clockwise, against the plane normal that is passed to the face
  // below.
  std::vector<CEdge*> edges = sketch.Ring({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  auto* const loop = new CLoop(CVector3d(0, 0, 1), 4, edges.data());
  auto* const face = new CFace(CPlane3d(CVector3d(0, 0, 1), 2), loop);
  root.AddElement(face);
  // All the plane's coefficients change sign together: (0, 0, 1, 2) becomes (0, 0, -1, -2). That
  // is the same set of points with the normal turned, so the loop now winds counter-clockwise
  // about it. The loop itself is kept, and the face becomes its owner.
  EXPECT_EQ(face->GetPlane().c, -1);
  EXPECT_EQ(face->GetPlane().d, -2);
  EXPECT_EQ(loop->GetFace(), face);
}

/// Reads back a face that was written alone, and erases what was read at the end of the test.
class FaceRecord : public TopologyTest {
 protected:
  // The order matters. Materials and edges are gathered while the face still has its loops and
  // references, the face is erased next to end its uses of them, and its edges follow. Materials
  // wait until all faces are gone. Both lists leave out repeats, since the two sides of a face may
  // share a material and an edge may be used twice, and nothing may be erased twice.
  ~FaceRecord() override {
    std::vector<CMaterial*> materials;
    for (CFace* face : read_) {
      for (CMaterial* material : {face->GetMaterial(), face->GetBackMaterial()}) {
        if (material && std::find(materials.begin(), materials.end(), material) == materials.end()) {
          materials.push_back(material);
        }
      }
      std::vector<CEdge*> edges;
      std::unique_ptr<CEnumEdge> walk = face->NewEdgeEnumerator();
      for (CEdge* edge = nullptr; walk->Next(edge);) {
        if (std::find(edges.begin(), edges.end(), edge) == edges.end()) edges.push_back(edge);
      }
      face->Erase();
      for (CEdge* edge : edges) edge->Erase();
    }
    for (CMaterial* material : materials) material->Erase();
  }

  // Writing and reading follow whichever save version, file version and version map are in scope
  // at the call. The result stays in the list that the destructor works through, so a test must
  // not erase it itself.
  CFace* RoundTrip(CFace* face) {
    const Bytes bytes = StoreToBytes([&](CArchive& archive) { archive.WriteObject(face); });
    CFace* read = nullptr;
    LoadFromBytes(bytes, [&](CArchive& archive) { read = archive.ReadObject<CFace>(); });
    return read_.emplace_back(read);
  }

 private:
  std::vector<CFace*> read_;
};

TEST_F(FaceRecord, KeepsThePlaneTheLoopsInOrderAndTheBackMaterialInEveryVersion) {
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(1, 1, 2), Square(5, 5, 3)});
  auto* const back = new CMaterial;
  face->SetBackMaterial(back);
  for (const int32_t version : mfc::kSaveVersions) {
    // Both scopes have to cover the round trip: one sets the version that is written, and the
    // other supplies the matching class versions for reading. They end with each pass, before the
    // next version is set.
    const mfc::ScopedSaveVersion saving(version);
    const mfc::ScopedVersionMap reading(std::make_unique<mfc::CVersionMap>(mfc::GetVersionMap(version)));
    CFace* const read = RoundTrip(face);
    ASSERT_NE(read, nullptr) << version;
    EXPECT_EQ(read->GetPlane().c, 1);
    ASSERT_EQ(read->GetLoopCount(), 3);
    for (int index = 0; index < 3; ++index) {
      EXPECT_EQ(read->GetLoop(index)->GetFace(), read);
      EXPECT_EQ(read->GetLoop(index)->IsOuter(), index == 0);
      EXPECT_EQ(CornersOf(read->GetLoop(index)), CornersOf(face->GetLoop(index))) << version << " loop " << index;
    }
    ASSERT_NE(read->GetBackMaterial(), nullptr);
    // The record brings its own copy of the material, and the count of 1 shows that the back side
    // is its single user.
    EXPECT_NE(read->GetBackMaterial(), back);
    EXPECT_EQ(read->GetBackMaterial()->GetUseCount(), 1);
  }
  // The material is taken off the face before it is erased, so that the face does not keep a
  // pointer to it.
  face->SetBackMaterial(nullptr);
  back->Erase();
}

TEST_F(FaceRecord, FilesBefore71ShareATransparentMaterialWithTheEmptySide) {
  CFace* const face = sketch.Face(Square(0, 0, 1));
  auto* const glass = new CMaterial;
  glass->SetUseTransparency(true);
  glass->SetTransparency(0.5);
  face->SetMaterial(glass);
  struct Case {
    mfc::CVersionInfo writer;
    bool shared;
  };
  // The limit lies between 7.0.1, which still shares the material, and 7.1.0, which does not.
  for (const Case& test : {Case{{6, 0, 0}, true}, Case{{7, 0, 1}, true}, Case{{7, 1, 0}, false}}) {
    const mfc::ScopedFileVersion version(test.writer);
    CFace* const read = RoundTrip(face);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetMaterial(), nullptr);
    EXPECT_EQ(read->GetBackMaterial() == read->GetMaterial(), test.shared) << test.writer.ToString().ToUTF8();
  }
  face->SetMaterial(nullptr);
  glass->Erase();
}

TEST_F(FaceTest, OlderRecordsGiveTheBackTheFrontMaterial) {
  // Without loops the record ends with the back material, a null reference here. Schema 1 reads a flag in its place,
  // which two more zero bytes make 0.
  auto* const face = new CFace;
  root.AddElement(face);
  auto* const paint = new CMaterial;
  face->SetMaterial(paint);
  // Serialize is called on the face directly, without the class information that WriteObject puts
  // in front of an object. The reading side therefore makes the face itself and calls Serialize on
  // it too.
  const Bytes bytes = StoreToBytes([&](CArchive& archive) { face->Serialize(archive); });
  Bytes with_flag = bytes;
  with_flag.insert(with_flag.end(), {0, 0});
  for (const int32_t schema : {1, 2}) {
    // Starts from a full map and sets the schema for CFace alone, so the material in the record is
    // still read with its usual one.
    auto map = std::make_unique<mfc::CVersionMap>(mfc::GetVersionMap(16000));
    map->Add(&CFace::kClass, schema);
    const mfc::ScopedVersionMap reading(std::move(map));
    auto* const read = new CFace;
    LoadFromBytes(schema == 1 ? with_flag : bytes, [&](CArchive& archive) { read->Serialize(archive); });
    CMaterial* const front = read->GetMaterial();
    ASSERT_NE(front, nullptr) << schema;
    EXPECT_EQ(read->GetBackMaterial(), front) << schema;
    // Both sides refer to the one material that was read, and each of them counts as a use.
    EXPECT_EQ(front->GetUseCount(), 2) << schema;
    read->Erase();
    front->Erase();
  }
  face->SetMaterial(nullptr);
  paint->Erase();
}

TEST_F(FaceTest, TheLoopCountOfARecordIsBoundedByWhatTheLoopArrayHolds) {
  auto* const face = new CFace;
  root.AddElement(face);
  // A plane that is easy to find in the bytes: the count follows it.
  constexpr double kMarker = 7.25;
  face->SetPlane(CPlane3d(CVector3d(0, 0, 1), kMarker));
  Bytes bytes = StoreToBytes([&](CArchive& archive) { archive.WriteObject(face); });
  uint8_t marker[sizeof kMarker];
  std::memcpy(marker, &kMarker, sizeof kMarker);
  // The plane's last coefficient is stored as the eight raw bytes of a double, so a byte search
  // finds it. The loop count begins right after those eight bytes.
  const auto at = std::search(bytes.begin(), bytes.end(), std::begin(marker), std::end(marker));
  ASSERT_NE(at, bytes.end());
  const size_t count_at = static_cast<size_t>(at - bytes.begin()) + sizeof kMarker;
  // The record ends with its count, so that a count the array holds runs into the end of the data.
  bytes.resize(count_at + sizeof(uint32_t));

  struct Case {
    uint32_t count;
    std::optional<mfc::ArchiveCause> cause;
  };
  // 65535 is the largest count accepted. Reading then goes on to the first loop and runs out of
  // data, whereas 65536 and 100000 are refused as bad data. The two causes tell whether the bound
  // was applied.
  for (const Case& test : {Case{100000, mfc::ArchiveCause::kBadData}, Case{65536, mfc::ArchiveCause::kBadData},
                           Case{65535, mfc::ArchiveCause::kEndOfFile}}) {
    std::memcpy(&bytes[count_at], &test.count, sizeof test.count);
    EXPECT_EQ(ReadFailure<CFace>(bytes), test.cause) << test.count;
  }
}

TEST_F(FaceTest, AFaceThatListsAnotherFacesLoopErasesOnlyItsOwn) {
  CFace* const first = sketch.Face(Square(0, 0, 10), {Square(1, 1, 2)});
  CFace* const second = sketch.Face(Square(20, 0, 1));
  CLoop* const borrowed = second->GetOuterLoop();
  // As a damaged record can leave it: the other face's loop, and its own outer loop a second time.
  const auto damage = [&] {
    first->AppendLoop(borrowed);
    borrowed->SetFace(second);
    first->AppendLoop(first->GetOuterLoop());
  };
  damage();
  // The first slot alone stays. The outer loop is also listed among the inner ones, so it must not
  // be erased through that second listing: its four uses show that it is intact.
  first->RemoveInnerLoops();
  EXPECT_EQ(first->GetLoopCount(), 1);
  EXPECT_EQ(first->GetOuterLoop()->GetEdgeUseCount(), 4);
  EXPECT_EQ(borrowed->GetFace(), second);

  // The removal above cleared the extra listings, so they are put back to test erasing the whole
  // face. It leaves its component before it is erased.
  damage();
  root.RemoveElement(first);
  first->Erase();
  EXPECT_FALSE(borrowed->IsErased());
  EXPECT_EQ(borrowed->GetFace(), second);
  EXPECT_EQ(second->GetOuterLoop()->GetEdgeUseCount(), 4);
}

TEST_F(FaceTest, AHoleMadeOuterLeavesItsSlotAndAFaceWithoutLoopsAppendsItsOuterLoop) {
  CFace* const holed = sketch.Face(Square(0, 0, 10), {Square(4, 4, 2)});
  CLoop* const outer = holed->GetOuterLoop();
  CLoop* const hole = holed->GetLoop(1);
  // The hole moves from slot 1 to slot 0 and the count drops from 2 to 1. The loop it replaces is
  // released but not erased, which leaves it free to be given to another face below.
  holed->SetOuterLoop(hole);
  ASSERT_EQ(holed->GetLoopCount(), 1);
  EXPECT_EQ(holed->GetOuterLoop(), hole);
  EXPECT_EQ(hole->GetFace(), holed);
  EXPECT_EQ(outer->GetFace(), nullptr) << "the replaced loop is no longer held";

  auto* const empty = new CFace;
  root.AddElement(empty);
  // With no slot 0 to replace, the loop is appended, and its owner changes from none to this face.
  empty->SetOuterLoop(outer);
  ASSERT_EQ(empty->GetLoopCount(), 1);
  EXPECT_EQ(empty->GetOuterLoop(), outer);
  EXPECT_EQ(outer->GetFace(), empty);
}

TEST_F(FaceTest, RepairStoresAPlaneThatFitsAllVertices) {
  CFace* const face = sketch.Face(Square(0, 0, 1));
  // Moves the plane half a unit away from all four corners, which still lie in a common plane, so
  // a new equation is enough to repair the face.
  face->SetPlane(CPlane3d(CVector3d(0, 0, 1), -0.5));

  CheckOutcome outcome = CheckEntity(face, CheckMode::kCheck);
  EXPECT_EQ(outcome.result, Validity::kRepairable);
  EXPECT_THAT(outcome.report, HasSubstr("The plane equation for CFace"));
  // A plain check reports the fault and leaves the face as it was; the plane changes in repair
  // mode below.
  EXPECT_EQ(face->GetPlane().d, -0.5);

  outcome = CheckEntity(face, CheckMode::kRepair);
  EXPECT_EQ(outcome.result, Validity::kValid);
  EXPECT_NEAR(face->GetPlane().d, 0, 1e-12);
  EXPECT_NEAR(face->GetPlane().c, 1, 1e-12);
  EXPECT_EQ(CheckEntity(face).report, "");
}

TEST_F(FaceTest, RepairDropsASecondListingOfAHoleAndKeepsTheHole) {
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(1, 1, 2)});
  CLoop* const hole = face->GetLoop(1);
  // The same loop object is now listed twice. The repair has to drop one entry without erasing the
  // loop, because the other entry still refers to it.
  face->AppendLoop(hole);
  const CheckOutcome repair = CheckEntity(face, CheckMode::kRepair);
  EXPECT_THAT(repair.report, HasSubstr("coincident with inner loop of"));
  ASSERT_EQ(face->GetLoopCount(), 2);
  EXPECT_EQ(face->GetLoop(1), hole);
  EXPECT_EQ(hole->GetEdgeUseCount(), 4);
  EXPECT_EQ(CheckEntity(face).report, "");
}

TEST_P(FaceEditing, RepairSplitsABentFaceIntoPlanarTrianglesOfItsComponent) {
  // One corner is raised by 0.5, so no single plane fits all four and a new plane equation cannot
  // repair this face.
  const std::vector<CPoint3d> bent_corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 0}};
  CFace* const bent = sketch.Face(bent_corners);
  EXPECT_EQ(CheckEntity(bent, CheckMode::kCheck).result, Validity::kRepairable);
  const CheckOutcome repair = CheckEntity(bent, CheckMode::kRepair);
  EXPECT_EQ(repair.result, Validity::kValid);
  EXPECT_THAT(repair.report, HasSubstr("The plane equation for CFace"));
  EXPECT_THAT(repair.report, HasSubstr(" - fixed\n"));
  // The faces are collected afresh from the component, because the repair replaces the layout of
  // the bent face; the old pointer is not used after it.
  std::vector<const CFace*> faces;
  for (const CDrawingElement* element : root.GetElementSet()) {
    if (element->GetType() == EntityType::kFace) faces.push_back(static_cast<const CFace*>(element));
  }
  ASSERT_EQ(faces.size(), 2u);
  double area = 0;
  for (const CFace* face : faces) {
    EXPECT_TRUE(face->AreVerticesOnPlane());
    area += face->GetArea();
  }
  // Seen from above the triangles cover an area of 1, and tilting makes them larger: about 1.118
  // if split along the diagonal through the raised corner, about 1.112 along the other.
  EXPECT_GT(area, 1);
  const CheckOutcome again = CheckEntity(&root, CheckMode::kCheck);
  EXPECT_EQ(again.result, Validity::kValid);
  EXPECT_EQ(again.report, "");

  // Outside a component there is nothing to put triangles in: the face stays, invalid, its line ended.
  const std::vector<CEdge*> ring = sketch.Ring({{5, 0, 0}, {6, 0, 0}, {6, 1, 0.5}, {5, 1, 0}});
  std::vector<CEdge*> edges = ring;
  auto* const loose = new CFace(4, edges.data(), CPlane3d(CVector3d(0, 0, 1), 0));
  // A copy taken before the repair, to show that a refused repair leaves the plane alone.
  const CPlane3d plane = loose->GetPlane();
  const CheckOutcome refused = CheckEntity(loose, CheckMode::kRepair);
  EXPECT_EQ(refused.result, Validity::kInvalid);
  EXPECT_THAT(refused.report, testing::EndsWith("is not valid\n"));
  EXPECT_THAT(refused.report, Not(HasSubstr("is not valid - fixed")));
  EXPECT_TRUE(loose->GetPlane().IsEqual(plane, true, 1e-12));
  // No component holds this face, so the test erases it.
  loose->Erase();
}

// The repair of a whole component meets the bent face among its others and splits it while it walks them.
TEST_P(FaceEditing, RepairingAComponentSplitsItsBentFacesAndKeepsTheRest) {
  sketch.Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 0}});
  sketch.Face({{3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}});
  sketch.Face({{6, 0, 0}, {7, 0, 0}, {7, 1, -0.5}, {6, 1, 0}});
  EXPECT_EQ(CheckEntity(&root, CheckMode::kRepair).result, Validity::kValid);
  int faces = 0;
  for (const CDrawingElement* element : root.GetElementSet()) {
    if (element->GetType() != EntityType::kFace) continue;
    ++faces;
    EXPECT_TRUE(static_cast<const CFace*>(element)->AreVerticesOnPlane());
  }
  // Two bent faces become two triangles each, and the flat one stays whole: 2 + 2 + 1 = 5.
  EXPECT_EQ(faces, 5);
  EXPECT_EQ(CheckEntity(&root, CheckMode::kCheck).report, "");
}

TEST_F(FaceTest, TheLenientCheckLeavesOutLoopOwnershipAndPlacement) {
  // The first hole spans (1, 1) to (7, 7) and the second (2, 2) to (4, 4).
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(1, 1, 6), Square(2, 2, 2)});
  // The small hole lies inside the large one.
  const CheckOutcome strict = CheckEntity(face, CheckMode::kCheck);
  EXPECT_EQ(strict.result, Validity::kRepairable);
  EXPECT_THAT(strict.report, HasSubstr("inside hole of"));
  const CheckOutcome lenient = CheckEntity(face, CheckMode::kLenient);
  EXPECT_EQ(lenient.result, Validity::kValid) << lenient.report;

  EXPECT_EQ(CheckEntity(face, CheckMode::kRepair).result, Validity::kValid);
  // The repair drops one of the two nested holes, so the three loops become the outline and a
  // single hole.
  EXPECT_EQ(face->GetLoopCount(), 2);
  EXPECT_EQ(CheckEntity(face).report, "");
}

TEST_P(FaceEditing, ErasingAHoledFaceErasesItsLoopsAndUses) {
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(1, 1, 2), Square(5, 5, 2)});
  std::vector<CEdge*> edges;
  std::unique_ptr<CEnumEdge> walk = face->NewEdgeEnumerator();
  for (CEdge* edge = nullptr; walk->Next(edge);) edges.push_back(edge);
  // Three loops of four sides with no edge in common, so the list has no repeats and the use
  // counts below are exact.
  ASSERT_EQ(edges.size(), 12u);
  Checkpoint();
  root.RemoveElement(face);
  face->Erase();
  // The edges outlive the face, so their counts can still be read; 0 shows that the uses went with
  // the loops.
  for (CEdge* edge : edges) EXPECT_EQ(edge->GetUseCount(), 0);
  // Without recording there is nothing to undo, and the test ends here.
  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  // The undo reaches back to the checkpoint and no further: the face is there again with its three
  // loops, and each edge has its one use back.
  EXPECT_EQ(face->GetLoopCount(), 3);
  for (CEdge* edge : edges) EXPECT_EQ(edge->GetUseCount(), 1);
  EXPECT_TRUE(PassesValidityCheck(model));
}

}  // namespace

namespace {

TEST_F(FaceTest, AHoledFaceComesBackFromAModelFileOfEveryVersion) {
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(1, 1, 2), Square(5, 5, 3)});
  for (const int32_t version : mfc::kSaveVersions) {
    SCOPED_TRACE(version);
    const ModelPtr loaded = SaveAndReload(model, version);
    const CComponent& loaded_root = *loaded->GetRootComponent();
    const CFace* read = nullptr;
    // The position of the face among the loaded elements is not assumed; it is looked up by type,
    // and the model holds just one.
    for (int index = 0; index < loaded_root.GetCount(); ++index) {
      if (loaded_root.GetAt(index)->GetType() == EntityType::kFace)
        read = static_cast<const CFace*>(loaded_root.GetAt(index));
    }
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetLoopCount(), 3);
    for (int index = 0; index < 3; ++index) EXPECT_EQ(CornersOf(read->GetLoop(index)), CornersOf(face->GetLoop(index)));
    // The holes are 2 × 2 and 3 × 3, which leaves 87. A hole that was lost or read as an outline
    // would change the sum.
    EXPECT_DOUBLE_EQ(read->GetArea(), 100 - 4 - 9);
    EXPECT_TRUE(PassesValidityCheck(*loaded));
  }
}

}  // namespace
