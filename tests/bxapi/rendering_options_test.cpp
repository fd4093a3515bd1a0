#include "brixelon/rendering_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brixelon/location.h"
#include "brixelon/model.h"
#include "tests/bxapi/library_session.h"
#include "tests/bxapi/null_argument_rows.h"

namespace {

using testing::ElementsAreArray;

/// The settings of a new model.
class RenderingOptionsTest : public InitializedLibraryTest {
 protected:
  RenderingOptionsTest() {
    EXPECT_EQ(BXModelCreate(&model_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelGetRenderingOptions(model_, &options_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelGetShadowInfo(model_, &shadow_info_), BX_RESULT_SUCCESS);
  }
  ~RenderingOptionsTest() override { BXModelRelease(&model_); }

  BXModelHandle model_ = nullptr;
  BXRenderingOptionsHandle options_ = nullptr;
  BXShadowInfoHandle shadow_info_ = nullptr;
};

TEST_F(RenderingOptionsTest, EveryExportRefusesAMissingArgumentAndLeavesItsOutputs) {
  BXRenderingOptionsHandle o = options_;
  BXShadowInfoHandle s = shadow_info_;
  const BXTypedValueHandle any_value = Filled<BXTypedValueHandle>();  // never reached
  const auto value = [](auto get, BXTypedValueHandle initial) {
    BXTypedValueHandle out = initial;
    const BXResult result = get(&out);
    return Outcome{result, out == initial};
  };
  const auto keys = [](BXShadowInfoHandle shadow_info, bool array, bool count_out) {
    BXStringHandle strings[2] = {};
    uint32_t count = Filled<uint32_t>();
    const BXResult result =
        BXShadowInfoGetKeys(shadow_info, 2, array ? strings : nullptr, count_out ? &count : nullptr);
    return Outcome{result, IsFilled(count) && !strings[0] && !strings[1]};
  };
  ExpectEveryRow({
      {"RenderingOptionsGetValue(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return value([](BXTypedValueHandle* out) { return BXRenderingOptionsGetValue(nullptr, "DrawHidden", out); },
                      any_value);
       }},
      {"RenderingOptionsGetValue(key null)", BX_RESULT_NULL_INPUT,
       [&] {
         return value([&](BXTypedValueHandle* out) { return BXRenderingOptionsGetValue(o, nullptr, out); }, any_value);
       }},
      {"RenderingOptionsGetValue(value null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXRenderingOptionsGetValue(o, "DrawHidden", nullptr), true};
       }},
      {"RenderingOptionsGetValue(value not created)", BX_RESULT_OUTPUT_NOT_CREATED,
       [&] {
         return value([&](BXTypedValueHandle* out) { return BXRenderingOptionsGetValue(o, "DrawHidden", out); },
                      nullptr);
       }},
      {"RenderingOptionsSetValue(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXRenderingOptionsSetValue(nullptr, "DrawHidden", any_value), true};
       }},
      {"RenderingOptionsSetValue(key null)", BX_RESULT_NULL_INPUT,
       [&] {
         return Outcome{BXRenderingOptionsSetValue(o, nullptr, any_value), true};
       }},
      {"RenderingOptionsSetValue(value null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXRenderingOptionsSetValue(o, "DrawHidden", nullptr), true};
       }},
      {"ShadowInfoGetNumKeys(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         uint32_t count = Filled<uint32_t>();
         return Outcome{BXShadowInfoGetNumKeys(nullptr, &count), IsFilled(count)};
       }},
      {"ShadowInfoGetNumKeys(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXShadowInfoGetNumKeys(s, nullptr), true};
       }},
      {"ShadowInfoGetKeys(null)", BX_RESULT_INVALID_OBJECT, [&] { return keys(nullptr, true, true); }},
      {"ShadowInfoGetKeys(array null)", BX_RESULT_NULL_OUTPUT, [&] { return keys(s, false, true); }},
      {"ShadowInfoGetKeys(strings not created)", BX_RESULT_OUTPUT_NOT_CREATED, [&] { return keys(s, true, true); }},
      {"ShadowInfoGetKeys(count null, strings not created)", BX_RESULT_OUTPUT_NOT_CREATED,
       [&] { return keys(s, true, false); }},
      {"ShadowInfoGetValue(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return value([](BXTypedValueHandle* out) { return BXShadowInfoGetValue(nullptr, "City", out); }, any_value);
       }},
      {"ShadowInfoGetValue(key null)", BX_RESULT_NULL_INPUT,
       [&] {
         return value([&](BXTypedValueHandle* out) { return BXShadowInfoGetValue(s, nullptr, out); }, any_value);
       }},
      {"ShadowInfoGetValue(value null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXShadowInfoGetValue(s, "City", nullptr), true};
       }},
      {"ShadowInfoGetValue(value not created)", BX_RESULT_OUTPUT_NOT_CREATED,
       [&] { return value([&](BXTypedValueHandle* out) { return BXShadowInfoGetValue(s, "City", out); }, nullptr); }},
      {"ShadowInfoSetValue(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXShadowInfoSetValue(nullptr, "City", any_value), true};
       }},
      {"ShadowInfoSetValue(key null)", BX_RESULT_NULL_INPUT,
       [&] {
         return Outcome{BXShadowInfoSetValue(s, nullptr, any_value), true};
       }},
      {"ShadowInfoSetValue(value null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXShadowInfoSetValue(s, "City", nullptr), true};
       }},
  });
}

struct Key {
  const char* name;
  BXTypedValueType type;
};

// The keys and types that callers are promised.
std::vector<Key> RenderingKeys() {
  std::vector<Key> keys;
  for (const char* name : {"RenderMode", "EdgeDisplayMode", "EdgeColorMode", "FaceColorMode", "EdgeType",
                           "LineExtension", "SilhouetteWidth", "DepthQueWidth", "LineEndWidth", "TransparencySort",
                           "GroundTransparency", "SectionCutWidth"}) {
    keys.push_back({name, BX_TYPED_VALUE_TYPE_INT32});
  }
  for (const char* name : {"FogStartDist", "FogEndDist", "InactiveFade", "InstanceFade"}) {
    keys.push_back({name, BX_TYPED_VALUE_TYPE_DOUBLE});
  }
  for (const char* name : {"DrawBackEdges",
                           "SectionCutDrawEdges",
                           "ModelTransparency",
                           "MaterialTransparency",
                           "Texture",
                           "JitterEdges",
                           "DisplayInstanceAxes",
                           "DisplayColorByLayer",
                           "DrawHorizon",
                           "DrawGround",
                           "DrawUnderground",
                           "ExtendLines",
                           "DrawSilhouettes",
                           "DrawDepthQue",
                           "DrawLineEnds",
                           "DrawProfilesOnly",
                           "DrawHidden",
                           "InactiveHidden",
                           "InstanceHidden",
                           "DisplayWatermarks",
                           "DisplayFog",
                           "FogUseBkColor",
                           "HideConstructionGeometry",
                           "ShowViewName",
                           "DisplayDims",
                           "DisplayText",
                           "DisplayTavikAxes",
                           "DisplaySectionPlanes",
                           "DisplaySectionCuts"}) {
    keys.push_back({name, BX_TYPED_VALUE_TYPE_BOOL});
  }
  for (const char* name :
       {"BackgroundColor", "ForegroundColor", "GroundColor", "SkyColor", "HorizonColor", "HighlightColor",
        "ConstructionColor", "FaceFrontColor", "FaceBackColor", "FogColor", "SectionActiveColor",
        "SectionInactiveColor", "SectionDefaultCutColor", "BandColor", "LockedColor"}) {
    keys.push_back({name, BX_TYPED_VALUE_TYPE_COLOR});
  }
  return keys;
}

bool SameColor(const BXColor& a, const BXColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

TEST_F(RenderingOptionsTest, EveryOneOfThe60KeysReadsBackWhatWasSet) {
  const std::vector<Key> keys = RenderingKeys();
  ASSERT_EQ(keys.size(), 60u);
  for (size_t index = 0; index < keys.size(); ++index) {
    const Key& key = keys[index];
    Value present, wanted, read;
    ASSERT_EQ(BXRenderingOptionsGetValue(options_, key.name, present.get()), BX_RESULT_SUCCESS) << key.name;
    ASSERT_EQ(present.Type(), key.type) << key.name;
    // A value of the key's type that differs from the present one.
    const BXColor color{static_cast<uint8_t>(10 + index), 20, 30, 255};
    switch (key.type) {
      case BX_TYPED_VALUE_TYPE_BOOL:
        BXTypedValueSetBool(wanted.handle(), !present.Bool());
        break;
      case BX_TYPED_VALUE_TYPE_INT32:
        BXTypedValueSetInt32(wanted.handle(), present.Int() == 1 ? 2 : 1);
        break;
      case BX_TYPED_VALUE_TYPE_DOUBLE:
        BXTypedValueSetDouble(wanted.handle(), present.Double() == 0.25 ? 0.5 : 0.25);
        break;
      default:
        BXTypedValueSetColor(wanted.handle(), &color);
    }
    ASSERT_EQ(BXRenderingOptionsSetValue(options_, key.name, wanted.handle()), BX_RESULT_SUCCESS) << key.name;
    ASSERT_EQ(BXRenderingOptionsGetValue(options_, key.name, read.get()), BX_RESULT_SUCCESS) << key.name;
    ASSERT_EQ(read.Type(), key.type) << key.name;
    switch (key.type) {
      case BX_TYPED_VALUE_TYPE_BOOL:
        EXPECT_EQ(read.Bool(), wanted.Bool()) << key.name;
        break;
      case BX_TYPED_VALUE_TYPE_INT32:
        EXPECT_EQ(read.Int(), wanted.Int()) << key.name;
        break;
      case BX_TYPED_VALUE_TYPE_DOUBLE:
        EXPECT_EQ(read.Double(), wanted.Double()) << key.name;
        break;
      default:
        EXPECT_TRUE(SameColor(read.Color(), color)) << key.name;
    }
  }
}

TEST_F(RenderingOptionsTest, KeysAreExactAndAnUnknownOneEmptiesTheValue) {
  Value read;
  ASSERT_EQ(BXRenderingOptionsGetValue(options_, "DrawHidden", read.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(read.Type(), BX_TYPED_VALUE_TYPE_BOOL);
  EXPECT_EQ(BXRenderingOptionsGetValue(options_, "drawhidden", read.get()), BX_RESULT_NO_VALUE);
  EXPECT_EQ(read.Type(), BX_TYPED_VALUE_TYPE_EMPTY);
  Value on;
  BXTypedValueSetBool(on.handle(), true);
  EXPECT_EQ(BXRenderingOptionsSetValue(options_, "drawhidden", on.handle()), BX_RESULT_NO_VALUE);
}

TEST_F(RenderingOptionsTest, ValuesAreConvertedToTheKeysTypeOrRefused) {
  Value given, read;
  BXTypedValueSetDouble(given.handle(), 2.7);
  ASSERT_EQ(BXRenderingOptionsSetValue(options_, "EdgeDisplayMode", given.handle()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXRenderingOptionsGetValue(options_, "EdgeDisplayMode", read.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(read.Int(), 2);

  const BXColor olive{128, 128, 0, 255};
  BXTypedValueSetColor(given.handle(), &olive);
  ASSERT_EQ(BXRenderingOptionsSetValue(options_, "BackgroundColor", given.handle()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXRenderingOptionsGetValue(options_, "BackgroundColor", read.get()), BX_RESULT_SUCCESS);
  EXPECT_TRUE(SameColor(read.Color(), olive));

  ASSERT_EQ(BXRenderingOptionsGetValue(options_, "DrawGround", read.get()), BX_RESULT_SUCCESS);
  const bool before = read.Bool();
  BXTypedValueSetString(given.handle(), "no number");
  EXPECT_EQ(BXRenderingOptionsSetValue(options_, "DrawGround", given.handle()), BX_RESULT_NO_VALUE);
  ASSERT_EQ(BXRenderingOptionsGetValue(options_, "DrawGround", read.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(read.Bool(), before);
}

const char* const kShadowKeys[] = {"City",
                                   "Country",
                                   "Dark",
                                   "DayOfYear",
                                   "DaylightSavings",
                                   "DisplayNorth",
                                   "DisplayOnAllFaces",
                                   "DisplayOnGroundPlane",
                                   "DisplayShadows",
                                   "EdgesCastShadows",
                                   "Latitude",
                                   "Light",
                                   "Longitude",
                                   "NorthAngle",
                                   "ShadowTime",
                                   "ShadowTime_time_t",
                                   "SunDirection",
                                   "SunRise",
                                   "SunRise_time_t",
                                   "SunSet",
                                   "SunSet_time_t",
                                   "TZOffset",
                                   "UseSunForAllShading"};

TEST_F(RenderingOptionsTest, The23ShadowKeysComeInByteOrderFromCity) {
  uint32_t count = 0;
  ASSERT_EQ(BXShadowInfoGetNumKeys(shadow_info_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 23u);
  for (uint32_t capacity : {30u, 5u}) {
    std::vector<TextOutput> strings(capacity);
    std::vector<BXStringHandle> handles;
    for (const TextOutput& string : strings) handles.push_back(string.handle());
    ASSERT_EQ(BXShadowInfoGetKeys(shadow_info_, capacity, handles.data(), &count), BX_RESULT_SUCCESS);
    std::vector<std::string> keys;
    for (uint32_t index = 0; index < count; ++index) keys.push_back(strings[index].Text());
    EXPECT_THAT(keys, ElementsAreArray(kShadowKeys, std::min<size_t>(capacity, 23))) << capacity;
  }
  BXStringHandle none[1] = {};
  EXPECT_EQ(BXShadowInfoGetKeys(shadow_info_, 0, none, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
}

TEST_F(RenderingOptionsTest, AShadowKeyStringNotCreatedStopsTheCallBeforeItWrites) {
  TextOutput first, second;
  BXStringHandle strings[3] = {first.handle(), second.handle(), nullptr};
  uint32_t count = 99;
  EXPECT_EQ(BXShadowInfoGetKeys(shadow_info_, 3, strings, &count), BX_RESULT_OUTPUT_NOT_CREATED);
  EXPECT_EQ(first.Text(), "");
  EXPECT_EQ(second.Text(), "");
  EXPECT_EQ(count, 99u);
  EXPECT_EQ(BXShadowInfoGetKeys(shadow_info_, 2, strings, nullptr), BX_RESULT_NULL_OUTPUT);
  EXPECT_EQ(BXShadowInfoGetKeys(shadow_info_, 2, strings, &count), BX_RESULT_SUCCESS) << "only the slots it writes";
  EXPECT_EQ(second.Text(), "Country");
  // Every string of the capacity counts, also one beyond the 23 keys.
  std::vector<TextOutput> created(25);
  std::vector<BXStringHandle> handles;
  for (const TextOutput& string : created) handles.push_back(string.handle());
  handles.push_back(nullptr);
  count = 99;
  EXPECT_EQ(BXShadowInfoGetKeys(shadow_info_, 26, handles.data(), &count), BX_RESULT_OUTPUT_NOT_CREATED);
  EXPECT_EQ(created[0].Text(), "");
  EXPECT_EQ(count, 99u);
}

TEST_F(RenderingOptionsTest, ReadOnlyShadowKeysReadButRefuseEveryValue) {
  Value read, number;
  BXTypedValueSetInt32(number.handle(), 1);
  for (const char* key : {"DayOfYear", "SunDirection", "SunRise", "SunRise_time_t", "SunSet", "SunSet_time_t"}) {
    ASSERT_EQ(BXShadowInfoGetValue(shadow_info_, key, read.get()), BX_RESULT_SUCCESS) << key;
    EXPECT_EQ(BXShadowInfoSetValue(shadow_info_, key, read.handle()), BX_RESULT_NO_VALUE) << key;
    EXPECT_EQ(BXShadowInfoSetValue(shadow_info_, key, number.handle()), BX_RESULT_NO_VALUE) << key;
  }
}

TEST_F(RenderingOptionsTest, AnUnknownShadowKeyLeavesTheValueAsItWas) {
  Value read;
  BXTypedValueSetInt32(read.handle(), 7);
  EXPECT_EQ(BXShadowInfoGetValue(shadow_info_, "city", read.get()), BX_RESULT_NO_VALUE);
  EXPECT_EQ(read.Int(), 7);
  EXPECT_EQ(BXShadowInfoSetValue(shadow_info_, "city", read.handle()), BX_RESULT_NO_VALUE);
}

TEST_F(RenderingOptionsTest, WritableShadowKeysTakeTheirValues) {
  Value given, read;
  BXTypedValueSetString(given.handle(), "Oslo");
  ASSERT_EQ(BXShadowInfoSetValue(shadow_info_, "City", given.handle()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXShadowInfoGetValue(shadow_info_, "City", read.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(read.Text(), "Oslo");
  BXTypedValueSetInt32(given.handle(), 55);
  ASSERT_EQ(BXShadowInfoSetValue(shadow_info_, "Light", given.handle()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXShadowInfoGetValue(shadow_info_, "Light", read.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(read.Int(), 55);
}

TEST_F(RenderingOptionsTest, TheModelsLocationIsItsShadowSettings) {
  BXLocationHandle location = nullptr;
  ASSERT_EQ(BXModelGetLocation(model_, &location), BX_RESULT_SUCCESS);
  Value read;
  ASSERT_EQ(BXLocationSetLatLong(location, 40.0, -105.0), BX_RESULT_SUCCESS);
  for (const char* key : {"City", "Country"}) {
    ASSERT_EQ(BXShadowInfoGetValue(shadow_info_, key, read.get()), BX_RESULT_SUCCESS);
    EXPECT_EQ(read.Text(), "N/A") << key;
  }
  ASSERT_EQ(BXShadowInfoGetValue(shadow_info_, "Latitude", read.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(read.Double(), 40.0);

  ASSERT_EQ(BXLocationSetLatLong(location, 10.0, 100.0), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXShadowInfoGetValue(shadow_info_, "TZOffset", read.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(read.Double(), 7);

  EXPECT_EQ(BXLocationSetLatLong(location, 91.0, 0.0), BX_RESULT_INVALID_OBJECT);
  ASSERT_EQ(BXShadowInfoGetValue(shadow_info_, "TZOffset", read.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(read.Double(), 7) << "a refused call changed the place";
}

}  // namespace
