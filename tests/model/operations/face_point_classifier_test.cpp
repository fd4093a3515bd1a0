/*
 * These tests check how a classifier places points, loops and whole faces against the one face it
 * is set to. They draw square faces through the fixture's sketch, build classifiers on them and
 * compare the codes that come back. A point gets a code against the whole face or against the
 * outer loop alone, a loop is inside, around or across, and two faces are compared from both
 * sides. The last test covers the classifier's own state, which follows either a new face or a
 * change to the one it has.
 */
#include "model/operations/face_point_classifier.h"

#include <gtest/gtest.h>

#include "tests/model/topology/face_fixture.h"

namespace {

using Classifier = FacePointClassifier;
using FacePointClassifierTest = TopologyTest;

TEST_F(FacePointClassifierTest, APointInAHoleIsOutsideAndOneAboveTheFaceCountsByItsShadow) {
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(4, 4, 2)});
  const Classifier classifier(face);
  struct Case {
    CPoint3d point;
    int whole;
    int outer;
  };
  // The codes are 1 inside, 2 on an edge, 4 on a corner and 8 outside. The hole spans 4 to 6 both
  // ways, so its middle (5, 5, 0) gives 8 for the whole face but 1 for the outer loop alone, and
  // its corner (4, 4, 0) gives 4 and 1.
  const Case cases[] = {
      {{1, 1, 0}, 1, 1},  {{5, 5, 0}, 8, 1}, {{5, 4, 0}, 2, 1},  {{4, 4, 0}, 4, 1},
      {{10, 5, 0}, 2, 2}, {{0, 0, 0}, 4, 4}, {{11, 5, 0}, 8, 8}, {{1, 1, 7}, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classifier.ClassifyPoint(c.point), c.whole) << testing::PrintToString(c.point);
    EXPECT_EQ(classifier.ClassifyPointInOuterLoop(c.point), c.outer) << testing::PrintToString(c.point);
  }
  // Without a face the answer is 0, which differs from the 8 of a point outside.
  const Classifier empty(nullptr);
  EXPECT_EQ(empty.ClassifyPoint({1, 1, 0}), 0);
}

TEST_F(FacePointClassifierTest, ALoopIsInsideAroundOrAcrossTheFace) {
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(4, 4, 2)});
  const Classifier classifier(face);
  struct Case {
    const char* name;
    std::vector<CPoint3d> loop;
    int place;
  };
  // A loop counts as inside only if it encloses nothing but face and touches no boundary. The loop
  // from 3 to 7 stays within the outer loop, yet it is across because it encloses the hole from 4
  // to 6. Touching at one corner is enough for across too.
  const Case cases[] = {
      {"inside, clear of the hole", Square(1, 1, 2), Classifier::kLoopInside},
      {"around the hole", Square(3, 3, 4), Classifier::kLoopAcross},
      {"around the face", Square(-1, -1, 12), Classifier::kLoopAround},
      {"across the outer loop", Square(8, 8, 4), Classifier::kLoopAcross},
      {"on a corner", Square(0, 0, 2), Classifier::kLoopAcross},
  };
  for (const Case& c : cases) {
    CFace* const other = sketch.Face(c.loop);
    EXPECT_EQ(classifier.ClassifyLoop(*other->GetOuterLoop()), c.place) << c.name;
  }
  // Carried by a transformation, the first loop lands across the outer loop.
  CFace* const small = sketch.Face(Square(1, 1, 2));
  // The loop runs from 1 to 3 in x, so the shift by 8 puts it from 9 to 11, on both sides of the
  // edge at x = 10.
  const CTransformation shift = CTransformation::Translation({8, 0, 0});
  EXPECT_EQ(classifier.ClassifyLoop(*small->GetOuterLoop(), &shift), Classifier::kLoopAcross);
}

TEST_F(FacePointClassifierTest, TwoCoplanarFacesAreNestedApartTouchingOrOverlapping) {
  CFace* const outer = sketch.Face(Square(0, 0, 10));
  struct Case {
    const char* name;
    std::vector<CPoint3d> other;
    int outer_against_other;
    int other_against_outer;
  };
  // Nesting reads differently from the two sides: the large face reports the other inside, and the
  // small face reports itself inside. The remaining codes are the same both ways.
  const Case cases[] = {
      {"nested", Square(2, 2, 3), Classifier::kOtherInside, Classifier::kThisInside},
      {"apart", Square(20, 0, 3), Classifier::kApart, Classifier::kApart},
      {"corners overlap", Square(8, 8, 4), Classifier::kOverlapping, Classifier::kOverlapping},
      {"sharing an edge", Square(10, 0, 10), Classifier::kTouching, Classifier::kTouching},
  };
  const Classifier outer_classifier(outer);
  for (const Case& c : cases) {
    CFace* const other = sketch.Face(c.other);
    const Classifier other_classifier(other);
    EXPECT_EQ(outer_classifier.ClassifyAgainst(other_classifier, false), c.outer_against_other) << c.name;
    EXPECT_EQ(other_classifier.ClassifyFace(*outer), c.other_against_outer) << c.name;
  }
}

TEST_F(FacePointClassifierTest, ALoopOfAnotherFaceIsJudgedByItsDecisiveCorners) {
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(4, 4, 2)});
  CFace* const inner = sketch.Face(Square(1, 1, 2));
  CFace* const around = sketch.Face(Square(-5, -5, 20));
  const Classifier classifier(face);
  const Classifier inner_classifier(inner);
  const Classifier around_classifier(around);
  EXPECT_EQ(classifier.ClassifyFaceLoop(inner_classifier, *inner->GetOuterLoop(), false), Classifier::kLoopInside);
  EXPECT_EQ(classifier.ClassifyFaceLoop(around_classifier, *around->GetOuterLoop(), false), Classifier::kLoopAround);
  // A loop of a face other than the classifier's is not looked at.
  EXPECT_EQ(classifier.ClassifyFaceLoop(inner_classifier, *around->GetOuterLoop(), false), Classifier::kNoLoop);
  // The face's own hole, seen from the face: every corner is on the boundary.
  EXPECT_EQ(classifier.ClassifyFaceLoop(classifier, *face->GetLoop(1), false), Classifier::kNoLoop);
}

TEST_F(FacePointClassifierTest, AFaceIsInsideAnotherOnlyInTheSamePlaneAndStrictly) {
  CFace* const outer = sketch.Face(Square(0, 0, 10));
  CFace* const inner = sketch.Face(Square(2, 2, 3));
  CFace* const lifted = sketch.Face({{2, 2, 0.01}, {5, 2, 0.01}, {5, 5, 0.01}, {2, 5, 0.01}});
  // The opposite normal does not matter for being inside; only the plane and the outline count.
  CFace* const downward = sketch.Face(Square(3, 3, 1), {}, CVector3d(0, 0, -1));
  // This square lies within the outer one but shares the corner (0, 0, 0), which is enough to fail
  // the strict test.
  CFace* const touching = sketch.Face(Square(0, 0, 3));
  EXPECT_TRUE(IsFaceInsideFace(*inner, *outer));
  EXPECT_TRUE(IsFaceInsideFace(*downward, *outer));
  EXPECT_FALSE(IsFaceInsideFace(*lifted, *outer));
  EXPECT_FALSE(IsFaceInsideFace(*touching, *outer));
  EXPECT_FALSE(IsFaceInsideFace(*outer, *outer));
  EXPECT_FALSE(IsFaceInsideFace(*outer, *inner));
}

TEST_F(FacePointClassifierTest, AClassifierTakesANewFaceOrTheChangedOne) {
  CFace* const face = sketch.Face(Square(0, 0, 10));
  CFace* const far = sketch.Face(Square(50, 0, 2));
  Classifier classifier(face);
  EXPECT_EQ(classifier.ClassifyPoint({51, 1, 0}), 8);
  classifier.SetFace(far);
  EXPECT_EQ(classifier.ClassifyPoint({51, 1, 0}), 1);
  EXPECT_EQ(classifier.ClassifyPoint({1, 1, 0}), 8);
  // The square covers x from 50 to 52, so x = 45 is inside only once a corner has been pulled out
  // to x = 40. Recompute takes in the moved corner without the face being set again.
  far->GetOuterLoop()->GetFirstEdgeUse()->GetStartVertex()->SetPosition({40, 0, 0});
  classifier.Recompute();
  EXPECT_EQ(classifier.ClassifyPoint({45, 0.5, 0}), 1);
}

}  // namespace
