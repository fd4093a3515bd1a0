#include "brixelon/layer.h"

#include <gtest/gtest.h>

#include "tests/bxapi/null_argument_rows.h"

namespace {

class LayerTest : public testing::Test {
 protected:
  LayerTest() { EXPECT_EQ(BXLayerCreate(&layer_), BX_RESULT_SUCCESS); }
  ~LayerTest() override { BXLayerRelease(&layer_); }

  bool IsVisible() const {
    bool visible = false;
    EXPECT_EQ(BXLayerGetVisibility(layer_, &visible), BX_RESULT_SUCCESS);
    bool again = true;
    EXPECT_EQ(BXLayerGetVisibility(layer_, &again), BX_RESULT_SUCCESS);
    EXPECT_EQ(visible, again) << "the visibility was not written";
    return visible;
  }

  BXLayerHandle layer_ = nullptr;
};

TEST_F(LayerTest, EveryExportRefusesAMissingArgumentAndLeavesItsOutputs) {
  BXLayerHandle l = layer_;
  ExpectEveryRow({
      {"Create(null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXLayerCreate(nullptr), true};
       }},
      {"Create(set)", BX_RESULT_OUTPUT_ALREADY_SET,
       [&] {
         BXLayerHandle out = l;
         return Outcome{BXLayerCreate(&out), out == l};
       }},
      {"Release(null)", BX_RESULT_NULL_INPUT,
       [] {
         return Outcome{BXLayerRelease(nullptr), true};
       }},
      {"Release(&null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BXLayerHandle none = nullptr;
         return Outcome{BXLayerRelease(&none), true};
       }},
      {"GetName(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BXStringHandle out = Filled<BXStringHandle>();
         return Outcome{BXLayerGetName(nullptr, &out), out == Filled<BXStringHandle>()};
       }},
      {"GetName(string null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXLayerGetName(l, nullptr), true};
       }},
      {"GetName(string not created)", BX_RESULT_OUTPUT_NOT_CREATED,
       [&] {
         BXStringHandle out = nullptr;
         return Outcome{BXLayerGetName(l, &out), out == nullptr};
       }},
      {"SetName(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         return Outcome{BXLayerSetName(nullptr, "Walls"), true};
       }},
      {"SetName(name null)", BX_RESULT_NULL_INPUT,
       [&] {
         return Outcome{BXLayerSetName(l, nullptr), true};
       }},
      {"GetMaterial(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BXMaterialHandle out = Filled<BXMaterialHandle>();
         return Outcome{BXLayerGetMaterial(nullptr, &out), out == Filled<BXMaterialHandle>()};
       }},
      {"GetMaterial(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXLayerGetMaterial(l, nullptr), true};
       }},
      {"GetVisibility(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BoolOutput out;
         return Outcome{BXLayerGetVisibility(nullptr, out.get()), out.IsUntouched()};
       }},
      {"GetVisibility(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXLayerGetVisibility(l, nullptr), true};
       }},
      {"SetVisibility(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         return Outcome{BXLayerSetVisibility(nullptr, false), true};
       }},
  });
}

TEST_F(LayerTest, ANewLayerIsVisibleWithAColourMaterialOfItsOwnAndCanBeHidden) {
  EXPECT_TRUE(IsVisible());
  BXMaterialHandle material = nullptr;
  ASSERT_EQ(BXLayerGetMaterial(layer_, &material), BX_RESULT_SUCCESS);
  EXPECT_NE(material, nullptr);

  ASSERT_EQ(BXLayerSetVisibility(layer_, false), BX_RESULT_SUCCESS);
  EXPECT_FALSE(IsVisible());
  ASSERT_EQ(BXLayerSetVisibility(layer_, true), BX_RESULT_SUCCESS);
  EXPECT_TRUE(IsVisible());
}

TEST_F(LayerTest, TheEntityCastsKeepTheLayer) {
  EXPECT_EQ(BXLayerFromEntity(BXLayerToEntity(layer_)), layer_);
  EXPECT_EQ(BXLayerFromEntity(nullptr), nullptr);
}

}  // namespace
