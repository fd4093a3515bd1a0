/*
 * Checks drawing axes, an origin with three directions, through their record, transformations,
 * validity repair and drawing, and then the component variant that adds display settings. Most
 * tests start from known axes, apply one operation and compare origin and directions with values
 * that can be worked out by hand. The record test cuts into the stored bytes by position, so it
 * depends on the order origin, X, Y, Z. Undo recording is set to false for the whole fixture.
 */
#include "model/components/tavik_cs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/components/component_cs.h"
#include "model/components/layer.h"
#include "model/components/tavik_view.h"
#include "model/entity/undo_recording.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/vector3d.h"
#include "quillo/mfc/exception.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

namespace {

class DrawingAxes : public testing::Test {
  ScopedUndoRecording recording_{false};
};

TEST_F(DrawingAxes, TheRecordHoldsTwelveDoublesAndAZeroAxisResetsAll) {
  EntityPtr<CTavikCS> axes(new CTavikCS({1, 2, 3}, geometry::kYAxis, -geometry::kXAxis, geometry::kZAxis));
  const Bytes bytes = StoreToBytes([&](CArchive& archive) { axes->Serialize(archive); });
  // Measures the part that a plain drawing element writes, so the size check below counts just
  // what the axes add: 3 numbers for the origin and 3 for each of the three axes, 12 doubles in
  // all.
  const Bytes element_part = StoreToBytes([&](CArchive& archive) { CDrawingElement().Serialize(archive); });
  EXPECT_EQ(bytes.size(), element_part.size() + 12 * sizeof(double));

  EntityPtr<CTavikCS> loaded(new CTavikCS);
  EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { loaded->Serialize(archive); }), 0u);
  EXPECT_EQ(loaded->GetOrigin(), CPoint3d(1, 2, 3));
  EXPECT_EQ(loaded->GetXAxis(), geometry::kYAxis);
  EXPECT_EQ(loaded->GetYAxis(), -geometry::kXAxis);

  // A Y axis of (0, 0, 0) resets origin and axes.
  Bytes broken = bytes;
  // Counted from the end, the last 3 doubles are the Z axis and the 3 before them the Y axis.
  // Bytes of 0 make doubles of 0.0.
  std::fill(broken.end() - 6 * sizeof(double), broken.end() - 3 * sizeof(double), 0);
  // Loads into the axes that already hold the values of the first record, so the defaults found
  // afterwards must come from the reset.
  EXPECT_EQ(LoadFromBytes(broken, [&](CArchive& archive) { loaded->Serialize(archive); }), 0u);
  EXPECT_EQ(loaded->GetOrigin(), CPoint3d());
  EXPECT_EQ(loaded->GetXAxis(), geometry::kXAxis);
  EXPECT_EQ(loaded->GetYAxis(), geometry::kYAxis);
}

/// A layer whose record cannot be written, as when the disk fills up.
class UnwritableLayer : public CLayer {
 protected:
  void Store(CArchive& /*archive*/) const override { mfc::ThrowArchiveException(mfc::ArchiveCause::kBadData); }
};

TEST_F(DrawingAxes, AFailureOfTheElementPartFailsTheStore) {
  EntityPtr<CLayer> layer(new UnwritableLayer);
  EntityPtr<CTavikCS> axes(new CTavikCS);
  // The layer is written as part of the element, so its exception has to travel up through the
  // Serialize of the axes.
  axes->SetLayer(layer.get());
  EXPECT_EQ(ArchiveCauseOf([&] { StoreToBytes([&](CArchive& archive) { axes->Serialize(archive); }); }),
            mfc::ArchiveCause::kBadData)
      << "a broken record must not count as saved";
  axes->SetLayer(nullptr);
}

TEST_F(DrawingAxes, TransformationsKeepDirectionsAndOnlyRigidOnesApply) {
  EntityPtr<CTavikCS> axes(new CTavikCS);
  // A quarter turn about Z with a scale of 2 and a shift by 5 along X.
  CTransformation scaled_turn(CVector3d(0, 2, 0), CVector3d(-2, 0, 0), CVector3d(0, 0, 2), CPoint3d(5, 0, 0));
  axes->SetFromTransformation(scaled_turn);
  EXPECT_EQ(axes->GetOrigin(), CPoint3d(5, 0, 0));
  EXPECT_EQ(axes->GetXAxis(), geometry::kYAxis);
  // The directions are taken at unit length: (1, 0, 0) goes one step along the Y direction from
  // (5, 0, 0) to (5, 1, 0). With the scale kept it would be (5, 2, 0).
  EXPECT_EQ(axes->GetTransformation() * CPoint3d(1, 0, 0), CPoint3d(5, 1, 0));

  // Refused because of its scale; applied, it would move the origin to (5, 10, 0).
  axes->ApplyTransform(scaled_turn);
  EXPECT_EQ(axes->GetOrigin(), CPoint3d(5, 0, 0));
  // Its columns have unit length, but it flips the handedness, so it is no rigid motion either.
  // Applied, it would put the origin at (-5, 0, 0).
  const CTransformation mirror(CVector3d(-1, 0, 0), CVector3d(0, 1, 0), CVector3d(0, 0, 1), CPoint3d());
  axes->ApplyTransform(mirror);
  EXPECT_EQ(axes->GetOrigin(), CPoint3d(5, 0, 0));
  const CTransformation shift(geometry::kXAxis, geometry::kYAxis, geometry::kZAxis, CPoint3d(0, 0, 1));
  axes->ApplyTransform(shift);
  EXPECT_EQ(axes->GetOrigin(), CPoint3d(5, 0, 1));
}

TEST_F(DrawingAxes, AnAxisThatIsNoUnitIsRepaired) {
  EntityPtr<CTavikCS> axes(new CTavikCS);
  CUnitVector3d long_axis = geometry::kZAxis;
  // Assigning through the base class writes the bare vector and so gets a length of 2 into a type
  // that otherwise stands for unit length.
  static_cast<CVector3d&>(long_axis) = CVector3d(0, 0, 2);
  axes->SetZAxis(long_axis);
  EXPECT_EQ(CheckEntity(axes.get()).result, Validity::kRepairable);
  // The repair keeps the direction and brings the length back to 1: (0, 0, 2) becomes (0, 0, 1).
  const CheckOutcome repaired = CheckEntity(axes.get(), CheckMode::kRepair);
  EXPECT_THAT(repaired.report, testing::HasSubstr("The Z axis for CTavikCS"));
  EXPECT_EQ(axes->GetZAxis(), geometry::kZAxis);
  EXPECT_EQ(CheckEntity(axes.get()).result, Validity::kValid);
}

TEST_F(DrawingAxes, MovesAlongAndTurnsAboutTheirOwnAxes) {
  EntityPtr<CTavikCS> axes(new CTavikCS({1, 0, 0}, geometry::kYAxis, -geometry::kXAxis, geometry::kZAxis));
  // Moves 2 along the axes' own X, which is the world's Y, so (1, 0, 0) becomes (1, 2, 0). The
  // quarter turn about their own Z, with acos(-1) as pi, then takes X from (0, 1, 0) to (-1, 0, 0)
  // and Y from (-1, 0, 0) to (0, -1, 0).
  axes->MoveAndRotate(2, 0, 0, 0, 0, std::acos(-1.0) / 2);
  EXPECT_EQ(axes->GetOrigin(), CPoint3d(1, 2, 0));
  EXPECT_EQ(axes->GetXAxis(), -geometry::kXAxis);
  EXPECT_EQ(axes->GetYAxis(), -geometry::kYAxis);

  // A frame for a normal along the Z axis takes its x axis from the Y axis.
  const CTransformation frame = axes->GetPlaneFrame(geometry::kZAxis, CPoint3d(0, 0, 5));
  // The Y axis is (0, -1, 0) by now, and its cross product with the normal (0, 0, 1) is (-1, 0,
  // 0).
  EXPECT_EQ(frame.GetXAxis(), -geometry::kXAxis);
  EXPECT_EQ(frame.GetOrigin(), CPoint3d(0, 0, 5));
}

/// Keeps the rays that it is asked to draw.
class RayRecorder : public ITavikView {
 public:
  void DrawRay(const CLine3d& ray, uint16_t stipple, bool /*infinite_both_ways*/, CColor color,
               double /*width*/) override {
    // Keeps the order of the calls, which the drawing test relies on when it picks rays by index.
    rays.push_back({ray.direction, stipple, color});
  }
  struct Ray {
    CVector3d direction;
    uint16_t stipple;
    CColor color;
  };
  std::vector<Ray> rays;
};

TEST_F(DrawingAxes, DrawSolidAxesAndDottedOppositesUnlessHidden) {
  EntityPtr<CTavikCS> axes(new CTavikCS);
  RayRecorder view;
  axes->Draw(view);
  // The three axes come first and their opposites after them in the same order, so index 2 is the
  // Z axis and index 4 the opposite of Y. Asserted, because the lines below index into the list.
  ASSERT_EQ(view.rays.size(), 6u);
  EXPECT_EQ(view.rays[0].direction, CVector3d(1, 0, 0));
  EXPECT_EQ(view.rays[0].stipple, 0);
  EXPECT_EQ(view.rays[2].color, CColor(0.0, 0.0, 0.7, 1.0));
  EXPECT_EQ(view.rays[4].direction, CVector3d(0, -1, 0));
  EXPECT_EQ(view.rays[4].stipple, 0x8888);

  view.rays.clear();
  axes->SetHidden(true);
  axes->Draw(view);
  EXPECT_TRUE(view.rays.empty());
}

TEST_F(DrawingAxes, ComponentAxesResetTheirSettingsAndCloneAsPlainAxes) {
  EntityPtr<CComponentCS> axes(new CComponentCS(50, true, false, true, 1.0 / 30));
  axes->SetOrigin({1, 2, 3});
  axes->SetDrawOpening(true);
  // The opening box stays empty even with drawing of the opening switched on, as nothing has given
  // it an extent.
  EXPECT_TRUE(axes->GetOpeningBox().IsEmpty());
  EXPECT_EQ(axes->GetType(), EntityType::kTavikCS);

  // The reset covers the display settings and leaves the origin alone. The thickness factor
  // becomes 1/15, not the 1/30 given at construction.
  axes->ResetSettings();
  EXPECT_EQ(axes->GetSize(), 0);
  EXPECT_FALSE(axes->HasGluedMarker() || axes->HasThickLines() || axes->DrawsOpening());
  EXPECT_TRUE(axes->IsDepthTested());
  EXPECT_EQ(axes->GetThicknessFactor(), 1.0 / 15);
  EXPECT_EQ(axes->GetOrigin(), CPoint3d(1, 2, 3));

  // The clone is of the base class, so the display settings have no place in it. The runtime class
  // and the cast confirm this independently.
  const std::unique_ptr<CEntity> clone = axes->Clone();
  EXPECT_EQ(clone->GetRuntimeClass(), &CTavikCS::kClass);
  EXPECT_EQ(dynamic_cast<CComponentCS*>(clone.get()), nullptr);
}

}  // namespace
