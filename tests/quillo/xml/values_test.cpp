#include <cstdlib>
#include <ctime>

#include "quillo/geometry/point2d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/utils/guid.h"
#include "quillo/utils/local_time.h"
#include "quillo/utils/units_info.h"
#include "quillo/xml/xml_values.h"
#include "tests/quillo/xml/xml_documents.h"

namespace quillo {
namespace {

using utils::CLocalTime;

TEST(XmlValues, MissingNumbersKeepTheirValues) {
  const auto input = InRootOf("<r><a x='1' z='bad'/><t m12='5'/></r>");
  geometry::CPoint3d point(7, 8, 9);
  EXPECT_FALSE(ReadPoint3dElement(*input, "missing", point));
  EXPECT_TRUE(ReadPoint3dElement(*input, "a", point));
  EXPECT_EQ(point, geometry::CPoint3d(1, 8, 9));

  geometry::CUnitVector3d direction;
  EXPECT_TRUE(ReadUnitVector3dElement(*input, "a", direction));
  EXPECT_NEAR(direction.z, 0.7071068, 1e-7);

  auto transform = geometry::CTransformation::Translation({1, 2, 3});
  EXPECT_FALSE(ReadTransformElement(*input, "t", transform));
  EXPECT_EQ(transform, geometry::CTransformation::Translation({5, 2, 3}));
  EXPECT_EQ(CurrentName(*input), "r");
}

TEST(XmlValues, PlaneTuplesAreAnXAndAYAttributeAndAMissingOneKeepsItsValue) {
  EXPECT_EQ(Written([](IXMLOutput& output) {
              EXPECT_TRUE(WritePoint2dElement(output, "p", geometry::CPoint2d(1.5, -2)));
              EXPECT_TRUE(WriteVector2dElement(output, "v", geometry::CVector2d(0.25, 3)));
              EXPECT_TRUE(WritePoint2fElement(output, "pf", FloatPair{4, 0.5f}));
              EXPECT_TRUE(WriteVector2fElement(output, "vf", FloatPair{-1, 8}));
            }),
            R"(<r><p x="1.5" y="-2" /><v x="0.25" y="3" /><pf x="4" y="0.5" /><vf x="-1" y="8" /></r>)");

  const auto input = InRootOf("<r><p x='1.5' y='-2'/><v y='3'/><pf x='4'/><vf x='-1' y='8'/></r>");
  geometry::CPoint2d point(9, 9);
  geometry::CVector2d vector(9, 9);
  FloatPair point_f{9, 9};
  FloatPair vector_f{9, 9};
  EXPECT_FALSE(ReadPoint2dElement(*input, "missing", point));
  EXPECT_FALSE(ReadVector2fElement(*input, "missing", vector_f));
  EXPECT_EQ(point, geometry::CPoint2d(9, 9));
  EXPECT_TRUE(ReadPoint2dElement(*input, "p", point));
  EXPECT_TRUE(ReadVector2dElement(*input, "v", vector));
  EXPECT_TRUE(ReadPoint2fElement(*input, "pf", point_f));
  EXPECT_TRUE(ReadVector2fElement(*input, "vf", vector_f));
  EXPECT_EQ(point, geometry::CPoint2d(1.5, -2));
  EXPECT_EQ(vector.x, 9);
  EXPECT_EQ(vector.y, 3);
  EXPECT_EQ(point_f, (FloatPair{4, 9}));
  EXPECT_EQ(vector_f, (FloatPair{-1, 8}));
  EXPECT_EQ(CurrentName(*input), "r");
}

TEST(XmlValues, PointListsAreCoordinatesBetweenCommas) {
  const std::vector<FloatPair> points = {{1, 2}, {3.5, 4}};
  EXPECT_EQ(Written([&](IXMLOutput& output) { Write2dPointList(output, "a", points); }), "<r><a>1,2,3.5,4</a></r>");

  const struct {
    std::string text;
    bool result;
    std::vector<FloatPair> points;
  } cases[] = {{"1,2,3.5,4", true, points},
               {"1,2,", true, {{1, 2}}},
               {"1,2,3", false, {{1, 2}}},
               {"x,2,3,", true, {{0, 0}, {3, 0}}},
               {"", true, {}}};
  for (const auto& list : cases) {
    std::vector<FloatPair> read;
    EXPECT_EQ(Read2dPointList(*InRootOf("<r><a>" + list.text + "</a></r>"), "a", read), list.result) << list.text;
    EXPECT_EQ(read, list.points) << list.text;
  }
}

TEST(XmlValues, GuidsAreWrittenCanonicallyAndReadInAnyForm) {
  const auto input = InRootOf("<r empty=''><a>004I8pH5LcTuYPghlCtUx$</a></r>");
  utils::Guid guid;
  EXPECT_TRUE(ReadGuidLeaf(*input, "a", guid));
  EXPECT_FALSE(ReadGuidAttribute(*input, "empty", guid));
  EXPECT_EQ(Written([&](IXMLOutput& output) { WriteGuidAttribute(output, "g", guid); }),
            R"(<r g="00112233-4455-6677-8899-aabbccddeeff" />)");
}

class FourPlaceUnits : public utils::UnitsInfo {
 public:
  int32_t GetPrecisionForValue(double) const override { return 0; }
  int32_t GetMaxPrecision() const override { return 4; }
};

TEST(XmlValues, UnitsNeedEverySettingButTheDashes) {
  const auto input = InRootOf(
      "<r><a format='1' unit='2' precision='9' suppressUnitDisplay='0' forceInchDisplay='1' showFraction='0'/>"
      "<b unit='3' showFraction='1'/></r>");
  FourPlaceUnits units;
  EXPECT_TRUE(ReadUnitsElement(*input, "a", units));
  EXPECT_FALSE(ReadUnitsElement(*input, "b", units));
  EXPECT_EQ(Written([&](IXMLOutput& output) { WriteUnitsElement(output, "u", units); }),
            R"(<r><u format="1" unit="3" precision="4" suppressUnitDisplay="0" suppressDashesDisplay="1" )"
            R"(forceInchDisplay="1" showFraction="1" /></r>)");
}

/// Five hours west of Greenwich, with daylight saving from 9 March 2014, 07:00 UTC.
class XmlDateTime : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* zone = std::getenv("TZ")) former_zone_ = zone;
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
  }
  void TearDown() override {
    former_zone_ ? setenv("TZ", former_zone_->c_str(), 1) : unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> former_zone_;
};

TEST_F(XmlDateTime, IsLocalOrUniversalAlsoJustBeforeTheClocksChange) {
  const struct {
    int64_t seconds;
    bool universal;
    std::string text;
  } cases[] = {{1394028423, false, "2014-03-05T09:07:03"},
               {1394028423, true, "2014-03-05T14:07:03Z"},
               {1394344800, true, "2014-03-09T06:00:00Z"}};
  for (const auto& moment : cases) {
    const std::string document = Written(
        [&](IXMLOutput& output) { WriteXMLDateTime(output, "a", CLocalTime(moment.seconds), moment.universal); });
    EXPECT_EQ(document, "<r><a>" + moment.text + "</a></r>");
    CLocalTime read;
    EXPECT_TRUE(ReadXMLDateTime(*InRootOf(document), "a", read));
    EXPECT_EQ(read.GetSeconds(), moment.seconds);
  }
}

TEST_F(XmlDateTime, NeedsADateButNoClock) {
  const auto input = InRootOf("<r day='2014-03-05' words='not a date' part='2014-03-xx' huge='2014--2147483648-05'/>");
  CLocalTime time;
  EXPECT_TRUE(ReadXMLDateTimeAttribute(*input, "day", time));
  for (const char* name : {"words", "part", "huge", "missing"}) {
    EXPECT_FALSE(ReadXMLDateTimeAttribute(*input, name, time)) << name;
  }
  EXPECT_EQ(time.GetSeconds(), 1393995600);
}

}  // namespace
}  // namespace quillo
