/*
 * Covers guide lines and guide points: their stored form in different file versions, bounds,
 * drawing style, picking and validity checks. Records are written by StoreGuide and read back by
 * LoadGuide under a chosen version, so a test can see which fields that version carries. A line is
 * a point, a direction and a parameter range that may be open at either end, and most of the
 * expected numbers follow from that range. Drawing is tested against a small view whose options
 * the tests change directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/components/construction_line.h"
#include "model/components/construction_point.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/components/pick_helper.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/entity/instance_path.h"
#include "model/materials/material.h"
#include "model/scenes/rendering_options.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/mfc/version_info.h"
#include "quillo/mfc/version_map.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

namespace {

using Guides = ModelTest;

Bytes StoreGuide(CEntity& guide, int32_t version) {
  // Sets the save version for this scope only; it must be alive while the guide writes itself.
  const mfc::ScopedSaveVersion save_version(version);
  return StoreToBytes([&](CArchive& archive) { guide.Serialize(archive); });
}

/// Reads the record as a file of that version would be read.
template <typename T>
EntityPtr<T> LoadGuide(const Bytes& bytes, int32_t version) {
  // Installs the version table before the entity reads, since the reader decides by it which
  // fields to expect. The same version has to be passed to StoreGuide for the bytes to match.
  const mfc::ScopedVersionMap table(std::make_unique<mfc::CVersionMap>(mfc::GetVersionMap(version)));
  EntityPtr<T> loaded(new T);
  EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { loaded->Serialize(archive); }), 0u);
  return loaded;
}

// A minimal view: its options and override layer are public so that a test can change them between
// checks, and its blend colour is fixed at opaque white.
class OptionsView : public ITavikView {
 public:
  CRenderingOptions* GetRenderingOptions() override { return &options; }
  CLayer* GetLayerOverride() override { return layer_override; }
  CColor GetBlendColor() override { return CColor(255, 255, 255, 255); }

  CRenderingOptions options;
  CLayer* layer_override = nullptr;
};

TEST_F(Guides, ASegmentKeepsItsRangeAndPatternFrom4000AndBecomesUnboundedFor3000) {
  EntityPtr<CConstructionLine> segment(new CConstructionLine(CPoint3d(1, 0, 0), CPoint3d(4, 0, 0)));
  // The direction is stored with length 1 and the length goes into the range: from x = 1 to x = 4
  // gives t from 0 to 3.
  EXPECT_EQ(segment->GetLineRange().direction, CVector3d(1, 0, 0));
  EXPECT_EQ(segment->GetLineRange().t_min, 0);
  EXPECT_EQ(segment->GetLineRange().t_max, 3);
  segment->SetStipple(0x00FF);

  const Bytes bytes = StoreGuide(*segment, 4000);
  // The iterator arithmetic below needs at least four bytes, so a shorter record stops the test
  // here.
  ASSERT_GE(bytes.size(), 4u);
  // The pattern is the last field of the record, four bytes with the lowest first, so 0x00FF
  // appears as FF 00 00 00.
  EXPECT_THAT(Bytes(bytes.end() - 4, bytes.end()), testing::ElementsAre(0xFF, 0, 0, 0));
  EntityPtr<CConstructionLine> loaded = LoadGuide<CConstructionLine>(bytes, 4000);
  EXPECT_EQ(loaded->GetLineRange().t_max, 3);
  EXPECT_EQ(loaded->GetStipple(), 0x00FF);

  const Bytes old = StoreGuide(*segment, 3000);
  EntityPtr<CConstructionGeometry> bare(new CConstructionGeometry);
  // The record of a bare guide measures what the base class writes. What remains is six doubles,
  // three for the point and three for the direction, or 48 bytes.
  EXPECT_EQ(old.size(), StoreGuide(*bare, 3000).size() + 6 * sizeof(double)) << "point and direction only";
  loaded = LoadGuide<CConstructionLine>(old, 3000);
  EXPECT_EQ(loaded->GetLineRange().point, CPoint3d(1, 0, 0));
  EXPECT_EQ(loaded->GetLineRange().direction, CVector3d(1, 0, 0));
  // The range and the pattern are not in the older record, so a segment comes back as a line open
  // at both ends with pattern 0.
  EXPECT_FALSE(loaded->GetLineRange().IsStartBounded());
  EXPECT_FALSE(loaded->GetLineRange().IsEndBounded());
  EXPECT_EQ(loaded->GetStipple(), 0);
}

TEST_F(Guides, ReadingNormalisesTheDirectionAndAPointRecordRoundTrips) {
  CLineRange3d long_direction;
  // A direction of length 3 is given on purpose, to show that a read record holds the unit vector
  // (0, 1, 0).
  long_direction.direction = CVector3d(0, 3, 0);
  EntityPtr<CConstructionLine> line(new CConstructionLine(long_direction));
  EXPECT_EQ(LoadGuide<CConstructionLine>(StoreGuide(*line, 16000), 16000)->GetLineRange().direction,
            CVector3d(0, 1, 0));

  EntityPtr<CConstructionPoint> point(new CConstructionPoint(CPoint3d(1, 2, 3), CPoint3d(4, 5, 6)));
  EntityPtr<CConstructionPoint> loaded = LoadGuide<CConstructionPoint>(StoreGuide(*point, 3000), 3000);
  EXPECT_EQ(loaded->GetPosition(), CPoint3d(1, 2, 3));
  EXPECT_EQ(loaded->GetFromPosition(), CPoint3d(4, 5, 6));
  // Both positions survive even in the older version, so the point still shows as a line between
  // them.
  EXPECT_TRUE(loaded->IsDisplayedAsLine());
}

TEST_F(Guides, AnOpenLineBoundsOnlyItsPointAndTransformsKeepTheRange) {
  EntityPtr<CConstructionLine> open(new CConstructionLine(CPoint3d(1, 2, 3), CVector3d(1, 0, 0)));
  CBoundingBox3d box;
  // An open line has no end to include, so only its base point enters the box and both corners are
  // (1, 2, 3).
  open->AddToBounds(box);
  EXPECT_EQ(box.GetMin(), CPoint3d(1, 2, 3));
  EXPECT_EQ(box.GetMax(), CPoint3d(1, 2, 3));

  EntityPtr<CConstructionLine> segment(new CConstructionLine(CPoint3d(0, 0, 0), CPoint3d(0, 2, 0)));
  const CTransformation scale = CTransformation::UniformScaling(2);
  segment->ApplyTransform(scale);
  // Scaling changes neither the range nor the drawn length: the base point stays at the origin,
  // the direction counts as length 1, and the segment still ends at y = 2. That is why the box
  // below reaches 2 and not 4.
  EXPECT_EQ(segment->GetLineRange().t_max, 2) << "the range is kept";
  CBoundingBox3d moved;
  segment->AddToBounds(CTransformation::Translation(CVector3d(5, 0, 0)), moved);
  EXPECT_EQ(moved.GetMin(), CPoint3d(5, 0, 0));
  EXPECT_EQ(moved.GetMax(), CPoint3d(5, 2, 0));
}

TEST_F(Guides, ThePatternAndColourFollowTheViewsOptions) {
  EntityPtr<CConstructionLine> line(new CConstructionLine(CPoint3d(), CVector3d(1, 0, 0)));
  OptionsView view;
  view.options.SetConstructionColor(CColor(10, 20, 30, 255));
  // With no pattern set, a visible line draws with 0x0F0F and a hidden one with 0x3333; a pattern
  // of its own replaces the default on the visible line.
  EXPECT_EQ(line->GetDrawStipple(), 0x0F0F);
  EXPECT_EQ(line->GetDrawColor(view), CColor(10, 20, 30, 255));
  EXPECT_TRUE(line->IsDisplayed(&view));

  line->SetHidden(true);
  EXPECT_EQ(line->GetDrawStipple(), 0x3333);
  CColor blended(10, 20, 30, 255);
  // Mirrors what a hidden line is expected to do: mix its colour half and half with the view's
  // blend colour.
  blended.BlendWith(CColor(255, 255, 255, 255), 0.5);
  EXPECT_EQ(line->GetDrawColor(view), blended);
  line->SetHidden(false);
  line->SetStipple(0x00FF);
  EXPECT_EQ(line->GetDrawStipple(), 0x00FF);

  // On the default layer, colour by layer takes the view's override layer.
  CLayer* other = model.GetLayerManager()->AddLayer(u"Walls");
  other->SetColor(CColor(200, 0, 0, 255));
  view.options.SetDisplayColorByLayer(true);
  view.layer_override = other;
  // The expected colour is read through the layer's material, so the check does not depend on how
  // the layer stores it.
  EXPECT_EQ(line->GetDrawColor(view), other->GetMaterial()->GetDisplayColor());

  view.options.SetHideConstructionGeometry(true);
  EXPECT_FALSE(line->IsDisplayed(&view));
  EntityPtr<CConstructionPoint> point(new CConstructionPoint);
  EXPECT_FALSE(point->IsDisplayed(&view));
}

TEST_F(Guides, APickRayMeetsAGuideOnlyWithinItsRangeAndAheadOfTheRay) {
  CInstancePath path;
  CPoint3d hit;
  // The ray starts at z = 5 and runs downwards without an end: the first flag keeps the start
  // bounded and the second opens the end.
  const CLineRange3d down(CLine3d(CPoint3d(2, 0, 5), CVector3d(0, 0, -1)), false, true);
  EntityPtr<CConstructionLine> segment(new CConstructionLine(CPoint3d(0, 0, 0), CPoint3d(4, 0, 0)));
  ASSERT_TRUE(segment->IntersectPickRay(down, 1, hit, path, false));
  EXPECT_EQ(hit, CPoint3d(2, 0, 0));

  // At x = 6 the ray passes 2 units beyond the segment's end at x = 4 and misses it, while the
  // open line along the same axis is hit.
  const CLineRange3d beyond_end(CLine3d(CPoint3d(6, 0, 5), CVector3d(0, 0, -1)), false, true);
  EXPECT_FALSE(segment->IntersectPickRay(beyond_end, 1, hit, path, false));
  EntityPtr<CConstructionLine> open(new CConstructionLine(CPoint3d(0, 0, 0), CVector3d(1, 0, 0)));
  EXPECT_TRUE(open->IntersectPickRay(beyond_end, 1, hit, path, false));
  // Points away from the guide. The line that carries the ray would cross the guide, but only at a
  // negative parameter, before the ray's start.
  const CLineRange3d up(CLine3d(CPoint3d(2, 0, 5), CVector3d(0, 0, 1)), false, true);
  EXPECT_FALSE(open->IntersectPickRay(up, 1, hit, path, false)) << "behind the ray";
  open->SetHidden(true);
  // A hidden line is not picked, even with the last argument set to true.
  EXPECT_FALSE(open->IntersectPickRay(beyond_end, 1, hit, path, true));

  // A point made from one position is picked there whatever its from position holds.
  EntityPtr<CConstructionPoint> point(new CConstructionPoint(CPoint3d(2, 0, 1)));
  EXPECT_TRUE(point->IntersectPickRay(down, 1, hit, path, false));
  EXPECT_EQ(hit, CPoint3d(2, 0, 1));
  // Bounded at both ends, this ray stops at z = 3 and never reaches the point at z = 1.
  const CLineRange3d short_ray(CPoint3d(2, 0, 5), CPoint3d(2, 0, 3));
  EXPECT_FALSE(point->IntersectPickRay(short_ray, 1, hit, path, false));
}

TEST_F(Guides, NonFiniteCoordinatesAreReportedNotRepaired) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EntityPtr<CConstructionLine> line(new CConstructionLine(CPoint3d(nan, 0, 0), CVector3d(1, 0, 0)));
  // Repair mode is used on purpose: the result must still be invalid, and the coordinate must
  // still be NaN afterwards.
  CheckOutcome outcome = CheckEntity(line.get(), CheckMode::kRepair);
  EXPECT_EQ(outcome.result, Validity::kInvalid);
  EXPECT_THAT(outcome.report, testing::HasSubstr("The line for"));
  // NaN compares unequal even to itself, so an equality check could not be used here.
  EXPECT_TRUE(std::isnan(line->GetLineRange().point.x));

  EntityPtr<CConstructionPoint> point(new CConstructionPoint(CPoint3d(), CPoint3d(0, nan, 0)));
  outcome = CheckEntity(point.get());
  EXPECT_EQ(outcome.result, Validity::kInvalid);
  EXPECT_THAT(outcome.report, testing::HasSubstr("The from position for"));
  // The same broken point passes in lenient mode, so the outcome depends on the mode as well as on
  // the data.
  EXPECT_EQ(CheckEntity(point.get(), CheckMode::kLenient).result, Validity::kValid);
  EntityPtr<CConstructionLine> good(new CConstructionLine);
  EXPECT_EQ(CheckEntity(good.get()).result, Validity::kValid);
}

}  // namespace
