#include "brixelon/classifications.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "brixelon/model.h"

namespace {

/// A handle that no export may follow: the checks must decide before any work.
template <typename Handle>
Handle Unfollowed() {
  return reinterpret_cast<Handle>(uintptr_t{0x5e70});
}

class ClassificationsTest : public testing::Test {
 protected:
  ClassificationsTest() {
    EXPECT_EQ(BXModelCreate(&model_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelGetClassifications(model_, &classifications_), BX_RESULT_SUCCESS);
  }
  ~ClassificationsTest() override { BXModelRelease(&model_); }

  BXModelHandle model_ = nullptr;
  BXClassificationsHandle classifications_ = nullptr;
};

TEST_F(ClassificationsTest, ANewModelHasClassificationsWithoutSchemas) {
  ASSERT_NE(classifications_, nullptr);
  BXSchemaHandle schema = nullptr;
  EXPECT_EQ(BXClassificationsGetSchema(classifications_, "IFC 2x3", &schema), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(schema, nullptr);
}

TEST_F(ClassificationsTest, EachRefusedCallGivesItsCodeInOrderAndTouchesNothing) {
  BXSchemaHandle set_schema = Unfollowed<BXSchemaHandle>();
  BXSchemaHandle no_schema = nullptr;
  BXSchemaTypeHandle type = Unfollowed<BXSchemaTypeHandle>();
  const BXSchemaHandle schema = Unfollowed<BXSchemaHandle>();
  const struct {
    const char* call;
    std::function<BXResult()> run;
    BXResult expected;
  } cases[] = {
      {"GetSchema classifications", [&] { return BXClassificationsGetSchema(nullptr, nullptr, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"GetSchema name", [&] { return BXClassificationsGetSchema(classifications_, nullptr, nullptr); },
       BX_RESULT_NULL_INPUT},
      {"GetSchema out", [&] { return BXClassificationsGetSchema(classifications_, "a", nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetSchema set", [&] { return BXClassificationsGetSchema(classifications_, "a", &set_schema); },
       BX_RESULT_OUTPUT_ALREADY_SET},
      {"GetSchemaType schema", [&] { return BXSchemaGetSchemaType(nullptr, nullptr, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"GetSchemaType name", [&] { return BXSchemaGetSchemaType(schema, nullptr, &type); }, BX_RESULT_NULL_INPUT},
      {"GetSchemaType out", [&] { return BXSchemaGetSchemaType(schema, "a", nullptr); }, BX_RESULT_NULL_OUTPUT},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.run(), c.expected) << c.call;
    EXPECT_EQ(set_schema, Unfollowed<BXSchemaHandle>()) << c.call;
    EXPECT_EQ(no_schema, nullptr) << c.call;
    EXPECT_EQ(type, Unfollowed<BXSchemaTypeHandle>()) << c.call;
  }
}

}  // namespace
