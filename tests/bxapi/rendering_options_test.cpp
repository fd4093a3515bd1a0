#include "brixelon/rendering_options.h"

#include <gtest/gtest.h>

#include "brixelon/scene.h"
#include "tests/bxapi/null_argument_rows.h"

namespace {

/// The settings of a scene stand in for a model's here.
class RenderingOptionsTest : public testing::Test {
 protected:
  RenderingOptionsTest() {
    EXPECT_EQ(BXSceneCreate(&scene_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXSceneSetUseRenderingOptions(scene_, true), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXSceneSetUseShadowInfo(scene_, true), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXSceneGetRenderingOptions(scene_, &options_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXSceneGetShadowInfo(scene_, &shadow_info_), BX_RESULT_SUCCESS);
  }
  ~RenderingOptionsTest() override { BXSceneRelease(&scene_); }

  BXSceneHandle scene_ = nullptr;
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

TEST_F(RenderingOptionsTest, ThereAre23ShadowKeysAndACapacityOf0WritesNone) {
  uint32_t count = 0;
  ASSERT_EQ(BXShadowInfoGetNumKeys(shadow_info_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 23u);
  BXStringHandle none[1] = {};
  count = 5;
  EXPECT_EQ(BXShadowInfoGetKeys(shadow_info_, 0, none, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
}

}  // namespace
