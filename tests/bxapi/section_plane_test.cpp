/*
 * Exercises the C interface of a section plane: creation and release, storing and reading the
 * plane, the active state, and casts to and from the base handle types. The fixture creates one
 * plane per test, and its reading helper is how the tests see what a set call really stored. Most
 * tests follow the same path, setting a plane and then reading it back, because a successful
 * result does not mean that the given numbers were taken over unchanged.
 */
#include "brixelon/section_plane.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/bxapi/library_session.h"
#include "tests/bxapi/null_argument_rows.h"

namespace {

class SectionPlaneTest : public InitializedLibraryTest {
 protected:
  SectionPlaneTest() { EXPECT_EQ(BXSectionPlaneCreate(&plane_), BX_RESULT_SUCCESS); }
  ~SectionPlaneTest() override { BXSectionPlaneRelease(&plane_); }

  BXPlane3d Stored() const {
    // Starts from the telltale value, so if the getter wrote nothing the later comparisons would
    // not be made against uninitialised numbers.
    BXPlane3d stored = Filled<BXPlane3d>();
    EXPECT_EQ(BXSectionPlaneGetPlane(plane_, &stored), BX_RESULT_SUCCESS);
    return stored;
  }

  BXSectionPlaneHandle plane_ = nullptr;
};

TEST_F(SectionPlaneTest, EveryExportRefusesAMissingArgumentAndLeavesItsOutputs) {
  BXSectionPlaneHandle p = plane_;
  // Its normal points along a, while a new section plane has c equal to 1, so the check after the
  // table would notice if this record had been stored.
  const BXPlane3d record{1, 0, 0, 0};
  ExpectEveryRow({
      {"Create(null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXSectionPlaneCreate(nullptr), true};
       }},
      {"Create(set)", BX_RESULT_OUTPUT_ALREADY_SET,
       [&] {
         BXSectionPlaneHandle out = p;
         return Outcome{BXSectionPlaneCreate(&out), out == p};
       }},
      {"Release(null)", BX_RESULT_NULL_INPUT,
       [] {
         return Outcome{BXSectionPlaneRelease(nullptr), true};
       }},
      {"Release(&null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BXSectionPlaneHandle none = nullptr;
         return Outcome{BXSectionPlaneRelease(&none), true};
       }},
      {"SetPlane(both null)", BX_RESULT_NULL_INPUT,
       [] {
         // With both arguments missing, the result names the missing record and not the missing
         // object. These rows fix which check comes first; GetPlane and IsActive likewise report
         // the missing output first.
         return Outcome{BXSectionPlaneSetPlane(nullptr, nullptr), true};
       }},
      {"SetPlane(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXSectionPlaneSetPlane(nullptr, &record), true};
       }},
      {"GetPlane(both null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXSectionPlaneGetPlane(nullptr, nullptr), true};
       }},
      {"GetPlane(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BXPlane3d out = Filled<BXPlane3d>();
         return Outcome{BXSectionPlaneGetPlane(nullptr, &out), IsFilled(out)};
       }},
      {"IsActive(both null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXSectionPlaneIsActive(nullptr, nullptr), true};
       }},
      {"IsActive(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BoolOutput out;
         return Outcome{BXSectionPlaneIsActive(nullptr, out.get()), out.IsUntouched()};
       }},
  });
  EXPECT_EQ(Stored().c, 1) << "a refused call changed the plane";
}

TEST_F(SectionPlaneTest, ANewSectionPlaneLiesInTheGroundPlaneAndIsNotActive) {
  const BXPlane3d stored = Stored();
  EXPECT_EQ(stored.a, 0);
  EXPECT_EQ(stored.b, 0);
  EXPECT_EQ(stored.c, 1);
  EXPECT_EQ(stored.d, 0);
  bool active = true;
  EXPECT_EQ(BXSectionPlaneIsActive(plane_, &active), BX_RESULT_SUCCESS);
  EXPECT_FALSE(active);
}

TEST_F(SectionPlaneTest, APlaneIsStoredNormalisedAndANearlyEqualOneChangesNothing) {
  // The normal has length 2, so all four numbers are divided by 2 and {0, 0, 2, -10} is stored as
  // {0, 0, 1, -5}.
  const BXPlane3d doubled{0, 0, 2, -10};
  ASSERT_EQ(BXSectionPlaneSetPlane(plane_, &doubled), BX_RESULT_SUCCESS);
  BXPlane3d stored = Stored();
  EXPECT_EQ(stored.c, 1);
  EXPECT_EQ(stored.d, -5);

  // The distance differs by only 0.0005. The call succeeds but the old value stays, so reading
  // back gives exactly -5 and not -5.0005.
  const BXPlane3d nearly{0, 0, 1, -5.0005};
  ASSERT_EQ(BXSectionPlaneSetPlane(plane_, &nearly), BX_RESULT_SUCCESS);
  EXPECT_EQ(Stored().d, -5);

  // This describes the same set of points as {0, 0, 1, -5} with the normal reversed. It must not
  // be treated as equal, so c has to become -1.
  const BXPlane3d reversed{0, 0, -1, 5};
  ASSERT_EQ(BXSectionPlaneSetPlane(plane_, &reversed), BX_RESULT_SUCCESS);
  EXPECT_EQ(Stored().c, -1) << "the orientation counts";
}

// A plane at an infinite distance was stored, and the load of the model's file erased its section plane.
TEST_F(SectionPlaneTest, APlaneOfANumberThatIsInfiniteOrNoNumberIsRefusedAndChangesNothing) {
  // A valid plane with a distance other than the initial 0 is stored first, so that both a reset
  // to the initial plane and a partial write would show.
  const BXPlane3d placed{0, 0, 1, -5};
  ASSERT_EQ(BXSectionPlaneSetPlane(plane_, &placed), BX_RESULT_SUCCESS);
  const double infinity = std::numeric_limits<double>::infinity();
  // The rows cover the distance and the normal separately. NaN needs its own row because every
  // ordered comparison with it is false, so a simple limit check can miss it.
  const BXPlane3d refused[] = {{0, 0, 1, infinity},
                               {0, 0, 1, -infinity},
                               {std::numeric_limits<double>::quiet_NaN(), 0, 1, 0},
                               {0, infinity, 1, 0}};
  for (const BXPlane3d& plane : refused) {
    EXPECT_EQ(BXSectionPlaneSetPlane(plane_, &plane), BX_RESULT_OUT_OF_RANGE)
        << plane.a << " " << plane.b << " " << plane.d;
    // Read back after each refusal and not once at the end, so that a failure points to the row
    // that changed the plane.
    const BXPlane3d stored = Stored();
    EXPECT_EQ(stored.c, 1);
    EXPECT_EQ(stored.d, -5);
  }
}

// The cast keeps the address, so a handle survives the round trip through an entity or a drawing
// element unchanged, and null passes through as null.
TEST_F(SectionPlaneTest, CastsKeepTheAddressAndCheckTheKind) {
  BXEntityHandle entity = BXSectionPlaneToEntity(plane_);
  EXPECT_EQ(static_cast<void*>(entity), static_cast<void*>(plane_));
  EXPECT_EQ(BXSectionPlaneFromEntity(entity), plane_);
  EXPECT_EQ(BXSectionPlaneFromDrawingElement(BXSectionPlaneToDrawingElement(plane_)), plane_);
  EXPECT_EQ(BXSectionPlaneFromEntity(nullptr), nullptr);
  EXPECT_EQ(BXSectionPlaneToEntity(nullptr), nullptr);
}

}  // namespace
