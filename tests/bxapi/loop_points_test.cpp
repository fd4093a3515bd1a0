// What the exports that take points of a loop make of points that follow each other too closely: an edge between them
// would have no length, and a model file's load erases such an edge with its loop.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "brixelon/brixelon.h"
#include "tests/bxapi/geometry_input_builder.h"
#include "tests/bxapi/library_session.h"
#include "tests/bxapi/read_back.h"
#include "tests/support/outputs_of.h"
#include "tests/support/test_folder.h"

namespace {

/// The faces, edges and holes of a list, as a host counts them.
struct Counts {
  uint32_t faces = 0;
  uint32_t edges = 0;
  uint32_t holes = 0;

  bool operator==(const Counts&) const = default;
};

void PrintTo(const Counts& counts, std::ostream* out) {
  *out << counts.faces << " faces, " << counts.edges << " edges, " << counts.holes << " holes";
}

Counts CountsOf(BXEntitiesHandle list) {
  Counts counts;
  EXPECT_EQ(BXEntitiesGetNumEdges(list, false, &counts.edges), BX_RESULT_SUCCESS);
  const std::vector<BXFaceHandle> faces = CountedListOf<BXFaceHandle>(list, BXEntitiesGetNumFaces, BXEntitiesGetFaces);
  counts.faces = static_cast<uint32_t>(faces.size());
  for (BXFaceHandle face : faces) counts.holes += ValueOf<uint32_t>(face, BXFaceGetNumInnerLoops);
  return counts;
}

/// What the root of the model in the file holds.
Counts CountsInFile(const std::string& file) { return CountsOf(ScopedModel(file).entities()); }

BXLoopInputHandle LoopOfIndices(uint32_t count) {
  std::vector<uint32_t> indices;
  for (uint32_t index = 0; index < count; ++index) indices.push_back(index);
  return Input::Loop(indices);
}

/// A model whose root holds a square of 10 inches.
class LoopsInAModel : public InitializedLibraryTest {
 protected:
  LoopsInAModel() {
    EXPECT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelGetEntities(model, &root), BX_RESULT_SUCCESS);
    const BXPoint3d corners[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    EXPECT_EQ(BXFaceCreateSimple(&square, corners, 4), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddFaces(root, 1, &square), BX_RESULT_SUCCESS);
  }
  ~LoopsInAModel() override { EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS); }

  BXModelHandle model = nullptr;
  BXEntitiesHandle root = nullptr;
  BXFaceHandle square = nullptr;
};

/// Points of a loop: the corners of a square of 2 inches in the big square, and a repeated corner at `repeat`.
std::vector<BXPoint3d> Corners(size_t repeat, const BXPoint3d& near) {
  std::vector<BXPoint3d> corners = {{2, 2, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}};
  corners.insert(corners.begin() + static_cast<std::ptrdiff_t>(repeat), near);
  return corners;
}

struct LoopCase {
  const char* name;
  std::vector<BXPoint3d> points;
};

/// Loops of five points, one of which lies on or within 0.001 of the one before it.
std::vector<LoopCase> LoopsWithAnEdgeOfNoLength() {
  return {
      {"the last point repeats the first", Corners(4, {2, 2, 0})},
      {"the last point lies 0.0005 from the first", Corners(4, {2.0005, 2, 0})},
      {"a point repeats the one before it", Corners(2, {4, 2, 0})},
  };
}

struct LoopTaker {
  const char* name;
  std::function<BXResult(const std::vector<BXPoint3d>&)> call;
};

// Each export refuses such a loop with 6, as BXEdgeCreate refuses equal ends, and makes nothing: no face, no hole, no
// edge, and a loop input stays the caller's. The model then saves and loads as it was.
TEST_F(LoopsInAModel, EveryExportThatTakesPointsOfALoopRefusesAnEdgeOfNoLength) {
  const LoopTaker takers[] = {
      {"BXFaceCreateSimple",
       [](const std::vector<BXPoint3d>& points) {
         BXFaceHandle face = nullptr;
         const BXResult result = BXFaceCreateSimple(&face, points.data(), static_cast<uint32_t>(points.size()));
         EXPECT_EQ(face, nullptr);
         return result;
       }},
      {"BXFaceCreate",
       [](const std::vector<BXPoint3d>& points) {
         BXFaceHandle face = nullptr;
         BXLoopInputHandle loop = LoopOfIndices(static_cast<uint32_t>(points.size()));
         const BXResult result = BXFaceCreate(&face, points.data(), &loop);
         EXPECT_EQ(face, nullptr);
         EXPECT_NE(loop, nullptr) << "the loop input is still the caller's";
         BXLoopInputRelease(&loop);
         return result;
       }},
      {"BXFaceAddInnerLoop",
       [&](const std::vector<BXPoint3d>& points) {
         BXLoopInputHandle loop = LoopOfIndices(static_cast<uint32_t>(points.size()));
         const BXResult result = BXFaceAddInnerLoop(square, points.data(), &loop);
         EXPECT_NE(loop, nullptr) << "the loop input is still the caller's";
         BXLoopInputRelease(&loop);
         return result;
       }},
  };
  const Counts before = CountsOf(root);
  ASSERT_EQ(before, (Counts{1, 4, 0}));
  for (const LoopTaker& taker : takers) {
    for (const LoopCase& loop : LoopsWithAnEdgeOfNoLength()) {
      EXPECT_EQ(taker.call(loop.points), BX_RESULT_FAILED) << taker.name << ", " << loop.name;
      EXPECT_EQ(CountsOf(root), before) << taker.name << ", " << loop.name;
    }
  }

  // Five distinct corners make the hole, which a save and a load keep.
  const std::vector<BXPoint3d> hole = Corners(1, {3, 1, 0});
  BXLoopInputHandle loop = LoopOfIndices(5);
  ASSERT_EQ(BXFaceAddInnerLoop(square, hole.data(), &loop), BX_RESULT_SUCCESS);
  EXPECT_EQ(CountsOf(root), (Counts{1, 9, 1}));
  const std::string file = (TestFolder() / "holed.bxm").string();
  ASSERT_EQ(BXModelSaveToFile(model, file.c_str()), BX_RESULT_SUCCESS);
  EXPECT_EQ(CountsInFile(file), (Counts{1, 9, 1}));
}

class FilledLoops : public InitializedLibraryTest {};

// Without welding, the fill makes one vertex of each input vertex, so two may follow each other at one place: the
// face input of such an outer loop is skipped, and a hole of that kind alone. With welding they are one vertex, and
// the loop closes up. What the fill made, a save and a load keep.
TEST_F(FilledLoops, AFaceOrHoleWhoseVerticesFollowEachOtherAtOnePlaceIsSkippedUnlessWelded) {
  struct FillCase {
    const char* name;
    bool weld;
    Counts made;
  };
  const FillCase cases[] = {
      {"not welded", false, {2, 12, 1}},
      {"welded", true, {3, 20, 2}},
  };
  for (const FillCase& fill : cases) {
    SCOPED_TRACE(fill.name);
    BXModelHandle model = nullptr;
    ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
    const BXEntitiesHandle root = ValueOf<BXEntitiesHandle>(model, BXModelGetEntities);
    Input input;
    const auto square_at = [&](double x, double y, double size, bool closed_again) {
      std::vector<uint32_t> loop = {input.Vertex(x, y, 0), input.Vertex(x + size, y, 0),
                                    input.Vertex(x + size, y + size, 0), input.Vertex(x, y + size, 0)};
      if (closed_again) loop.push_back(input.Vertex(x, y, 0));
      return Input::Loop(loop);
    };
    input.Face(square_at(0, 0, 10, /*closed_again=*/true));
    const uint32_t holed = input.Face(square_at(20, 0, 10, false));
    BXLoopInputHandle hole = square_at(22, 2, 2, /*closed_again=*/true);
    ASSERT_EQ(BXGeometryInputFaceAddInnerLoop(input.handle(), holed, &hole), BX_RESULT_SUCCESS);
    const uint32_t kept = input.Face(square_at(40, 0, 10, false));
    BXLoopInputHandle kept_hole = square_at(42, 2, 2, false);
    ASSERT_EQ(BXGeometryInputFaceAddInnerLoop(input.handle(), kept, &kept_hole), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXEntitiesFill(root, input.handle(), fill.weld), BX_RESULT_SUCCESS);
    EXPECT_EQ(CountsOf(root), fill.made);

    const std::string file = (TestFolder() / "filled.bxm").string();
    ASSERT_EQ(BXModelSaveToFile(model, file.c_str()), BX_RESULT_SUCCESS);
    EXPECT_EQ(CountsInFile(file), fill.made);
    EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
  }
}

}  // namespace
