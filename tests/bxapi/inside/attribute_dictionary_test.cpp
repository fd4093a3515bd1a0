// The entity and attribute dictionary exports on the objects of a model. The model's own exports would give these
// handles to a caller; here the test takes them from the objects.

#include "brixelon/attribute_dictionary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "brixelon/entity.h"
#include "brixelon/string_handle.h"
#include "brixelon/typed_value.h"
#include "bxapi/entity_kinds.h"
#include "bxapi/handles.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/entity/attribute_named.h"
#include "model/entity/undo_manager.h"
#include "model/materials/face_texture_coords.h"
#include "model/materials/material.h"
#include "model/topology/arc_curve.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/loop.h"
#include "tests/support/model/model_test.h"

namespace {

using testing::ElementsAre;

BXEntityHandle HandleOf(CEntity* entity) { return bxapi::Wrap<BXEntityHandle>(entity); }

std::string UTF8Of(BXStringHandle string) {
  uint32_t length = 0;
  EXPECT_EQ(BXStringGetUTF8Length(string, &length), BX_RESULT_SUCCESS);
  std::string bytes(length, '\0');
  EXPECT_EQ(BXStringGetUTF8(string, length, bytes.data(), &length), BX_RESULT_SUCCESS);
  return bytes;
}

/// Strings that the test owns.
class Strings {
 public:
  explicit Strings(size_t count) : handles_(count) {
    for (BXStringHandle& handle : handles_) EXPECT_EQ(BXStringCreateFromUTF8(&handle, "unset"), BX_RESULT_SUCCESS);
  }
  ~Strings() {
    for (BXStringHandle& handle : handles_) {
      if (handle) BXStringRelease(&handle);
    }
  }
  BXStringHandle* data() { return handles_.data(); }
  BXStringHandle& operator[](size_t index) { return handles_[index]; }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (BXStringHandle handle : handles_) texts.push_back(handle ? UTF8Of(handle) : "(null)");
    return texts;
  }

 private:
  std::vector<BXStringHandle> handles_;
};

/// A typed value that the test owns.
class Value {
 public:
  Value() { EXPECT_EQ(BXTypedValueCreate(&handle_), BX_RESULT_SUCCESS); }
  Value(const Value&) = delete;
  ~Value() { BXTypedValueRelease(&handle_); }
  operator BXTypedValueHandle() const { return handle_; }
  BXTypedValueHandle* address() { return &handle_; }

 private:
  BXTypedValueHandle handle_ = nullptr;
};

/// Enough digits to tell every double apart.
std::string Exactly(double number) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.17g", number);
  return digits;
}

/// The type and content of a value, nested arrays included, read through the exports alone.
std::string Describe(BXTypedValueHandle value) {
  BXTypedValueType type = BX_TYPED_VALUE_TYPE_EMPTY;
  EXPECT_EQ(BXTypedValueGetType(value, &type), BX_RESULT_SUCCESS);
  std::string text = std::to_string(type) + ":";
  switch (type) {
    case BX_TYPED_VALUE_TYPE_INT16: {
      int16_t number = 0;
      BXTypedValueGetInt16(value, &number);
      return text + std::to_string(number);
    }
    case BX_TYPED_VALUE_TYPE_INT32: {
      int32_t number = 0;
      BXTypedValueGetInt32(value, &number);
      return text + std::to_string(number);
    }
    case BX_TYPED_VALUE_TYPE_FLOAT: {
      float number = 0;
      BXTypedValueGetFloat(value, &number);
      return text + Exactly(number);
    }
    case BX_TYPED_VALUE_TYPE_DOUBLE: {
      double number = 0;
      BXTypedValueGetDouble(value, &number);
      return text + Exactly(number);
    }
    case BX_TYPED_VALUE_TYPE_BOOL: {
      bool flag = false;
      BXTypedValueGetBool(value, &flag);
      return text + (flag ? "true" : "false");
    }
    case BX_TYPED_VALUE_TYPE_COLOR: {
      BXColor color{};
      BXTypedValueGetColor(value, &color);
      return text + std::to_string(color.red) + "," + std::to_string(color.green) + "," + std::to_string(color.blue) +
             "," + std::to_string(color.alpha);
    }
    case BX_TYPED_VALUE_TYPE_TIME: {
      BXTime time = 0;
      BXTypedValueGetTime(value, &time);
      return text + std::to_string(time);
    }
    case BX_TYPED_VALUE_TYPE_STRING: {
      Strings string(1);
      BXTypedValueGetString(value, &string[0]);
      return text + string.Texts()[0];
    }
    case BX_TYPED_VALUE_TYPE_VECTOR3D: {
      BXVector3d vector{};
      BXTypedValueGetVector3d(value, &vector);
      return text + Exactly(vector.x) + "," + Exactly(vector.y) + "," + Exactly(vector.z);
    }
    case BX_TYPED_VALUE_TYPE_ARRAY: {
      uint32_t count = 0;
      BXTypedValueGetNumArrayItems(value, &count);
      std::vector<BXTypedValueHandle> items(count);
      BXTypedValueGetArrayItems(value, count, items.data(), &count);
      text += "[";
      for (BXTypedValueHandle item : items) text += Describe(item) + " ";
      return text + "]";
    }
    default:
      return text;
  }
}

class EntityExports : public ModelTest {
 protected:
  BXEntityHandle Root() { return HandleOf(model.GetRootComponent()); }

  BXAttributeDictionaryHandle DictionaryOf(BXEntityHandle entity, const char* name) {
    BXAttributeDictionaryHandle dictionary = nullptr;
    EXPECT_EQ(BXEntityGetAttributeDictionary(entity, name, &dictionary), BX_RESULT_SUCCESS);
    return dictionary;
  }

  uint32_t AttributeCount(BXEntityHandle entity) {
    uint32_t count = 99;
    EXPECT_EQ(BXEntityGetNumAttributeDictionaries(entity, &count), BX_RESULT_SUCCESS);
    return count;
  }

  void SetInt(BXAttributeDictionaryHandle dictionary, const char* key, int32_t number) {
    Value value;
    ASSERT_EQ(BXTypedValueSetInt32(value, number), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, key, value), BX_RESULT_SUCCESS);
  }

  uint32_t KeyCount(BXAttributeDictionaryHandle dictionary) {
    uint32_t count = 99;
    EXPECT_EQ(BXAttributeDictionaryGetNumKeys(dictionary, &count), BX_RESULT_SUCCESS);
    return count;
  }
};

TEST_F(EntityExports, KindsComeFromTheWholeTableOrItsDrawingElementRows) {
  EntityPtr<CArcCurve> arc(new CArcCurve);
  EntityPtr<CCurve> curve(new CCurve);
  EntityPtr<CEdge> edge(new CEdge);
  EntityPtr<CLoop> loop(new CLoop);
  EntityPtr<CLayer> layer(new CLayer);
  EntityPtr<CMaterial> material(new CMaterial);
  EntityPtr<CAttributeNamed> dictionary(new CAttributeNamed(u"d"));
  CComponentDefinition* definition = CComponentDefinition::Create(u"Door");
  model.GetRootComponent()->GetDefinitionList()->AddDefinition(definition);

  EXPECT_EQ(BXEntityGetType(nullptr), BX_ENTITY_TYPE_NONE);
  EXPECT_EQ(BXEntityGetType(HandleOf(arc.get())), BX_ENTITY_TYPE_CURVE);
  EXPECT_EQ(BXEntityGetType(HandleOf(curve.get())), BX_ENTITY_TYPE_CURVE);
  EXPECT_EQ(BXEntityGetType(Root()), BX_ENTITY_TYPE_NONE) << "a model's root component";
  EXPECT_EQ(BXEntityGetType(HandleOf(edge.get())), BX_ENTITY_TYPE_EDGE);
  EXPECT_EQ(BXEntityGetType(HandleOf(loop.get())), BX_ENTITY_TYPE_LOOP);
  EXPECT_EQ(BXEntityGetType(HandleOf(layer.get())), BX_ENTITY_TYPE_LAYER);
  EXPECT_EQ(BXEntityGetType(HandleOf(material.get())), BX_ENTITY_TYPE_MATERIAL);
  EXPECT_EQ(BXEntityGetType(HandleOf(dictionary.get())), BX_ENTITY_TYPE_ATTRIBUTE_DICTIONARY);
  EXPECT_EQ(BXEntityGetType(HandleOf(definition)), BX_ENTITY_TYPE_COMPONENT_DEFINITION);

  EXPECT_EQ(bxapi::DrawingElementKindOf(nullptr), BX_ENTITY_TYPE_NONE);
  EXPECT_EQ(bxapi::DrawingElementKindOf(edge.get()), BX_ENTITY_TYPE_EDGE);
  EXPECT_EQ(bxapi::DrawingElementKindOf(definition), BX_ENTITY_TYPE_COMPONENT_DEFINITION);
  for (const CEntity* other :
       {static_cast<CEntity*>(loop.get()), static_cast<CEntity*>(arc.get()), static_cast<CEntity*>(layer.get()),
        static_cast<CEntity*>(material.get()), static_cast<CEntity*>(dictionary.get())}) {
    EXPECT_EQ(bxapi::DrawingElementKindOf(other), BX_ENTITY_TYPE_NONE) << other->GetClassName();
  }

  int32_t id = 0;
  ASSERT_EQ(BXEntityGetID(HandleOf(edge.get()), &id), BX_RESULT_SUCCESS);
  EXPECT_EQ(id, edge->GetId());
  EXPECT_GT(id, 0);
}

TEST_F(EntityExports, OtherAttributesCountAndTakeTheirPlaceInTheListing) {
  const BXAttributeDictionaryHandle first = DictionaryOf(Root(), "first");
  model.GetRootComponent()->AddAttribute(new CFaceTextureCoords);
  const BXAttributeDictionaryHandle second = DictionaryOf(Root(), "second");
  EXPECT_EQ(AttributeCount(Root()), 3u);

  BXAttributeDictionaryHandle slots[3] = {nullptr, nullptr, first};
  uint32_t count = 0;
  ASSERT_EQ(BXEntityGetAttributeDictionaries(Root(), 3, slots, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_THAT(slots, ElementsAre(first, second, first)) << "the last slot is left alone";
  BXAttributeDictionaryHandle two[2] = {nullptr, nullptr};
  ASSERT_EQ(BXEntityGetAttributeDictionaries(Root(), 2, two, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u) << "the walk is bounded by attribute positions";
  EXPECT_THAT(two, ElementsAre(first, nullptr));
}

TEST_F(EntityExports, TheEmptyKeyIsRefusedWithoutAChangeOrAnUndoStep) {
  const BXAttributeDictionaryHandle dictionary = DictionaryOf(Root(), "d");
  ScopedUndoRecording recording(true);
  CUndoManager& undo = *model.GetUndoManager();
  Value value;
  ASSERT_EQ(BXTypedValueSetInt32(value, 1), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, "", value), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, "\xC0\xAF", value), BX_RESULT_INVALID_OBJECT)
      << "ill-formed UTF-8 gives the empty key";
  EXPECT_EQ(KeyCount(dictionary), 0u);
  EXPECT_FALSE(undo.HasUndo());

  ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, "k", value), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, "k", value), BX_RESULT_SUCCESS);
  EXPECT_EQ(KeyCount(dictionary), 1u);
  ASSERT_TRUE(undo.HasUndo());
  undo.Undo(false);
  EXPECT_FALSE(undo.HasUndo()) << "two calls of one code make one step";
  EXPECT_EQ(KeyCount(dictionary), 0u);
}

TEST_F(EntityExports, EverySettableValueSurvivesADictionaryASaveAndALoad) {
  std::vector<std::unique_ptr<Value>> values;
  const auto make = [&](const std::function<BXResult(BXTypedValueHandle)>& set) {
    values.push_back(std::make_unique<Value>());
    EXPECT_EQ(set(*values.back()), BX_RESULT_SUCCESS);
    return BXTypedValueHandle(*values.back());
  };
  const BXColor color{1, 2, 250, 128};
  const BXVector3d vector{0.5, -1e-9, 3e12};
  const BXTypedValueHandle text =
      make([](BXTypedValueHandle v) { return BXTypedValueSetString(v, "\xF0\x9F\x98\x80 ok"); });
  const BXTypedValueHandle point = make([&](BXTypedValueHandle v) { return BXTypedValueSetVector3d(v, &vector); });
  const BXTypedValueHandle inner_items[] = {text, point};
  const BXTypedValueHandle inner =
      make([&](BXTypedValueHandle v) { return BXTypedValueSetArrayItems(v, 2, inner_items); });
  struct Entry {
    const char* key;
    BXTypedValueHandle value;
  };
  const Entry entries[] = {
      {"byte", make([](BXTypedValueHandle v) { return BXTypedValueSetByte(v, 200); })},
      {"int16", make([](BXTypedValueHandle v) { return BXTypedValueSetInt16(v, -32768); })},
      {"int32", make([](BXTypedValueHandle v) { return BXTypedValueSetInt32(v, 2147483647); })},
      {"float", make([](BXTypedValueHandle v) { return BXTypedValueSetFloat(v, -1.5e-7f); })},
      {"double", make([](BXTypedValueHandle v) { return BXTypedValueSetDouble(v, 1.0 / 3); })},
      {"bool", make([](BXTypedValueHandle v) { return BXTypedValueSetBool(v, true); })},
      {"color", make([&](BXTypedValueHandle v) { return BXTypedValueSetColor(v, &color); })},
      {"time", make([](BXTypedValueHandle v) { return BXTypedValueSetTime(v, 1700000000); })},
      {"string", text},
      {"vector", point},
      {"nested", make([&](BXTypedValueHandle v) {
         const BXTypedValueHandle items[] = {inner, text, inner};
         return BXTypedValueSetArrayItems(v, 3, items);
       })},
  };
  const BXAttributeDictionaryHandle dictionary = DictionaryOf(Root(), "values");
  const BXTypedValueHandle none[] = {nullptr};
  const BXTypedValueHandle empty_array =
      make([&](BXTypedValueHandle v) { return BXTypedValueSetArrayItems(v, 1, none); });
  ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, "empty array", empty_array), BX_RESULT_SUCCESS);
  std::vector<std::string> expected;
  for (const Entry& entry : entries) {
    ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, entry.key, entry.value), BX_RESULT_SUCCESS);
    expected.push_back(Describe(entry.value));
  }
  const ModelPtr loaded = SaveAndReload(model);
  const BXEntityHandle root = HandleOf(loaded->GetRootComponent());
  ASSERT_EQ(AttributeCount(root), 1u);
  const BXAttributeDictionaryHandle kept = DictionaryOf(root, "values");
  EXPECT_EQ(KeyCount(kept), std::size(entries) + 1);
  std::vector<std::string> read;
  for (const Entry& entry : entries) {
    Value out;
    EXPECT_EQ(BXAttributeDictionaryGetValue(kept, entry.key, out.address()), BX_RESULT_SUCCESS) << entry.key;
    read.push_back(Describe(out));
  }
  EXPECT_EQ(read, expected);
  EXPECT_EQ(read[0], "3:200");
  EXPECT_EQ(read[8], "9:\xF0\x9F\x98\x80 ok");
  Value out;
  EXPECT_EQ(BXAttributeDictionaryGetValue(kept, "empty array", out.address()), BX_RESULT_NO_VALUE)
      << "the file keeps no empty array";
}

}  // namespace
