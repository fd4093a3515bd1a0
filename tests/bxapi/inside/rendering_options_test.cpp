/*
 * Drives the C calls that read and write rendering options and shadow settings by string key. Each
 * fixture owns a plain C++ object and wraps its address as a handle. Set parks the value in a
 * member and passes a handle to it, while Get lets the library write into a second member that the
 * test then inspects. That second member keeps its content between calls, and several tests depend
 * on this to tell "cleared" from "left alone". The two families differ there: a failed read by key
 * empties the value for rendering options and leaves it untouched for shadow settings.
 */
#include "brixelon/rendering_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bxapi/handles.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/shadow_info.h"
#include "quillo/utils/typed_value.h"

namespace {

using bxapi::Wrap;
using testing::ElementsAreArray;
using utils::ValueType;

// The name is a bare pointer, which is enough because the table is filled from string literals,
// and those live as long as the program.
struct Key {
  const char* name;
  ValueType type;
};

// The keys and types that callers are promised.
const std::vector<Key>& RenderingKeys() {
  // Built once, on the first call, so the returned reference stays valid for the rest of the run.
  // The groups are appended in a fixed order: integers at 0 to 11, doubles at 12 to 15, booleans
  // at 16 to 44, colours at 45 to 59. Another() turns the position into a colour, so moving a
  // group changes the colours that are tested.
  static const std::vector<Key> keys = [] {
    std::vector<Key> all;
    for (const char* name : {"RenderMode", "EdgeDisplayMode", "EdgeColorMode", "FaceColorMode", "EdgeType",
                             "LineExtension", "SilhouetteWidth", "DepthQueWidth", "LineEndWidth", "TransparencySort",
                             "GroundTransparency", "SectionCutWidth"}) {
      all.push_back({name, ValueType::kInt});
    }
    for (const char* name : {"FogStartDist", "FogEndDist", "InactiveFade", "InstanceFade"}) {
      all.push_back({name, ValueType::kDouble});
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
      all.push_back({name, ValueType::kBool});
    }
    for (const char* name :
         {"BackgroundColor", "ForegroundColor", "GroundColor", "SkyColor", "HorizonColor", "HighlightColor",
          "ConstructionColor", "FaceFrontColor", "FaceBackColor", "FogColor", "SectionActiveColor",
          "SectionInactiveColor", "SectionDefaultCutColor", "BandColor", "LockedColor"}) {
      all.push_back({name, ValueType::kColor});
    }
    return all;
  }();
  return keys;
}

/// A value of the type that differs from the present one.
CTypedValue Another(const CTypedValue& present, size_t index) {
  // An integer of 1 becomes 2 and every other integer becomes 1, and 0.25 and 0.5 alternate in the
  // same way for doubles. Both fractions are exact in binary, so the test can compare them with
  // plain equality.
  switch (present.GetType()) {
    case ValueType::kBool:
      return CTypedValue(!present.GetBool());
    case ValueType::kInt:
      return CTypedValue(present.GetInt() == 1 ? 2 : 1);
    case ValueType::kDouble:
      return CTypedValue(present.GetDouble() == 0.25 ? 0.5 : 0.25);
    case ValueType::kColor:
      // The colour comes from the key's position and not from the present value: red runs from 55
      // at index 45 to 69 at index 59. No two colour keys get the same one, so a colour left over
      // from an earlier key cannot pass for the one just written.
      return CTypedValue(CColor(static_cast<int>(10 + index), 20, 30, 255));
    default:
      // The table holds only the four types above, and the caller asserts the type before it
      // calls, so this branch only completes the switch.
      return {};
  }
}

class RenderingOptionsByKey : public testing::Test {
 protected:
  // The call wants the address of a handle. The local handle already refers to read_, so the
  // result lands in read_ and the handle itself can go when the method returns.
  BXResult Get(const char* key) {
    BXTypedValueHandle out = Wrap<BXTypedValueHandle>(&read_);
    return BXRenderingOptionsGetValue(handle_, key, &out);
  }
  BXResult Set(const char* key, CTypedValue value) {
    // The handle needs an object with an address that lasts through the call, so the argument is
    // moved into a member first. This also lets tests pass temporaries, or a copy of read_,
    // without aliasing the output.
    written_ = std::move(value);
    return BXRenderingOptionsSetValue(handle_, key, Wrap<BXTypedValueHandle>(&written_));
  }

  // Declared before handle_, whose initialiser takes its address. The fixture owns the object, so
  // the handle is never released.
  CRenderingOptions options_;
  BXRenderingOptionsHandle handle_ = Wrap<BXRenderingOptionsHandle>(&options_);
  CTypedValue read_;
  CTypedValue written_;
};

TEST_F(RenderingOptionsByKey, EveryOneOfThe60KeysReadsBackWhatWasSet) {
  // 12 integers, 4 doubles, 29 booleans and 15 colours. A key added to the table or dropped from
  // it has to change this number and the test's name.
  ASSERT_EQ(RenderingKeys().size(), 60u);
  for (size_t index = 0; index < RenderingKeys().size(); ++index) {
    const Key& key = RenderingKeys()[index];
    // The first read gives the type and a present value for Another() to differ from, so a setter
    // that does nothing is noticed. A failed ASSERT leaves the whole test, so later keys are not
    // tried; a failed EXPECT lets the loop go on.
    ASSERT_EQ(Get(key.name), BX_RESULT_SUCCESS) << key.name;
    ASSERT_EQ(read_.GetType(), key.type) << key.name;
    const CTypedValue wanted = Another(read_, index);
    ASSERT_EQ(Set(key.name, wanted), BX_RESULT_SUCCESS) << key.name;
    ASSERT_EQ(Get(key.name), BX_RESULT_SUCCESS) << key.name;
    EXPECT_EQ(read_.GetType(), key.type) << key.name;
    switch (key.type) {
      case ValueType::kBool:
        EXPECT_EQ(read_.GetBool(), wanted.GetBool()) << key.name;
        break;
      case ValueType::kInt:
        EXPECT_EQ(read_.GetInt(), wanted.GetInt()) << key.name;
        break;
      case ValueType::kDouble:
        EXPECT_EQ(read_.GetDouble(), wanted.GetDouble()) << key.name;
        break;
      // Only colours get here, since the table has no fifth type.
      default:
        EXPECT_EQ(read_.GetColor(), wanted.GetColor()) << key.name;
    }
  }
}

TEST_F(RenderingOptionsByKey, KeysAreExactAndAnUnknownOneEmptiesTheValue) {
  ASSERT_EQ(Get("DrawHidden"), BX_RESULT_SUCCESS);
  EXPECT_EQ(read_.GetType(), ValueType::kBool);
  EXPECT_EQ(Get("drawhidden"), BX_RESULT_NO_VALUE);
  // The successful read above left a boolean in read_, so an empty value here shows that the
  // failed call cleared it.
  EXPECT_TRUE(read_.IsEmpty());
  EXPECT_EQ(Set("drawhidden", CTypedValue(true)), BX_RESULT_NO_VALUE);
}

TEST_F(RenderingOptionsByKey, ValuesAreConvertedToTheKeysTypeOrRefused) {
  // The fraction is cut off, not rounded: 2.7 is stored as 2, where rounding would give 3.
  ASSERT_EQ(Set("EdgeDisplayMode", CTypedValue(2.7)), BX_RESULT_SUCCESS);
  ASSERT_EQ(Get("EdgeDisplayMode"), BX_RESULT_SUCCESS);
  EXPECT_EQ(read_.GetInt(), 2);

  const CColor olive(128, 128, 0, 255);
  ASSERT_EQ(Set("BackgroundColor", CTypedValue(olive)), BX_RESULT_SUCCESS);
  ASSERT_EQ(Get("BackgroundColor"), BX_RESULT_SUCCESS);
  EXPECT_EQ(read_.GetColor(), olive);

  ASSERT_EQ(Get("DrawGround"), BX_RESULT_SUCCESS);
  // The present value is read first so that the test does not depend on the default. Text that is
  // no number is refused, and the setting must then be what it was before.
  const bool before = read_.GetBool();
  EXPECT_EQ(Set("DrawGround", CTypedValue("no number")), BX_RESULT_NO_VALUE);
  ASSERT_EQ(Get("DrawGround"), BX_RESULT_SUCCESS);
  EXPECT_EQ(read_.GetBool(), before);
}

// Built like the fixture above, with shadow settings behind the handle and a helper that lists the
// keys.
class ShadowInfoByKey : public testing::Test {
 protected:
  BXResult Get(const char* key) {
    BXTypedValueHandle out = Wrap<BXTypedValueHandle>(&read_);
    return BXShadowInfoGetValue(handle_, key, &out);
  }
  BXResult Set(const char* key, CTypedValue value) {
    written_ = std::move(value);
    return BXShadowInfoSetValue(handle_, key, Wrap<BXTypedValueHandle>(&written_));
  }
  std::vector<std::string> Keys(uint32_t capacity) {
    // Sized once and never grown, because the handles made below refer to these strings by address
    // and a reallocation would leave them dangling.
    std::vector<quillo_ustring> texts(capacity);
    std::vector<BXStringHandle> strings;
    for (quillo_ustring& text : texts) strings.push_back(Wrap<BXStringHandle>(&text));
    // 99 is neither 23 nor 5, the counts that the tests expect, so it cannot be mistaken for a
    // written result.
    uint32_t count = 99;
    EXPECT_EQ(BXShadowInfoGetKeys(handle_, capacity, strings.data(), &count), BX_RESULT_SUCCESS);
    std::vector<std::string> keys;
    for (uint32_t index = 0; index < count; ++index) keys.push_back(texts[index].ToUTF8());
    return keys;
  }

  CShadowInfo shadow_info_;
  BXShadowInfoHandle handle_ = Wrap<BXShadowInfoHandle>(&shadow_info_);
  CTypedValue read_;
  CTypedValue written_;
};

// Byte order puts capitals before the underscore and the underscore before small letters. So
// DayOfYear comes before DaylightSavings, since "O" sorts below "l", where an order that ignores
// case would swap them. A name that is the start of another, such as SunRise, comes first.
TEST_F(ShadowInfoByKey, The23KeysComeInByteOrderFromCity) {
  const char* const expected[] = {"City",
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
  // Room for 30 yields just the 23 keys that exist, and room for 5 yields the first five, City to
  // DaylightSavings, and still counts as success.
  EXPECT_THAT(Keys(30), ElementsAreArray(expected));
  EXPECT_THAT(Keys(5), ElementsAreArray(expected, 5));
}

TEST_F(ShadowInfoByKey, AStringNotCreatedAmongThoseToBeWrittenStopsTheCallBeforeItWrites) {
  quillo_ustring first("untouched"), second("untouched");
  // The null handle stands last, so a call that checked each slot only as it came to it would
  // already have overwritten the first two strings.
  BXStringHandle strings[3] = {Wrap<BXStringHandle>(&first), Wrap<BXStringHandle>(&second), nullptr};
  uint32_t count = 99;
  EXPECT_EQ(BXShadowInfoGetKeys(handle_, 3, strings, &count), BX_RESULT_OUTPUT_NOT_CREATED);
  EXPECT_EQ(first, quillo_ustring("untouched"));
  EXPECT_EQ(second, quillo_ustring("untouched"));
  EXPECT_EQ(count, 99u);
  // With a capacity of 2 the null third slot lies outside the range and no longer matters.
  EXPECT_EQ(BXShadowInfoGetKeys(handle_, 2, strings, &count), BX_RESULT_SUCCESS) << "only the slots it writes count";
  EXPECT_EQ(BXShadowInfoGetKeys(handle_, 2, strings, nullptr), BX_RESULT_NULL_OUTPUT);
}

TEST_F(ShadowInfoByKey, ReadOnlyKeysReadButRefuseEveryValue) {
  for (const char* key : {"DayOfYear", "SunDirection", "SunRise", "SunRise_time_t", "SunSet", "SunSet_time_t"}) {
    EXPECT_EQ(Get(key), BX_RESULT_SUCCESS) << key;
    // Writing back the value just read rules out a wrong type as the reason for the refusal; the
    // key itself is what refuses.
    EXPECT_EQ(Set(key, CTypedValue(read_)), BX_RESULT_NO_VALUE) << key;
    EXPECT_EQ(Set(key, CTypedValue(1)), BX_RESULT_NO_VALUE) << key;
  }
}

TEST_F(ShadowInfoByKey, AnUnknownKeyLeavesTheValueAsItWas) {
  // A known value is put in first, so that finding 7 afterwards proves the failed read wrote
  // nothing.
  read_ = CTypedValue(7);
  EXPECT_EQ(Get("city"), BX_RESULT_NO_VALUE);
  EXPECT_EQ(read_.GetInt(), 7);
  EXPECT_EQ(Set("city", CTypedValue("Oslo")), BX_RESULT_NO_VALUE);
}

TEST_F(ShadowInfoByKey, WritableKeysTakeTheirValues) {
  ASSERT_EQ(Set("City", CTypedValue("Oslo")), BX_RESULT_SUCCESS);
  ASSERT_EQ(Get("City"), BX_RESULT_SUCCESS);
  EXPECT_EQ(read_.GetString(), quillo_ustring("Oslo"));
  ASSERT_EQ(Set("Light", CTypedValue(55)), BX_RESULT_SUCCESS);
  ASSERT_EQ(Get("Light"), BX_RESULT_SUCCESS);
  EXPECT_EQ(read_.GetInt(), 55);
  ASSERT_EQ(Set("DisplayShadows", CTypedValue(true)), BX_RESULT_SUCCESS);
  // Asks the C++ object directly, which shows that the write by key reached the object behind the
  // handle.
  EXPECT_TRUE(shadow_info_.GetDisplayShadows());
}

}  // namespace
