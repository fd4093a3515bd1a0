/*
 * Pins down what the axes exports promise their callers: the code for each bad argument, unit and
 * perpendicular vectors, the derived transform and plane, casts, and who may release the axes. The
 * fixture gives each of its tests one plain axes that the caller owns, and tests that need custom
 * or model-owned axes create their own. Refused calls are checked twice, once by result code and
 * once by the output they must leave alone. The last test does without the fixture, because it
 * needs the library uninitialised.
 */
#include "brixelon/axes.h"

#include <gtest/gtest.h>

#include "brixelon/geometry.h"
#include "brixelon/layer.h"
#include "brixelon/model.h"
#include "tests/bxapi/library_session.h"
#include "tests/bxapi/null_argument_rows.h"

namespace {

// Three different coordinates, so a mix-up of components would show in the transform and plane
// results below.
constexpr BXPoint3d kOrigin{1, 2, 3};
constexpr BXVector3d kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// Constructors cannot use the ASSERT macros, so a failed create is only recorded here and the test
// body still runs, with a null handle.
class AxesTest : public InitializedLibraryTest {
 protected:
  AxesTest() { EXPECT_EQ(BXAxesCreate(&axes_), BX_RESULT_SUCCESS); }
  // This runs before the base class destructor, so the axes are released while whatever the base
  // set up still stands.
  ~AxesTest() override { BXAxesRelease(&axes_); }

  // Takes the getter as a function pointer, so one helper serves the X, Y and Z exports. The
  // output starts as the fill pattern, so a getter that reports success without writing does not
  // pass for a zero vector.
  BXVector3d Axis(BXResult (*get)(BXAxesHandle, BXVector3d*), BXAxesHandle axes) const {
    BXVector3d axis = Filled<BXVector3d>();
    EXPECT_EQ(get(axes, &axis), BX_RESULT_SUCCESS);
    return axis;
  }

  BXAxesHandle axes_ = nullptr;
};

// Rows with more than one bad argument fix the order of the checks. The getters report a null
// output before a null axes, and CreateCustom reports an occupied output before it looks at its
// vectors.
TEST_F(AxesTest, EveryExportRefusesAMissingArgumentAndLeavesItsOutputs) {
  BXAxesHandle a = axes_;
  // The initial handle is both the starting value and the value expected afterwards. Passing the
  // fixture's axes tests an occupied output, passing null tests that a refused call hands nothing
  // out.
  const auto create = [&](const BXPoint3d* origin, const BXVector3d* x, const BXVector3d* y, const BXVector3d* z,
                          BXAxesHandle initial) {
    BXAxesHandle out = initial;
    const BXResult result = BXAxesCreateCustom(&out, origin, x, y, z);
    return Outcome{result, out == initial};
  };
  // The axes argument is fixed at null here. What varies is the getter, and the vector must still
  // hold its fill pattern after the refusal.
  const auto vector = [](BXResult (*get)(BXAxesHandle, BXVector3d*)) {
    BXVector3d out = Filled<BXVector3d>();
    const BXResult result = get(nullptr, &out);
    return Outcome{result, IsFilled(out)};
  };
  ExpectEveryRow({
      {"Create(null)", BX_RESULT_NULL_OUTPUT,
       [] {
         // The second member of Outcome says whether the outputs stayed untouched. It is simply
         // true where the call has no output to compare.
         return Outcome{BXAxesCreate(nullptr), true};
       }},
      {"Create(set)", BX_RESULT_OUTPUT_ALREADY_SET,
       [&] {
         // Works on a copy of the handle, so even a call that overwrote it would leave the
         // fixture's own handle intact for the destructor.
         BXAxesHandle out = a;
         return Outcome{BXAxesCreate(&out), out == a};
       }},
      {"CreateCustom(null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXAxesCreateCustom(nullptr, &kOrigin, &kX, &kY, &kZ), true};
       }},
      {"CreateCustom(set)", BX_RESULT_OUTPUT_ALREADY_SET,
       [&] { return create(nullptr, nullptr, nullptr, nullptr, a); }},
      {"CreateCustom(origin null)", BX_RESULT_NULL_INPUT, [&] { return create(nullptr, &kX, &kY, &kZ, nullptr); }},
      {"CreateCustom(x null)", BX_RESULT_NULL_INPUT, [&] { return create(&kOrigin, nullptr, &kY, &kZ, nullptr); }},
      {"CreateCustom(y null)", BX_RESULT_NULL_INPUT, [&] { return create(&kOrigin, &kX, nullptr, &kZ, nullptr); }},
      {"CreateCustom(z null)", BX_RESULT_NULL_INPUT, [&] { return create(&kOrigin, &kX, &kY, nullptr, nullptr); }},
      {"Release(null)", BX_RESULT_NULL_INPUT,
       [] {
         return Outcome{BXAxesRelease(nullptr), true};
       }},
      {"Release(&null)", BX_RESULT_INVALID_OBJECT,
       [] {
         // A valid pointer to a null handle is a different mistake from a null pointer, and it has
         // its own code: invalid object instead of null input.
         BXAxesHandle none = nullptr;
         return Outcome{BXAxesRelease(&none), true};
       }},
      {"GetOrigin(both null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXAxesGetOrigin(nullptr, nullptr), true};
       }},
      {"GetOrigin(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BXPoint3d out = Filled<BXPoint3d>();
         return Outcome{BXAxesGetOrigin(nullptr, &out), IsFilled(out)};
       }},
      {"SetOrigin(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         return Outcome{BXAxesSetOrigin(nullptr, &kOrigin), true};
       }},
      {"SetOrigin(origin null)", BX_RESULT_NULL_INPUT,
       [&] {
         // The axes are valid here, so the null origin is the only thing left to refuse.
         return Outcome{BXAxesSetOrigin(a, nullptr), true};
       }},
      {"GetXAxis(both null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXAxesGetXAxis(nullptr, nullptr), true};
       }},
      {"GetXAxis(null)", BX_RESULT_INVALID_OBJECT, [&] { return vector(BXAxesGetXAxis); }},
      {"GetYAxis(both null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXAxesGetYAxis(nullptr, nullptr), true};
       }},
      {"GetYAxis(null)", BX_RESULT_INVALID_OBJECT, [&] { return vector(BXAxesGetYAxis); }},
      {"GetZAxis(both null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXAxesGetZAxis(nullptr, nullptr), true};
       }},
      {"GetZAxis(null)", BX_RESULT_INVALID_OBJECT, [&] { return vector(BXAxesGetZAxis); }},
      {"SetAxesVecs(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         return Outcome{BXAxesSetAxesVecs(nullptr, &kX, &kY, &kZ), true};
       }},
      {"SetAxesVecs(x null)", BX_RESULT_NULL_INPUT,
       [&] {
         return Outcome{BXAxesSetAxesVecs(a, nullptr, &kY, &kZ), true};
       }},
      {"SetAxesVecs(y null)", BX_RESULT_NULL_INPUT,
       [&] {
         return Outcome{BXAxesSetAxesVecs(a, &kX, nullptr, &kZ), true};
       }},
      {"SetAxesVecs(z null)", BX_RESULT_NULL_INPUT,
       [&] {
         return Outcome{BXAxesSetAxesVecs(a, &kX, &kY, nullptr), true};
       }},
      {"GetTransform(both null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXAxesGetTransform(nullptr, nullptr), true};
       }},
      {"GetTransform(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BXTransformation out = Filled<BXTransformation>();
         return Outcome{BXAxesGetTransform(nullptr, &out), IsFilled(out)};
       }},
      {"GetPlane(both null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXAxesGetPlane(nullptr, nullptr), true};
       }},
      {"GetPlane(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BXPlane3d out = Filled<BXPlane3d>();
         return Outcome{BXAxesGetPlane(nullptr, &out), IsFilled(out)};
       }},
  });
}

// Length is corrected but direction is not: (2,0,0) is stored as (1,0,0), while vectors that are
// not perpendicular are refused instead of being straightened.
TEST_F(AxesTest, CustomAxesAreMadeUnitAndMayBeLeftHandedButMustBePerpendicular) {
  // With x along (1,0,0) and y along (0,1,0) a right-handed z would be (0,0,1), so down makes the
  // set left-handed.
  const BXVector3d long_x{2, 0, 0}, down{0, 0, -1}, slanted{1, 1, 0}, zero{0, 0, 0};
  BXAxesHandle left_handed = nullptr;
  ASSERT_EQ(BXAxesCreateCustom(&left_handed, &kOrigin, &long_x, &kY, &down), BX_RESULT_SUCCESS);
  EXPECT_EQ(Axis(BXAxesGetXAxis, left_handed).x, 1);
  EXPECT_EQ(Axis(BXAxesGetZAxis, left_handed).z, -1);
  BXAxesRelease(&left_handed);

  // The slanted vector has a dot product of 1 with x, so it is not perpendicular. The zero vector
  // has a dot product of 0 with everything and would pass that test alone, but it cannot be made
  // unit, so it must be refused as well.
  for (const BXVector3d& y : {slanted, zero}) {
    BXAxesHandle refused = nullptr;
    EXPECT_EQ(BXAxesCreateCustom(&refused, &kOrigin, &kX, &y, &kZ), BX_RESULT_FAILED) << y.x;
    EXPECT_EQ(refused, nullptr);
  }
}

// SetAxesVecs takes all three vectors or none. A refused call must not leave one axis changed and
// the others old.
TEST_F(AxesTest, AxesThatAreNotPerpendicularLeaveTheAxesAsTheyWere) {
  const BXVector3d slanted{1, 1, 0};
  EXPECT_EQ(BXAxesSetAxesVecs(axes_, &kX, &slanted, &kZ), BX_RESULT_FAILED);
  // Plain axes start with y at (0,1,0). Had the slanted vector been stored at unit length, y would
  // read about 0.707.
  EXPECT_EQ(Axis(BXAxesGetYAxis, axes_).y, 1);

  // A quarter turn about x. The y vector has length 3 and is expected back as (0,0,1).
  const BXVector3d y{0, 0, 3}, z{0, -1, 0};
  ASSERT_EQ(BXAxesSetAxesVecs(axes_, &kX, &y, &z), BX_RESULT_SUCCESS);
  EXPECT_EQ(Axis(BXAxesGetYAxis, axes_).z, 1);
  EXPECT_EQ(Axis(BXAxesGetZAxis, axes_).y, -1);
}

TEST_F(AxesTest, TheTransformAndThePlaneFollowTheOriginAndTheZAxis) {
  ASSERT_EQ(BXAxesSetOrigin(axes_, &kOrigin), BX_RESULT_SUCCESS);
  const BXVector3d y{0, 0, 1}, z{0, -1, 0};
  ASSERT_EQ(BXAxesSetAxesVecs(axes_, &kX, &y, &z), BX_RESULT_SUCCESS);

  BXTransformation transformation{};
  ASSERT_EQ(BXAxesGetTransform(axes_, &transformation), BX_RESULT_SUCCESS);
  BXPoint3d point{0, 1, 0};  // one step along the axes' y
  ASSERT_EQ(BXPoint3DTransform(&transformation, &point), BX_RESULT_SUCCESS);
  // The point is changed in place: origin (1,2,3) plus one step along y, which is (0,0,1), gives
  // (1,2,4).
  EXPECT_DOUBLE_EQ(point.x, 1);
  EXPECT_DOUBLE_EQ(point.y, 2);
  EXPECT_DOUBLE_EQ(point.z, 4);

  BXPlane3d plane{};
  ASSERT_EQ(BXAxesGetPlane(axes_, &plane), BX_RESULT_SUCCESS);
  // The plane's normal is the z axis (0,-1,0). Its dot product with the origin (1,2,3) is -2, so d
  // is 2.
  EXPECT_EQ(plane.b, -1);
  EXPECT_EQ(plane.d, 2) << "-(z . origin)";
}

TEST_F(AxesTest, TheAxesOfAModelStayWithIt) {
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  BXAxesHandle axes = nullptr;
  ASSERT_EQ(BXModelGetAxes(model, &axes), BX_RESULT_SUCCESS);
  // Remembers the handle, because a release that succeeds sets the caller's handle to null and a
  // refused one must not.
  const BXAxesHandle kept = axes;
  EXPECT_EQ(BXAxesRelease(&axes), BX_RESULT_FAILED);
  EXPECT_EQ(axes, kept);
  // Reading the axes after the refused release shows that they are still alive. Only the release
  // of the model ends them.
  BXPoint3d origin = Filled<BXPoint3d>();
  EXPECT_EQ(BXAxesGetOrigin(axes, &origin), BX_RESULT_SUCCESS);
  EXPECT_EQ(origin.x, 0);
  BXModelRelease(&model);
}

TEST_F(AxesTest, CastsKeepTheAddressAndCheckTheKind) {
  // The handle types differ, so both are compared as plain addresses.
  EXPECT_EQ(static_cast<void*>(BXAxesToEntity(axes_)), static_cast<void*>(axes_));
  EXPECT_EQ(BXAxesFromEntity(BXAxesToEntity(axes_)), axes_);
  EXPECT_EQ(BXAxesFromDrawingElement(BXAxesToDrawingElement(axes_)), axes_);
  EXPECT_EQ(BXAxesToDrawingElement(nullptr), nullptr);
  BXModelHandle model = nullptr;
  BXLayerHandle layer = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelGetDefaultLayer(model, &layer), BX_RESULT_SUCCESS);
  // A layer is an entity but not axes, so the cast back checks the kind and gives null instead of
  // a handle of the wrong type.
  EXPECT_EQ(BXAxesFromEntity(BXLayerToEntity(layer)), nullptr);
  BXModelRelease(&model);
}

// Undo history records while the library is not initialised, and axes of the caller's belong to no model's history:
// their release frees them all the same (a leak otherwise, which the leak checker reports).
TEST(AxesWhileUndoRecords, TheReleaseOfTheCallersAxesFreesThem) {
  // Both ways of creating axes are tried, since each must hand over an object that its caller can
  // release.
  for (const bool custom : {false, true}) {
    SCOPED_TRACE(custom ? "custom" : "plain");
    BXAxesHandle axes = nullptr;
    ASSERT_EQ(custom ? BXAxesCreateCustom(&axes, &kOrigin, &kX, &kY, &kZ) : BXAxesCreate(&axes), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXAxesRelease(&axes), BX_RESULT_SUCCESS);
    EXPECT_EQ(axes, nullptr);
  }
}

}  // namespace
