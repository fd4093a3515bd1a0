/*
 * Feeds contours to a TessellatorWrapper and checks the triangles it hands to a receiver. A
 * polygon runs from Begin() or BeginWithNormals() through its vertices to Finish(), which is where
 * the triangles are delivered and where errors or a receiver's exception surface. The choice of
 * begin call decides which kind of vertex is accepted. RecordingReceiver stores the corners in
 * order of arrival, so three in a row make a triangle, and the tests judge results by count, area,
 * edge flags and normals.
 */
#include "model/operations/tessellator_wrapper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "model/topology/tesselator.h"

namespace {

struct Corner {
  CPoint3d point;
  CVector3d normal;
  bool on_contour = true;
};

/// Keeps every corner as it arrives, with the edge flag and the normal in force.
class RecordingReceiver : public Tesselator::Callback {
 public:
  void Begin() override { ++batches; }
  // The normal and the edge flag are states that hold until changed, so each corner copies the
  // values in force when it arrives.
  void Vertex(const CPoint3d& point) override { corners.push_back({point, normal_, on_contour_}); }
  void Normal(const CVector3d& normal) override { normal_ = normal; }
  void EdgeFlag(bool on_contour) override { on_contour_ = on_contour; }
  void End() override { ++ends; }

  size_t TriangleCount() const { return corners.size() / 3; }
  // Adds up half the cross product of two sides per triangle. The lengths are unsigned, so
  // overlapping or reversed triangles enlarge the sum and do not cancel out.
  double TotalArea() const {
    double area = 0;
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
      area += 0.5 * (corners[i + 1].point - corners[i].point).Cross(corners[i + 2].point - corners[i].point).Length();
    }
    return area;
  }

  std::vector<Corner> corners;
  int batches = 0;
  int ends = 0;

 private:
  CVector3d normal_;
  bool on_contour_ = true;
};

void AddContour(TessellatorWrapper& wrapper, const std::vector<CPoint3d>& points) {
  // Opening and closing explicitly keeps successive calls apart as separate contours, which an
  // outer square and its hole need.
  wrapper.BeginContourIfNeeded();
  for (const CPoint3d& point : points) wrapper.AddVertex(point);
  wrapper.EndContourIfOpen();
}

// Runs counter-clockwise seen from +z unless reversed, and so counts as positive about the normal
// (0, 0, 1).
std::vector<CPoint3d> Square(double x0, double y0, double size, bool clockwise = false) {
  std::vector<CPoint3d> points = {{x0, y0, 0}, {x0 + size, y0, 0}, {x0 + size, y0 + size, 0}, {x0, y0 + size, 0}};
  if (clockwise) std::reverse(points.begin(), points.end());
  return points;
}

TEST(TessellatorWrapper, RunsOnePolygonAtATime) {
  RecordingReceiver receiver;
  TessellatorWrapper wrapper;
  EXPECT_FALSE(wrapper.Finish());
  ASSERT_TRUE(wrapper.Begin(receiver));
  RecordingReceiver other;
  // A refused begin must leave the running polygon alone: the square added afterwards still
  // reaches the first receiver and nothing reaches the other.
  EXPECT_FALSE(wrapper.Begin(other));
  EXPECT_FALSE(wrapper.BeginWithNormals(other));
  AddContour(wrapper, Square(0, 0, 1));
  EXPECT_TRUE(wrapper.Finish());
  EXPECT_EQ(receiver.TriangleCount(), 2u);
  EXPECT_TRUE(other.corners.empty());
  // Finished, it takes the next polygon.
  EXPECT_TRUE(wrapper.Begin(other));
  // A polygon without any contour still finishes successfully; the second Finish() fails because
  // none is running any more.
  EXPECT_TRUE(wrapper.Finish());
  EXPECT_FALSE(wrapper.Finish());
}

TEST(TessellatorWrapper, ASquareGivesTwoTrianglesWhoseDiagonalIsNotOnTheContour) {
  RecordingReceiver receiver;
  TessellatorWrapper wrapper;
  ASSERT_TRUE(wrapper.Begin(receiver));
  wrapper.SetNormal(0, 0, 1);
  // The first vertex opens the contour and Finish() closes it.
  for (const CPoint3d& point : Square(0, 0, 2)) wrapper.AddVertex(point);
  ASSERT_TRUE(wrapper.Finish());
  ASSERT_EQ(receiver.TriangleCount(), 2u);
  EXPECT_DOUBLE_EQ(receiver.TotalArea(), 4);
  for (size_t triangle = 0; triangle < 2; ++triangle) {
    int inside = 0;
    // The flag at a corner describes the side that starts there. Each triangle has two sides of
    // the square and the shared diagonal, so exactly one of its corners is off the contour.
    for (size_t corner = 0; corner < 3; ++corner) inside += receiver.corners[3 * triangle + corner].on_contour ? 0 : 1;
    EXPECT_EQ(inside, 1) << "triangle " << triangle;
  }
  EXPECT_GE(receiver.batches, 1);
  EXPECT_EQ(receiver.batches, receiver.ends);
}

// Winding numbers decide. A clockwise hole brings its region to 1 - 1 = 0 and leaves 100 - 4 = 96;
// a counter-clockwise one gives 2, still positive, so all 100 is filled. With both contours
// clockwise the numbers are -1 and -2, and nothing is filled.
TEST(TessellatorWrapper, OnlyRegionsWoundPositivelyAboutTheNormalAreFilled) {
  struct Case {
    const char* name;
    bool outer_clockwise;
    bool hole_clockwise;
    size_t triangles;
    double area;
  };
  const Case cases[] = {
      {"hole clockwise", false, true, 8, 96},
      {"hole counter-clockwise", false, false, 0, 100},
      {"outer clockwise", true, true, 0, 0},
  };
  for (const Case& c : cases) {
    RecordingReceiver receiver;
    TessellatorWrapper wrapper;
    ASSERT_TRUE(wrapper.Begin(receiver));
    wrapper.SetNormal(0, 0, 1);
    AddContour(wrapper, Square(0, 0, 10, c.outer_clockwise));
    AddContour(wrapper, Square(4, 4, 2, c.hole_clockwise));
    EXPECT_TRUE(wrapper.Finish()) << c.name;
    // Zero means the count is not checked; the area alone decides those cases.
    if (c.triangles) {
      EXPECT_EQ(receiver.TriangleCount(), c.triangles) << c.name;
    }
    EXPECT_NEAR(receiver.TotalArea(), c.area, 1e-9) << c.name;
  }
}

TEST(TessellatorWrapper, VerticesOfTheOtherModeAreDropped) {
  RecordingReceiver receiver;
  TessellatorWrapper wrapper;
  // No polygon is running yet, so this vertex is ignored and must not open one.
  wrapper.AddVertex({0, 0, 0});
  ASSERT_TRUE(wrapper.BeginWithNormals(receiver));
  wrapper.SetNormal(0, 0, 1);
  for (const CPoint3d& point : Square(0, 0, 1)) {
    // The plain vertices are shifted to x 5 to 6, so any that slipped into this polygon would
    // break the check that x is at most 1.
    wrapper.AddVertex(point + CVector3d(5, 5, 0));
    wrapper.AddVertexWithNormal(point, {0, 0, 3});
  }
  ASSERT_TRUE(wrapper.Finish());
  ASSERT_EQ(receiver.TriangleCount(), 2u);
  for (const Corner& corner : receiver.corners) {
    EXPECT_LE(corner.point.x, 1);
    // The length 3 shows that the normal is passed on as given, without scaling to unit length.
    EXPECT_EQ(corner.normal, CVector3d(0, 0, 3));
  }
}

TEST(TessellatorWrapper, ACrossingMakesAVertexWithTheWeightedNormalOfItsNeighbours) {
  RecordingReceiver receiver;
  TessellatorWrapper wrapper;
  ASSERT_TRUE(wrapper.BeginWithNormals(receiver));
  wrapper.SetNormal(0, 0, 1);
  // A bow tie: the sides from (0, 0) to (2, 2) and from (2, 0) to (0, 2) cross at (1, 1).
  wrapper.AddVertexWithNormal({0, 0, 0}, {1, 0, 0});
  wrapper.AddVertexWithNormal({2, 2, 0}, {1, 0, 0});
  wrapper.AddVertexWithNormal({2, 0, 0}, {0, 1, 0});
  wrapper.AddVertexWithNormal({0, 2, 0}, {0, 1, 0});
  ASSERT_TRUE(wrapper.Finish());
  // Guards against an empty success: without a corner at (1, 1) the loop below would check
  // nothing.
  bool met_crossing = false;
  for (const Corner& corner : receiver.corners) {
    if (!corner.point.IsEqual({1, 1, 0}, 1e-9)) continue;
    met_crossing = true;
    // The crossing is the midpoint of both sides, so the four ends weigh the same and the normals
    // blend to (0.5, 0.5, 0). Scaling to unit length tests the direction alone, giving the square
    // root of 0.5 twice.
    const CVector3d direction = corner.normal * (1 / corner.normal.Length());
    EXPECT_NEAR(direction.x, std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(direction.y, std::sqrt(0.5), 1e-6);
  }
  EXPECT_TRUE(met_crossing);
}

TEST(TessellatorWrapper, AFailingReceiverStopsTheDeliveryAndItsFailureComesOutOfFinish) {
  struct Failing : RecordingReceiver {
    void Vertex(const CPoint3d& point) override {
      // Recording before throwing makes the failed call count, so a single stored corner proves
      // that no further vertex was delivered.
      RecordingReceiver::Vertex(point);
      throw std::runtime_error("full");
    }
  } receiver;
  TessellatorWrapper wrapper;
  ASSERT_TRUE(wrapper.Begin(receiver));
  AddContour(wrapper, Square(0, 0, 1));
  EXPECT_THROW(wrapper.Finish(), std::runtime_error);
  EXPECT_EQ(receiver.corners.size(), 1u);
  // The exception must not leave the polygon running, or this begin would be refused.
  RecordingReceiver next;
  EXPECT_TRUE(wrapper.Begin(next));
}

TEST(TessellatorWrapper, ErrorsHaveTheirTexts) {
  EXPECT_EQ(TessellatorWrapper::ErrorText(100151), u"Missing begin polygon");
  EXPECT_EQ(TessellatorWrapper::ErrorText(100154), u"Missing end contour");
  EXPECT_EQ(TessellatorWrapper::ErrorText(100156), u"Need combine callback");
  // Codes without a text of their own fall back to the number in decimal, sign included.
  EXPECT_EQ(TessellatorWrapper::ErrorText(100157), u"Unknown error: 100157");
  EXPECT_EQ(TessellatorWrapper::ErrorText(-3), u"Unknown error: -3");
}

TEST(TessellatorWrapper, AnErrorOfTheRunMakesFinishFailAndIsKept) {
  RecordingReceiver receiver;
  TessellatorWrapper wrapper;
  ASSERT_TRUE(wrapper.Begin(receiver));
  // The coordinate 1e200 is finite but beyond what the tessellator accepts. The error shows in the
  // result of Finish(), and its text stays readable until the next begin.
  AddContour(wrapper, {{0, 0, 0}, {1e200, 0, 0}, {0, 1, 0}});
  EXPECT_FALSE(wrapper.Finish());
  EXPECT_EQ(wrapper.GetErrorText(), u"Coordinate too large");
  // A new run starts clean.
  ASSERT_TRUE(wrapper.Begin(receiver));
  EXPECT_EQ(wrapper.GetError(), 0);
  AddContour(wrapper, Square(0, 0, 1));
  EXPECT_TRUE(wrapper.Finish());
}

TEST(TessellatorWrapper, DestroyingARunningPolygonDeliversNothing) {
  RecordingReceiver receiver;
  {
    TessellatorWrapper wrapper;
    ASSERT_TRUE(wrapper.Begin(receiver));
    // The contour is complete and only Finish() is left out, so neither adding vertices nor the
    // destructor may deliver triangles.
    AddContour(wrapper, Square(0, 0, 1));
  }
  EXPECT_TRUE(receiver.corners.empty());
}

}  // namespace

// The tessellator lets a coordinate that is no number through and then reads through a null pointer when the
// polygon ends; a triangle with one such corner is enough, alone or after a sound contour, in either mode.
TEST(TessellatorWrapper, AVertexThatIsNoFiniteNumberRefusesThePolygonWithoutDeliveringAnything) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    CPoint3d corner;
    bool after_a_square;
    bool with_normals;
  };
  const Case cases[] = {
      {"x no number", {nan, 1, 0}, false, false},
      {"z no number, normal mode", {0, 1, nan}, false, true},
      {"infinite y", {0, infinity, 0}, false, false},
      {"no number after a sound contour", {nan, nan, nan}, true, false},
      {"no number after a sound contour, normal mode", {0, nan, 0}, true, true},
  };
  for (const Case& c : cases) {
    RecordingReceiver receiver;
    TessellatorWrapper wrapper;
    ASSERT_TRUE(c.with_normals ? wrapper.BeginWithNormals(receiver) : wrapper.Begin(receiver)) << c.name;
    wrapper.SetNormal(0, 0, 1);
    std::vector<std::vector<CPoint3d>> contours;
    // The sound square could be filled by itself; putting it first shows that one bad vertex
    // refuses the whole polygon, not just its own contour.
    if (c.after_a_square) contours.push_back(Square(0, 0, 10));
    contours.push_back({{2, 2, 0}, {3, 2, 0}, c.corner});
    for (const std::vector<CPoint3d>& contour : contours) {
      wrapper.BeginContourIfNeeded();
      for (const CPoint3d& point : contour) {
        if (c.with_normals) {
          wrapper.AddVertexWithNormal(point, {0, 0, 1});
        } else {
          wrapper.AddVertex(point);
        }
      }
      wrapper.EndContourIfOpen();
    }
    EXPECT_FALSE(wrapper.Finish()) << c.name;
    EXPECT_TRUE(receiver.corners.empty()) << c.name;
    // The receiver is not even told to begin, so it never has to discard a partial result.
    EXPECT_EQ(receiver.batches, 0) << c.name;
    EXPECT_EQ(wrapper.GetErrorText(), u"Coordinate too large") << c.name;
    // The refusal ends with the polygon.
    ASSERT_TRUE(wrapper.Begin(receiver)) << c.name;
    // The receiver is still empty after the refusal, so the two triangles counted below come from
    // this square alone. The polygon is a plain one even where the refused one carried normals, as
    // the mode is chosen anew at each begin.
    AddContour(wrapper, Square(0, 0, 1));
    EXPECT_TRUE(wrapper.Finish()) << c.name;
    EXPECT_EQ(receiver.TriangleCount(), 2u) << c.name;
  }
}
