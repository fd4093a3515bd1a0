// What the exports that take points, vectors and numbers which a file stores accept: only what a save writes and the
// next load keeps. Each table refuses what a load would reset or erase, and each reload brings back the accepted
// values beside it.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "brixelon/brixelon.h"
#include "tests/bxapi/texture_fixtures.h"
#include "tests/bxapi/topology_outputs.h"
#include "tests/support/outputs_of.h"

namespace {

// Not equal even to itself, so a check that compares with == can't pass by accident once this
// value has replaced a number.
constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// A call that a check refuses, its code, and whether what it could have changed is as it was.
struct RefusedInput {
  // Points at text the row doesn't own; the tables pass string literals, which outlive the loop.
  const char* call;
  // Deferred, so the call is made inside the loop and not while the table is built. The lambdas
  // capture locals by reference, so a table must be run while those locals are alive.
  std::function<BXResult()> run;
  BXResult expected;
  // Asked after run has returned. It looks at state that the rows share, so a row that does change
  // something also fails the rows after it.
  std::function<bool()> unchanged;
};

// Runs the rows in order with non-fatal checks, so one wrong row still lets the remaining ones
// report.
void ExpectRefusedInputs(const std::vector<RefusedInput>& inputs) {
  for (const RefusedInput& input : inputs) {
    // Lasts until the end of the iteration, so it also labels failures raised inside run and
    // unchanged, such as the checks in OrientationOf.
    SCOPED_TRACE(input.call);
    EXPECT_EQ(input.run(), input.expected);
    EXPECT_TRUE(input.unchanged()) << "something changed";
  }
}

// One snapshot of origin and directions, compared member by member with no tolerance added here,
// so a test can ask in a single expression whether anything moved.
struct Axes {
  BXPoint3d origin;
  BXVector3d x, y, z;
  bool operator==(const Axes&) const = default;
};

// Reads the four parts through their own getters, because a partly applied change could show in
// just one of them.
Axes AxesOf(BXAxesHandle axes) {
  return {ValueOf<BXPoint3d>(axes, BXAxesGetOrigin), ValueOf<BXVector3d>(axes, BXAxesGetXAxis),
          ValueOf<BXVector3d>(axes, BXAxesGetYAxis), ValueOf<BXVector3d>(axes, BXAxesGetZAxis)};
}

struct Orientation {
  BXPoint3d eye, target;
  BXVector3d up;
  bool operator==(const Orientation&) const = default;
};

// Uses EXPECT because ASSERT needs a function returning void. If the getter fails, the zeros set
// beforehand are not mistaken for a placed orientation, whose up is not zero.
Orientation OrientationOf(BXCameraHandle camera) {
  Orientation orientation{};
  EXPECT_EQ(BXCameraGetOrientation(camera, &orientation.eye, &orientation.target, &orientation.up), BX_RESULT_SUCCESS);
  return orientation;
}

// GoogleTest builds a new fixture for each test, so the model starts fresh every time. As a
// member, it is constructed after the base class and destroyed before it.
class NumberInputs : public InitializedLibraryTest {
 protected:
  ScopedModel model;
};

TEST_F(NumberInputs, TheModelsAxesRefuseWhatALoadWouldResetAndKeepTheirNeighbours) {
  BXAxesHandle axes = ValueOf<BXAxesHandle>(model.get(), BXModelGetAxes);
  // The directions are of length one, perpendicular and right-handed: x cross y = (1,0,0) x
  // (0,0,1) = (0,-1,0), which is z. Being turned about x, they differ from the plain coordinate
  // axes, so a reset to those would show.
  const Axes placed{{1.5, -2.25, 1e300}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
  ASSERT_EQ(BXAxesSetOrigin(axes, &placed.origin), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXAxesSetAxesVecs(axes, &placed.x, &placed.y, &placed.z), BX_RESULT_SUCCESS);
  // Fixes the baseline first: if the axes didn't read back as placed, every unchanged below would
  // fail for a reason unrelated to its row.
  ASSERT_EQ(AxesOf(axes), placed);

  const BXPoint3d no_number{kNoNumber, 1, 2}, infinite{0, -kInfinity, 0};
  const BXVector3d no_axis{0, kNoNumber, 0}, infinite_axis{0, 0, kInfinity}, zero{0, 0, 0};
  BXAxesHandle made = nullptr;
  // Covers both kinds of row at once: the setters must leave the model's axes alone, and the
  // creating calls must leave the handle null.
  const auto unchanged = [&] { return AxesOf(axes) == placed && made == nullptr; };
  // Two codes are told apart here: a component that is not finite gives BX_RESULT_OUT_OF_RANGE,
  // while a zero direction, made of valid numbers, gives BX_RESULT_FAILED. Each bad input spoils
  // one argument and leaves the others valid.
  ExpectRefusedInputs({
      {"SetOrigin, no number", [&] { return BXAxesSetOrigin(axes, &no_number); }, BX_RESULT_OUT_OF_RANGE, unchanged},
      {"SetOrigin, infinite", [&] { return BXAxesSetOrigin(axes, &infinite); }, BX_RESULT_OUT_OF_RANGE, unchanged},
      {"SetAxesVecs, x no number", [&] { return BXAxesSetAxesVecs(axes, &no_axis, &placed.y, &placed.z); },
       BX_RESULT_OUT_OF_RANGE, unchanged},
      {"SetAxesVecs, z infinite", [&] { return BXAxesSetAxesVecs(axes, &placed.x, &placed.y, &infinite_axis); },
       BX_RESULT_OUT_OF_RANGE, unchanged},
      {"SetAxesVecs, y zero", [&] { return BXAxesSetAxesVecs(axes, &placed.x, &zero, &placed.z); }, BX_RESULT_FAILED,
       unchanged},
      {"CreateCustom, origin no number",
       [&] { return BXAxesCreateCustom(&made, &no_number, &placed.x, &placed.y, &placed.z); }, BX_RESULT_OUT_OF_RANGE,
       unchanged},
      {"CreateCustom, y no number",
       [&] { return BXAxesCreateCustom(&made, &placed.origin, &placed.x, &no_axis, &placed.z); },
       BX_RESULT_OUT_OF_RANGE, unchanged},
  });

  // Comes after the refusals, so what is reloaded is the state the refused calls left behind.
  ForEachVersionReadBack(model.get(), [&](const ScopedModel& read) {
    EXPECT_EQ(AxesOf(ValueOf<BXAxesHandle>(read.get(), BXModelGetAxes)), placed);
  });
}

TEST_F(NumberInputs, GuidePointsAndLinesRefuseWhatALoadWouldEraseAndKeepTheirNeighbours) {
  const BXPoint3d start{1, 2, 3}, no_number{1, kNoNumber, 3}, infinite{kInfinity, 0, 0};
  // Doubles near 3 lie about 4.4e-16 apart, so 3 + 1e-15 lands two steps above 3 and the ends do
  // differ, though by less than 1e-15. Between far_left and far_right the difference is 2e308,
  // above the largest double of about 1.8e308, so it becomes infinite although both ends are
  // finite.
  const BXPoint3d a_hair_away{1, 2, 3 + 1e-15}, far_left{-1e308, 0, 0}, far_right{1e308, 0, 0};
  // The square of 1e-300 would be 1e-600, which underflows to zero, so a length taken from the sum
  // of squares is zero although the vector isn't.
  const BXVector3d no_direction{0, 0, 0}, too_short{0, 1e-300, 0}, infinite_direction{0, 0, -kInfinity};
  BXGuidePointHandle point = nullptr;
  BXGuideLineHandle line = nullptr;
  const auto unchanged = [&] { return point == nullptr && line == nullptr; };
  // The row "infinite, point no number" also passes a direction that is too short. Expecting
  // BX_RESULT_OUT_OF_RANGE there settles which complaint wins when both apply.
  ExpectRefusedInputs({
      {"point, no number", [&] { return BXGuidePointCreate(&point, &no_number); }, BX_RESULT_OUT_OF_RANGE, unchanged},
      {"point, infinite", [&] { return BXGuidePointCreate(&point, &infinite); }, BX_RESULT_OUT_OF_RANGE, unchanged},
      {"finite, end no number", [&] { return BXGuideLineCreateFinite(&line, &start, &no_number); },
       BX_RESULT_OUT_OF_RANGE, unchanged},
      {"finite, start infinite", [&] { return BXGuideLineCreateFinite(&line, &infinite, &start); },
       BX_RESULT_OUT_OF_RANGE, unchanged},
      {"finite, equal ends", [&] { return BXGuideLineCreateFinite(&line, &start, &start); }, BX_RESULT_FAILED,
       unchanged},
      {"finite, ends too close for a direction", [&] { return BXGuideLineCreateFinite(&line, &start, &a_hair_away); },
       BX_RESULT_FAILED, unchanged},
      {"finite, length overflows", [&] { return BXGuideLineCreateFinite(&line, &far_left, &far_right); },
       BX_RESULT_FAILED, unchanged},
      {"infinite, point no number", [&] { return BXGuideLineCreateInfinite(&line, &no_number, &too_short); },
       BX_RESULT_OUT_OF_RANGE, unchanged},
      {"infinite, direction infinite", [&] { return BXGuideLineCreateInfinite(&line, &start, &infinite_direction); },
       BX_RESULT_OUT_OF_RANGE, unchanged},
      {"infinite, zero direction", [&] { return BXGuideLineCreateInfinite(&line, &start, &no_direction); },
       BX_RESULT_FAILED, unchanged},
      {"infinite, direction too short", [&] { return BXGuideLineCreateInfinite(&line, &start, &too_short); },
       BX_RESULT_FAILED, unchanged},
  });

  // Beside them: a point near the largest number, a line a ten-millionth long, and a short direction.
  const BXPoint3d far{1e308, -1e308, 0.5}, near_start{1, 2, 3.0000001};
  // Its square, 1e-18, is still an ordinary double, unlike that of too_short, so the length can be
  // computed and the direction is accepted.
  const BXVector3d short_direction{0, 1e-9, 0};
  // Reuses the handle that the refused rows had to leave null.
  ASSERT_EQ(BXGuidePointCreate(&point, &far), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddGuidePoints(model.entities(), 1, &point), BX_RESULT_SUCCESS);
  BXGuideLineHandle lines[2] = {nullptr, nullptr};
  ASSERT_EQ(BXGuideLineCreateFinite(&lines[0], &start, &near_start), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXGuideLineCreateInfinite(&lines[1], &far_left, &short_direction), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddGuideLines(model.entities(), 2, lines), BX_RESULT_SUCCESS);
  ForEachVersionReadBack(model.get(), [&](const ScopedModel& read) {
    const std::vector<BXGuidePointHandle> points =
        CountedListOf<BXGuidePointHandle>(read.entities(), BXEntitiesGetNumGuidePoints, BXEntitiesGetGuidePoints);
    // Guards the index below. A fatal failure inside the lambda returns from the lambda alone, not
    // from the test.
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(ValueOf<BXPoint3d>(points[0], BXGuidePointGetPosition), far);
    const std::vector<BXGuideLineHandle> read_lines =
        CountedListOf<BXGuideLineHandle>(read.entities(), BXEntitiesGetNumGuideLines, BXEntitiesGetGuideLines);
    ASSERT_EQ(read_lines.size(), 2u);
    std::vector<double> starts;
    for (BXGuideLineHandle read_line : read_lines) {
      BXPoint3d line_start{};
      BXVector3d direction{};
      bool is_infinite = false;
      ASSERT_EQ(BXGuideLineGetData(read_line, &line_start, &direction, &is_infinite), BX_RESULT_SUCCESS);
      starts.push_back(line_start.x);
    }
    // The x of each start identifies its line: 1 is the finite one, -1e308 the infinite one.
    // Comparing the vectors also requires the order in which the lines were added.
    EXPECT_EQ(starts, (std::vector<double>{1, -1e308}));
  });
}

TEST_F(NumberInputs, AGeometryInputRefusesAVertexOfNoNumberAndKeepsItsList) {
  BXGeometryInputHandle input = nullptr;
  ASSERT_EQ(BXGeometryInputCreate(&input), BX_RESULT_SUCCESS);
  const std::vector<BXPoint3d> square = Square(0, 0, 10);
  // Gives three of the square's corners and holds back the last, leaving room for the refused
  // calls to show if they add anything.
  ASSERT_EQ(BXGeometryInputSetVertices(input, 3, square.data()), BX_RESULT_SUCCESS);
  std::vector<BXPoint3d> one_no_number = square;
  // Spoils one coordinate of the third vertex; the other three vertices stay valid, so the array
  // has to be refused as a whole, not taken up to the bad entry.
  one_no_number[2].x = kNoNumber;
  const BXPoint3d infinite{0, kInfinity, 0};
  // The fill below shows the list as it was: a fourth vertex given at once would make it four long, not three.
  const auto unchanged = [] { return true; };
  ExpectRefusedInputs({
      {"SetVertices, one no number", [&] { return BXGeometryInputSetVertices(input, 4, one_no_number.data()); },
       BX_RESULT_OUT_OF_RANGE, unchanged},
      {"AddVertex, no number", [&] { return BXGeometryInputAddVertex(input, &one_no_number[2]); },
       BX_RESULT_OUT_OF_RANGE, unchanged},
      {"AddVertex, infinite", [&] { return BXGeometryInputAddVertex(input, &infinite); }, BX_RESULT_OUT_OF_RANGE,
       unchanged},
  });
  // Becomes index 3 if the list still has three entries. Had a refused vertex been appended, index
  // 3 in the loop below would name that one and this corner would be index 4.
  ASSERT_EQ(BXGeometryInputAddVertex(input, &square[3]), BX_RESULT_SUCCESS);
  BXLoopInputHandle loop = NewLoopInput({0, 1, 2, 3});
  ASSERT_EQ(BXGeometryInputAddFace(input, &loop, nullptr), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesFill(model.entities(), input, true), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXGeometryInputRelease(&input), BX_RESULT_SUCCESS);

  ForEachVersionReadBack(model.get(), [&](const ScopedModel& read) {
    EXPECT_EQ(ValueOf<uint32_t>(read.entities(), BXEntitiesGetNumFaces), 1u);
    uint32_t edges = 0;
    EXPECT_EQ(BXEntitiesGetNumEdges(read.entities(), false, &edges), BX_RESULT_SUCCESS);
    // Four corners joined in one closed loop give four edges around the single face.
    EXPECT_EQ(edges, 4u);
  });
}

TEST_F(NumberInputs, ACameraRefusesAnOrientationOfNoNumberAndKeepsItsNeighbour) {
  BXSceneHandle scene = nullptr;
  ASSERT_EQ(BXSceneCreate(&scene), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneSetName(scene, "Looking"), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddScenes(model.get(), 1, &scene), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneSetUseCamera(scene, true), BX_RESULT_SUCCESS);
  // The model's own camera and the scene's go through the same rows, so both are held to the same
  // checks.
  const BXCameraHandle cameras[] = {ValueOf<BXCameraHandle>(model.get(), BXModelGetCamera),
                                    ValueOf<BXCameraHandle>(scene, BXSceneGetCamera)};
  // A target one unit from the eye, which is where the oldest version, keeping a direction, puts it back.
  const Orientation placed{{1, 2, 3}, {2, 2, 3}, {0, 0, 1}};
  // The view runs along (1,0,0) and up is (0,0,1), already of length one and perpendicular to it,
  // so the exact comparison below can hold without any adjustment of up.
  for (BXCameraHandle camera : cameras) {
    ASSERT_EQ(BXCameraSetOrientation(camera, &placed.eye, &placed.target, &placed.up), BX_RESULT_SUCCESS);
    ASSERT_EQ(OrientationOf(camera), placed);
  }

  // From an eye at 1e308 to a target at -1e308 the view is -2e308 long in x, which overflows to
  // minus infinity though each point is finite. The camera answers this with
  // BX_RESULT_OUT_OF_RANGE, whereas a guide line between the same points gives BX_RESULT_FAILED.
  const BXPoint3d no_number{kNoNumber, 0, 5}, infinite{0, kInfinity, 0}, far_left{-1e308, 0, 0};
  const BXPoint3d far_right{1e308, 0, 0};
  const BXVector3d no_up{0, kNoNumber, 0};
  for (BXCameraHandle camera : cameras) {
    // Defined inside the loop so that it reads the camera currently under test.
    const auto unchanged = [&] { return OrientationOf(camera) == placed; };
    ExpectRefusedInputs({
        {"eye no number", [&] { return BXCameraSetOrientation(camera, &no_number, &placed.target, &placed.up); },
         BX_RESULT_OUT_OF_RANGE, unchanged},
        {"target infinite", [&] { return BXCameraSetOrientation(camera, &placed.eye, &infinite, &placed.up); },
         BX_RESULT_OUT_OF_RANGE, unchanged},
        {"up no number", [&] { return BXCameraSetOrientation(camera, &placed.eye, &placed.target, &no_up); },
         BX_RESULT_OUT_OF_RANGE, unchanged},
        {"view overflows", [&] { return BXCameraSetOrientation(camera, &far_right, &far_left, &placed.up); },
         BX_RESULT_OUT_OF_RANGE, unchanged},
    });
  }

  ForEachVersionReadBack(model.get(), [&](const ScopedModel& read) {
    const std::vector<BXSceneHandle> scenes = ListOf<BXSceneHandle>(read.get(), BXModelGetScenes);
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(OrientationOf(ValueOf<BXCameraHandle>(scenes[0], BXSceneGetCamera)), placed);
    // The model's own camera is compared by eye and up; its target is left out, while the scene's
    // camera above is compared whole.
    const Orientation own = OrientationOf(ValueOf<BXCameraHandle>(read.get(), BXModelGetCamera));
    EXPECT_EQ(own.eye, placed.eye);
    EXPECT_EQ(own.up, placed.up);
  });
}

TEST_F(NumberInputs, ADictionaryRefusesANumberOfNoNumberAndKeepsItsNeighbour) {
  // Takes the model as a parameter so that the same path leads to the dictionary in the first
  // model and in each reloaded one.
  const auto layer_of = [](BXModelHandle in) {
    return BXLayerToEntity(ValueOf<BXLayerHandle>(in, BXModelGetDefaultLayer));
  };
  BXAttributeDictionaryHandle dictionary = nullptr;
  ASSERT_EQ(BXEntityGetAttributeDictionary(layer_of(model.get()), "Numbers", &dictionary), BX_RESULT_SUCCESS);
  BXTypedValueHandle value = nullptr;
  ASSERT_EQ(BXTypedValueCreate(&value), BX_RESULT_SUCCESS);
  // The largest finite double leaves no room for rounding up: written with too few digits, as
  // 1.8e308, it would no longer fit a double.
  const double largest = std::numeric_limits<double>::max();
  ASSERT_EQ(BXTypedValueSetDouble(value, largest), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, "size", value), BX_RESULT_SUCCESS);
  // Reads into a typed value of its own, because the refused rows overwrite the outer one. The
  // number starts at 0, so a failed read can't pass for the stored one.
  const auto size_of = [](BXAttributeDictionaryHandle in) {
    BXTypedValueHandle read = nullptr;
    EXPECT_EQ(BXTypedValueCreate(&read), BX_RESULT_SUCCESS);
    double number = 0;
    EXPECT_EQ(BXAttributeDictionaryGetValue(in, "size", &read), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXTypedValueGetDouble(read, &number), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXTypedValueRelease(&read), BX_RESULT_SUCCESS);
    return number;
  };
  const auto unchanged = [&] { return size_of(dictionary) == largest; };
  ExpectRefusedInputs({
      {"double no number",
       [&] {
         // The typed value itself accepts the number; the refusal comes when it is stored in the
         // dictionary. Afterwards value holds no number while the dictionary must still hold the
         // largest double.
         EXPECT_EQ(BXTypedValueSetDouble(value, kNoNumber), BX_RESULT_SUCCESS);
         return BXAttributeDictionarySetValue(dictionary, "size", value);
       },
       BX_RESULT_OUT_OF_RANGE, unchanged},
      {"float infinite",
       [&] {
         // Switches the same typed value from double to float, so the check is exercised for both
         // types.
         EXPECT_EQ(BXTypedValueSetFloat(value, -std::numeric_limits<float>::infinity()), BX_RESULT_SUCCESS);
         return BXAttributeDictionarySetValue(dictionary, "size", value);
       },
       BX_RESULT_OUT_OF_RANGE, unchanged},
  });
  // Has to wait until the table has run, since its rows capture value by reference.
  EXPECT_EQ(BXTypedValueRelease(&value), BX_RESULT_SUCCESS);

  // Version 3 writes no dictionaries.
  ForEachVersionReadBack(
      model.get(),
      [&](const ScopedModel& read) {
        BXAttributeDictionaryHandle kept = nullptr;
        ASSERT_EQ(BXEntityGetAttributeDictionary(layer_of(read.get()), "Numbers", &kept), BX_RESULT_SUCCESS);
        // Checks the stored number, as obtaining a dictionary by name doesn't show that its entry
        // came back.
        EXPECT_EQ(size_of(kept), largest);
      },
      BX_MODEL_VERSION_4);
}

}  // namespace
