/*
 * Checks the solver that turns pairs of texture and plane positions into a matrix, and the
 * attribute that keeps one such placement for the front and one for the back of a face. Matrices
 * are judged by where they send known points, through Apply and MapsEachPair, not by their
 * entries. A placement keeps its matrix, inverse, direction and flags in step, so tests that
 * change the matrix often test the inverse too. The flags recur: 1 marks a matrix, 2 a direction,
 * 3 both. The attribute tests add old and new records, repair, cloning and swapping of sides.
 */
#include "model/materials/face_texture_coords.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "model/entity/validity_check.h"
#include "model/materials/material.h"
#include "model/materials/texture.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

namespace {

using fixtures::ReadingSchema;
using geometry::CMatrix3d;

using Pairs = std::vector<TextureCorrespondence>;

// Lifts the point to (x, y, 1) and divides by the resulting z. A matrix solved from four pairs can
// be projective, and then z differs from 1 and varies from point to point.
CPoint2d Apply(const CMatrix3d& matrix, const CPoint2d& point) {
  CPoint3d mapped;
  matrix.TransformRaw(CPoint3d(point.x, point.y, 1), mapped);
  return {mapped.x / mapped.z, mapped.y / mapped.z};
}

// Stops at the first pair that is off by more than 1e-9 in x or y, and names the texture position
// and where it went.
testing::AssertionResult MapsEachPair(const CMatrix3d& matrix, const Pairs& pairs) {
  for (const TextureCorrespondence& pair : pairs) {
    const CPoint2d mapped = Apply(matrix, pair.texture);
    if (std::abs(mapped.x - pair.plane.x) > 1e-9 || std::abs(mapped.y - pair.plane.y) > 1e-9) {
      return testing::AssertionFailure() << "(" << pair.texture.x << ", " << pair.texture.y << ") goes to (" << mapped.x
                                         << ", " << mapped.y << ")";
    }
  }
  return testing::AssertionSuccess();
}

// The unit square goes to a trapezoid 4 wide at the bottom and 2 at the top. An affine map keeps
// parallel sides in proportion, so this shape needs a true perspective matrix.
const Pairs kTrapezoid = {{CPoint2d(0, 0), CPoint2d(0, 0)},
                          {CPoint2d(1, 0), CPoint2d(4, 0)},
                          {CPoint2d(1, 1), CPoint2d(3, 2)},
                          {CPoint2d(0, 1), CPoint2d(1, 2)}};

TEST(TexturePlacementSolver, OneToFourPairsMapEachTexturePositionOntoItsPoint) {
  // Each further pair allows a freer map: one fixes a shift, two add a turn and an even scale,
  // three give a general affine map, and four a projective one.
  const Pairs cases[] = {
      {{CPoint2d(0.5, 0.25), CPoint2d(7, -3)}},
      {{CPoint2d(0, 0), CPoint2d(2, 1)}, {CPoint2d(1, 1), CPoint2d(2, 5)}},
      {{CPoint2d(0, 0), CPoint2d(1, 1)}, {CPoint2d(2, 0), CPoint2d(5, 2)}, {CPoint2d(0, 3), CPoint2d(0, 4)}},
      kTrapezoid,
  };
  for (const Pairs& pairs : cases) {
    CMatrix3d matrix;
    ASSERT_TRUE(SolveTexturePlacement(pairs, static_cast<int32_t>(pairs.size()), 1e-10, matrix)) << pairs.size();
    EXPECT_TRUE(MapsEachPair(matrix, pairs)) << pairs.size();
  }
}

TEST(TexturePlacementSolver, TwoPairsTurnAndScaleWithoutMirroring) {
  // The edge (1, 0) goes to (0, 2), a quarter turn with scale 2. The other axis must then go to
  // (-2, 0); a mirrored solution would also fit both pairs but give (2, 0).
  const Pairs pairs = {{CPoint2d(0, 0), CPoint2d(0, 0)}, {CPoint2d(1, 0), CPoint2d(0, 2)}};
  CMatrix3d matrix;
  ASSERT_TRUE(SolveTexturePlacement(pairs, 2, 1e-10, matrix));
  const CPoint2d up = Apply(matrix, CPoint2d(0, 1));
  EXPECT_NEAR(up.x, -2, 1e-12);
  EXPECT_NEAR(up.y, 0, 1e-12);
}

TEST(TexturePlacementSolver, DegenerateInputGivesFalseAndTheIdentity) {
  // The texture positions are only 0.0005 apart. That is far above the 1e-10 passed as tolerance
  // and is refused all the same. The other inputs are plane points on one line, four equal plane
  // points, and one pair more than the solver handles.
  const Pairs close = {{CPoint2d(0, 0), CPoint2d(0, 0)}, {CPoint2d(0.0005, 0), CPoint2d(5, 0)}};
  const Pairs collinear = {
      {CPoint2d(0, 0), CPoint2d(0, 0)}, {CPoint2d(1, 0), CPoint2d(1, 1)}, {CPoint2d(0, 1), CPoint2d(2, 2)}};
  Pairs coincident = kTrapezoid;
  for (TextureCorrespondence& pair : coincident) pair.plane = CPoint2d(3, 3);
  const Pairs five(5, {CPoint2d(0, 0), CPoint2d(0, 0)});
  const Pairs* degenerate[] = {&close, &collinear, &coincident, &five};
  for (const Pairs* pairs : degenerate) {
    // Starts as a scaling, so that the identity found afterwards proves that a failed solve resets
    // its output.
    CMatrix3d matrix = CMatrix3d::Scaling(2, 2);
    EXPECT_FALSE(SolveTexturePlacement(*pairs, static_cast<int32_t>(pairs->size()), 1e-10, matrix)) << pairs->size();
    EXPECT_TRUE(matrix.IsIdentity());
  }
}

/// The plane coordinates of a point, along the axes that the arbitrary-axis rule gives for the plane's normal.
CPoint2d PlaneCoordinates(const CPlane3d& plane, const CPoint3d& point) {
  // The coordinates are measured from the world origin, not from a point of the plane. Moving a
  // plane within itself therefore changes them, and a placement has to make up for that.
  CUnitVector3d x_axis, y_axis;
  CUnitVector3d(plane.GetNormal()).GetArbitraryAxes(x_axis, y_axis);
  return {point.AsVector().Dot(x_axis), point.AsVector().Dot(y_axis)};
}

TEST(TexturePlacement, FollowsTheFaceThroughTurnsScalesAndMoves) {
  // For a normal along Z the rule gives the world's X and Y axes, so the corners have the same
  // plane coordinates as kTrapezoid.
  const CPlane3d plane(CPoint3d(0, 0, 5), CVector3d(0, 0, 1));
  const CPoint3d corners[] = {{0, 0, 5}, {4, 0, 5}, {3, 2, 5}, {1, 2, 5}};
  Pairs pairs;
  for (size_t i = 0; i < 4; ++i) pairs.push_back({kTrapezoid[i].texture, PlaneCoordinates(plane, corners[i])});
  CMatrix3d matrix;
  ASSERT_TRUE(SolveTexturePlacement(pairs, 4, 1e-10, matrix));
  // The first three motions keep the normal along Z. The last tips it over, so the rule picks new
  // axes and the matrix has to be expressed in them.
  const CTransformation motions[] = {
      CTransformation::Translation(CVector3d(3, -2, 1)),
      CTransformation::Rotation(CPoint3d(1, 1, 0), CVector3d(0, 0, 1), std::numbers::pi / 3),
      CTransformation::ScalingAboutPoint(CPoint3d(1, 2, 3), 2.5),
      CTransformation::Rotation(CPoint3d(0, 0, 0), CVector3d(1, 0, 0), std::numbers::pi / 2),
  };
  for (const CTransformation& motion : motions) {
    CTexturePlacement placement;
    placement.SetTransform(matrix, true);
    // Takes the plane as it was before the motion. The plane after it serves only to work out the
    // expected coordinates.
    placement.Transform(motion, plane);
    CPlane3d moved = plane;
    motion.TransformPlane(moved);
    Pairs expected;
    for (size_t i = 0; i < 4; ++i)
      expected.push_back({kTrapezoid[i].texture, PlaneCoordinates(moved, motion * corners[i])});
    EXPECT_TRUE(MapsEachPair(placement.matrix, expected));
    // Checks the inverse at the third corner with the pair reversed, from the plane back to the
    // texture.
    EXPECT_TRUE(MapsEachPair(placement.inverse, {{expected[2].plane, expected[2].texture}}));
  }
}

class FaceTextureCoords : public testing::Test {
 protected:
  ScopedUndoRecording recording_{false};
};

TEST_F(FaceTextureCoords, OldRecordsDeriveTheFlagsFromMatrixAndDirection) {
  const CMatrix3d scaled = CMatrix3d::Scaling(2, 2);
  // Schema 3 keeps a matrix and direction for the front, the same for the back, and then the two
  // lists of pairs, here one for the front and none for the back. It holds neither flags nor
  // inverses, so the reader has to derive both.
  const auto record = [&](const CVector3d& direction) {
    return StoreToBytes([&](CArchive& archive) {
      archive.WriteObject(nullptr);
      archive << int32_t{0};  // the attribute's number
      for (int i = 0; i < 9; ++i) archive << scaled[i];
      archive << direction;
      for (int i = 0; i < 9; ++i) archive << CMatrix3d()[i];
      archive << CVector3d();
      archive << int32_t{1} << 1.0 << 2.0 << 3.0 << 4.0 << int32_t{0};
    });
  };
  struct Case {
    CVector3d direction;
    int32_t flags;
  };
  // A matrix without a direction sets flag 1. With a direction present the flag stays off,
  // although the matrix is the same scaling. The back has the identity and no direction, and gets
  // 0 in both cases.
  for (const Case& c : {Case{CVector3d(), 1}, Case{CVector3d(0, 0, 2), 0}}) {
    const EntityPtr<CFaceTextureCoords> coords(new CFaceTextureCoords);
    const ReadingSchema reading(CFaceTextureCoords::kClass, 3);
    EXPECT_EQ(LoadFromBytes(record(c.direction), [&](CArchive& archive) { coords->Serialize(archive); }), 0U);
    EXPECT_EQ(coords->GetFrontPlacement().flags, c.flags);
    EXPECT_EQ(coords->GetBackPlacement().flags, 0);
    // Loading brings the direction to unit length: (0, 0, 2) becomes (0, 0, 1), and the zero
    // direction stays zero.
    EXPECT_DOUBLE_EQ(coords->GetFrontPlacement().direction.z, c.direction.z / 2);
    EXPECT_DOUBLE_EQ(coords->GetFrontPlacement().inverse[0], 0.5);
    ASSERT_EQ(coords->GetFrontPlacement().correspondences.size(), 1U);
    EXPECT_DOUBLE_EQ(coords->GetFrontPlacement().correspondences[0].plane.y, 4.0);
  }
}

TEST_F(FaceTextureCoords, TheRecordRoundTripsAndACutListFails) {
  const EntityPtr<CFaceTextureCoords> coords(new CFaceTextureCoords);
  coords->SetBackTransform(CMatrix3d::Translation(1, 2));
  coords->SetFrontPoint(CVector3d(0, 1, 0), true);
  coords->SetFrontCorrespondences({{CPoint2d(1, 2), CPoint2d(3, 4)}});
  const Bytes record = StoreToBytes([&](CArchive& archive) { coords->Serialize(archive); });
  const EntityPtr<CFaceTextureCoords> read(new CFaceTextureCoords);
  EXPECT_EQ(LoadFromBytes(record, [&](CArchive& archive) { read->Serialize(archive); }), 0U);
  EXPECT_TRUE(read->GetBackPlacement().IsEqual(coords->GetBackPlacement()));
  EXPECT_TRUE(read->GetFrontPlacement().IsEqual(coords->GetFrontPlacement()));
  // Compared separately because IsEqual leaves the pairs out, as the test of the duplicate shows.
  EXPECT_EQ(read->GetFrontPlacement().correspondences, coords->GetFrontPlacement().correspondences);

  Bytes huge = record;
  // The front list's count follows the two matrices and directions.
  const size_t count_at = record.size() - 2 * sizeof(int32_t) - 4 * sizeof(double) - 2 * sizeof(int32_t);
  const int32_t many = 0x7FFFFFF0;
  std::memcpy(&huge[count_at], &many, sizeof many);
  EXPECT_EQ(LoadFailure(huge, [&](CArchive& archive) { read->Serialize(archive); }), mfc::ArchiveCause::kEndOfFile);
}

TEST_F(FaceTextureCoords, AnUnusableMatrixIsResetByTheRepair) {
  const EntityPtr<CFaceTextureCoords> coords(new CFaceTextureCoords);
  CTexturePlacement flat;
  // The last row is all zeros, so the matrix has no inverse and cannot place a texture.
  flat.SetTransform(CMatrix3d({1, 0, 0, 0, 1, 0, 0, 0, 0}), true);
  coords->SetFrontPlacement(flat);
  coords->SetBackTransform(CMatrix3d::Scaling(3, 3));
  EXPECT_EQ(CheckEntity(coords.get(), CheckMode::kCheck).result, Validity::kRepairable);
  const CheckOutcome repaired = CheckEntity(coords.get(), CheckMode::kRepair);
  EXPECT_EQ(repaired.result, Validity::kValid);
  EXPECT_THAT(repaired.report, testing::EndsWith(" - fixed\n"));
  // The repair empties the front alone. The usable scaling on the back must survive it.
  EXPECT_TRUE(coords->IsSideEmpty(true));
  EXPECT_FALSE(coords->IsSideEmpty(false));
}

TEST_F(FaceTextureCoords, ADuplicateHasNoCorrespondences) {
  const EntityPtr<CFaceTextureCoords> coords(new CFaceTextureCoords);
  coords->SetFrontTransform(CMatrix3d::Scaling(3, 3));
  coords->SetFrontCorrespondences({{CPoint2d(1, 2), CPoint2d(3, 4)}});
  const std::unique_ptr<CAttribute> duplicate = coords->CloneAttribute();
  const auto& copy = static_cast<const CFaceTextureCoords&>(*duplicate);
  // Equal although the original has a pair and the duplicate has none: the clone takes over the
  // placement itself but not the points it was solved from.
  EXPECT_TRUE(copy.GetFrontPlacement().IsEqual(coords->GetFrontPlacement()));
  EXPECT_TRUE(copy.GetFrontPlacement().correspondences.empty());
}

TEST_F(FaceTextureCoords, CornersPlaceTheImageRoundTheQuadrilateralAlongTheDirection) {
  const EntityPtr<CMaterial> material(new CMaterial);
  const std::array<CPoint2d, 4> corners = {CPoint2d(0, 0), CPoint2d(4, 0), CPoint2d(3, 2), CPoint2d(1, 2)};
  CTexturePlacement placement;
  // Without a texture there is no image size to map from, so the call fails and the placement
  // stays empty.
  EXPECT_FALSE(CFaceTextureCoords::PlacementFromCorners(corners, *material, placement));
  EXPECT_TRUE(placement.IsEmpty());

  // The image measures 2 by 0.5, and the texture coordinates run over that size, not from 0 to 1.
  // Its far corner is therefore (2, 0.5) in the pairs below.
  material->SetTexture(new CTexture("wall.png", nullptr, 2, 0.5));
  ASSERT_TRUE(CFaceTextureCoords::PlacementFromCorners(corners, *material, placement));
  EXPECT_EQ(placement.flags, 3);
  EXPECT_EQ(placement.direction.z, 1);
  EXPECT_TRUE(placement.correspondences.empty());
  const Pairs image_corners = {{CPoint2d(0, 0), corners[0]},
                               {CPoint2d(2, 0), corners[1]},
                               {CPoint2d(2, 0.5), corners[2]},
                               {CPoint2d(0, 0.5), corners[3]}};
  EXPECT_TRUE(MapsEachPair(placement.matrix, image_corners));
  Pairs back_again;
  for (const TextureCorrespondence& pair : image_corners) back_again.push_back({pair.plane, pair.texture});
  EXPECT_TRUE(MapsEachPair(placement.inverse, back_again));

  // Four equal corners span no area, so the solver finds no matrix and the call reports it.
  const std::array<CPoint2d, 4> collapsed = {CPoint2d(1, 1), CPoint2d(1, 1), CPoint2d(1, 1), CPoint2d(1, 1)};
  EXPECT_FALSE(CFaceTextureCoords::PlacementFromCorners(collapsed, *material, placement));
}

TEST_F(FaceTextureCoords, AFurtherTransformFollowsTheSidesOwnAndSidesSwapWhole) {
  const EntityPtr<CFaceTextureCoords> coords(new CFaceTextureCoords);
  // A side without a transform of its own ignores the further one and remains empty.
  coords->PostMultiplyFrontTransform(CMatrix3d::Scaling(2, 2));
  EXPECT_TRUE(coords->IsSideEmpty(true));

  coords->SetFrontTransform(CMatrix3d::Scaling(2, 2));
  // The order shows at (1, 1): scaling and then moving gives (3, 2), whereas moving first would
  // give (4, 2).
  coords->PostMultiplyFrontTransform(CMatrix3d::Translation(1, 0));
  // Scaled first, then moved.
  EXPECT_TRUE(MapsEachPair(coords->GetFrontPlacement().matrix, {{CPoint2d(1, 1), CPoint2d(3, 2)}}));
  EXPECT_TRUE(MapsEachPair(coords->GetFrontPlacement().inverse, {{CPoint2d(3, 2), CPoint2d(1, 1)}}));

  coords->SetBackPoint(CVector3d(0, 0, 1), true);
  // The front now holds only the direction, flag 2, and the back only the matrix, flag 1, so the
  // flags travel with the data they describe.
  coords->SwapSides();
  EXPECT_EQ(coords->GetFrontPlacement().flags, 2);
  EXPECT_EQ(coords->GetBackPlacement().flags, 1);
  EXPECT_TRUE(MapsEachPair(coords->GetBackPlacement().matrix, {{CPoint2d(1, 1), CPoint2d(3, 2)}}));
}

}  // namespace
