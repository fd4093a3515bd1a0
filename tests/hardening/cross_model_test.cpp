// Objects of two models, and loose ones of the caller's, handed to exports that link one object to another. Each
// sequence ends by releasing its models, in either order, each after it saved in a few versions and loaded again.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "brixelon/brixelon.h"
#include "tests/support/outputs_of.h"

namespace {

/// Two models, released in the order the parameter tells: the first one made goes first when it is true.
class CrossModelSequences : public testing::TestWithParam<bool> {
 protected:
  CrossModelSequences() {
    BXInitialize();
    EXPECT_EQ(BXModelCreate(&a_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelCreate(&b_), BX_RESULT_SUCCESS);
  }
  ~CrossModelSequences() override {
    BXModelHandle& first = GetParam() ? a_ : b_;
    BXModelHandle& second = GetParam() ? b_ : a_;
    ReleaseAfterSaving(first);
    ReleaseAfterSaving(second);
  }

  /// Saves the model in a few versions, each of which loads again, and releases it.
  static void ReleaseAfterSaving(BXModelHandle& model) {
    for (const uint32_t version : {BX_MODEL_VERSION_3, BX_MODEL_VERSION_8, BX_MODEL_VERSION_13, BX_MODEL_VERSION_16}) {
      const std::string path = "saved" + std::to_string(version) + ".bxm";
      if (BXModelSaveToFileWithVersion(model, path.c_str(), version) != BX_RESULT_SUCCESS) continue;
      BXModelHandle loaded = nullptr;
      EXPECT_EQ(BXModelCreateFromFile(&loaded, path.c_str()), BX_RESULT_SUCCESS) << "version " << version;
      if (loaded) BXModelRelease(&loaded);
    }
    EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
  }

  BXModelHandle a_ = nullptr;
  BXModelHandle b_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(BothOrders, CrossModelSequences, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "FirstGoesFirst" : "SecondGoesFirst";
                         });

// The axes keep no layer of their own, since a load reads them without one: another model's layers are refused as
// any other use across models, and of the model's own layers only the default one is taken.
TEST_P(CrossModelSequences, TheModelsAxesTakeOnlyTheirModelsDefaultLayer) {
  BXAxesHandle axes = nullptr;
  ASSERT_EQ(BXModelGetAxes(a_, &axes), BX_RESULT_SUCCESS);
  BXDrawingElementHandle element = BXAxesToDrawingElement(axes);
  BXLayerHandle others = nullptr;
  ASSERT_EQ(BXLayerCreate(&others), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddLayers(b_, 1, &others), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXDrawingElementSetLayer(element, others), BX_RESULT_FAILED);
  BXLayerHandle others_default = nullptr;
  ASSERT_EQ(BXModelGetDefaultLayer(b_, &others_default), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXDrawingElementSetLayer(element, others_default), BX_RESULT_FAILED);
  BXLayerHandle own = nullptr;
  ASSERT_EQ(BXLayerCreate(&own), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddLayers(a_, 1, &own), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXDrawingElementSetLayer(element, own), BX_RESULT_FAILED);

  BXLayerHandle fallback = nullptr;
  ASSERT_EQ(BXModelGetDefaultLayer(a_, &fallback), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXDrawingElementSetLayer(element, fallback), BX_RESULT_SUCCESS);
  BXLayerHandle now = nullptr;
  ASSERT_EQ(BXDrawingElementGetLayer(element, &now), BX_RESULT_SUCCESS);
  EXPECT_EQ(now, fallback);
  EXPECT_EQ(BXLayerRelease(&own), BX_RESULT_SUCCESS);
}

// A dictionary's value copied into an item handle deep in the caller's arrays would nest them deeper than a file
// holds, and the dictionary that took the result would leave a model that saves no more.
TEST_P(CrossModelSequences, ADictionaryValueNestsTheCallersArraysNoDeeperThanAFileHolds) {
  constexpr int kFileDepth = 256;
  BXTypedValueHandle deep = nullptr;
  ASSERT_EQ(BXTypedValueCreate(&deep), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXTypedValueSetInt32(deep, 1), BX_RESULT_SUCCESS);
  for (int depth = 0; depth < kFileDepth; ++depth) {
    BXTypedValueHandle array = nullptr;
    ASSERT_EQ(BXTypedValueCreate(&array), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXTypedValueSetArrayItems(array, 1, &deep), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXTypedValueRelease(&deep), BX_RESULT_SUCCESS);
    deep = array;
  }
  BXTypedValueHandle number = nullptr;
  ASSERT_EQ(BXTypedValueCreate(&number), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXTypedValueSetInt32(number, 2), BX_RESULT_SUCCESS);
  BXAttributeDictionaryHandle dictionary = nullptr;
  ASSERT_EQ(BXModelGetAttributeDictionary(a_, "nesting", &dictionary), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, "deep", deep), BX_RESULT_SUCCESS);

  // The value is as deep as a file holds: no array of the caller's may hold it.
  BXTypedValueHandle holder = nullptr;
  ASSERT_EQ(BXTypedValueCreate(&holder), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTypedValueSetArrayItems(holder, 1, &deep), BX_RESULT_OUT_OF_RANGE);
  ASSERT_EQ(BXTypedValueSetArrayItems(holder, 1, &number), BX_RESULT_SUCCESS);
  BXTypedValueHandle item = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(BXTypedValueGetArrayItems(holder, 1, &item, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXAttributeDictionaryGetValue(dictionary, "deep", &item), BX_RESULT_OUT_OF_RANGE);
  // The caller's own value takes it, as the array it holds does.
  EXPECT_EQ(BXAttributeDictionaryGetValue(dictionary, "deep", &holder), BX_RESULT_SUCCESS);

  BXAttributeDictionaryHandle other = nullptr;
  ASSERT_EQ(BXModelGetAttributeDictionary(b_, "nesting", &other), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXAttributeDictionarySetValue(other, "held", holder), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelSaveToFile(b_, "nesting.bxm"), BX_RESULT_SUCCESS);
  for (BXTypedValueHandle* value : {&deep, &holder, &number}) EXPECT_EQ(BXTypedValueRelease(value), BX_RESULT_SUCCESS);
}

// An item handle ends with a change of its array; the header promises 8 for one given as the value, also when it is
// given as its own item, and nothing behind it is read.
TEST(CrossModelFindings, AnItemHandleWhoseArrayChangedIsRefusedBeforeItIsRead) {
  BXTypedValueHandle number = nullptr, inner = nullptr, outer = nullptr;
  ASSERT_EQ(BXTypedValueCreate(&number), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXTypedValueCreate(&inner), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXTypedValueCreate(&outer), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXTypedValueSetInt32(number, 7), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXTypedValueSetArrayItems(inner, 1, &number), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXTypedValueSetArrayItems(outer, 1, &inner), BX_RESULT_SUCCESS);
  BXTypedValueHandle item = nullptr, item_of_item = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(BXTypedValueGetArrayItems(outer, 1, &item, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXTypedValueGetArrayItems(item, 1, &item_of_item, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXTypedValueSetInt32(outer, 3), BX_RESULT_SUCCESS);

  for (BXTypedValueHandle ended : {item, item_of_item}) {
    EXPECT_EQ(BXTypedValueSetArrayItems(ended, 1, &number), BX_RESULT_OUT_OF_RANGE);
    EXPECT_EQ(BXTypedValueSetArrayItems(ended, 1, &ended), BX_RESULT_OUT_OF_RANGE);
  }
  int32_t left = 0;
  EXPECT_EQ(BXTypedValueGetInt32(outer, &left), BX_RESULT_SUCCESS);
  EXPECT_EQ(left, 3);
  for (BXTypedValueHandle* value : {&number, &inner, &outer}) EXPECT_EQ(BXTypedValueRelease(value), BX_RESULT_SUCCESS);
}

}  // namespace
