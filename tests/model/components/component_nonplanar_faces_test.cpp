/*
 * Splits a bent quad with SplitNonPlanarFaces and checks the pieces, the new diagonal and the
 * validity report. A flat face in root and another in a definition show that planar faces are left
 * as they are.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/components/component_definition.h"
#include "model/entity/validity_report.h"
#include "tests/model/topology/face_fixture.h"

namespace {

using NonPlanarFaces = TopologyEditing;
INSTANTIATE_TEST_SUITE_P(Undo, NonPlanarFaces, testing::Bool());

int FaceCount(const CComponent& component) {
  int count = 0;
  for (const CDrawingElement* element : component.GetElementSet()) count += element->GetType() == EntityType::kFace;
  return count;
}

TEST_P(NonPlanarFaces, ABentQuadBecomesTwoPlanarTrianglesWithASoftSmoothDiagonal) {
  // The report is reached through static calls and the regular expression must match all of its
  // text, so anything left over from before would fail the check.
  CheckValidity::ClearReport();
  sketch.Face(Square(5, 0, 1));
  // Three corners lie at z = 0 and the third is raised to 0.5, so no plane holds all four. With
  // the flat square, root ends up with 1 + 2 = 3 faces.
  sketch.Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 0}});
  CComponentDefinition* definition = model.CreateComponentDefinition(u"Flat");
  Sketch(*definition).Face(Square(0, 0, 1));
  ASSERT_TRUE(root.SplitNonPlanarFaces());

  EXPECT_EQ(FaceCount(root), 3);
  EXPECT_EQ(FaceCount(*definition), 1);
  int diagonals = 0;
  for (const CDrawingElement* element : root.GetElementSet()) {
    if (element->GetType() == EntityType::kFace) {
      EXPECT_TRUE(static_cast<const CFace*>(element)->IsPlanar());
    } else if (element->GetType() == EntityType::kEdge && element->IsSoft()) {
      EXPECT_TRUE(element->IsSmooth());
      ++diagonals;
    }
  }
  EXPECT_EQ(diagonals, 1);
  EXPECT_THAT(CheckValidity::GetReport().ToUTF8(),
              testing::MatchesRegex("Non planar CFace .* split into 2 faces and 1 edges\n"));
  // A second run finds nothing left to split and says so by returning false.
  EXPECT_FALSE(root.SplitNonPlanarFaces());
  CheckValidity::ClearReport();
}

}  // namespace
