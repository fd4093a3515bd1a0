#pragma once

// The calls on entities' attribute dictionaries that the tests of the interface make again and again.

#include <gtest/gtest.h>

#include <cstdint>

#include "brixelon/attribute_dictionary.h"
#include "brixelon/entity.h"
#include "brixelon/model.h"
#include "tests/bxapi/library_session.h"

/// The entity's dictionary of that name, made when it has none.
inline BXAttributeDictionaryHandle DictionaryOf(BXEntityHandle entity, const char* name) {
  BXAttributeDictionaryHandle dictionary = nullptr;
  EXPECT_EQ(BXEntityGetAttributeDictionary(entity, name, &dictionary), BX_RESULT_SUCCESS);
  return dictionary;
}

/// The dictionary of that name of the model's root, made when it has none.
inline BXAttributeDictionaryHandle RootDictionaryOf(BXModelHandle model, const char* name) {
  BXAttributeDictionaryHandle dictionary = nullptr;
  EXPECT_EQ(BXModelGetAttributeDictionary(model, name, &dictionary), BX_RESULT_SUCCESS);
  return dictionary;
}

inline uint32_t AttributeCount(BXEntityHandle entity) {
  uint32_t count = 99;
  EXPECT_EQ(BXEntityGetNumAttributeDictionaries(entity, &count), BX_RESULT_SUCCESS);
  return count;
}

inline void SetInt(BXAttributeDictionaryHandle dictionary, const char* key, int32_t number) {
  Value value;
  ASSERT_EQ(BXTypedValueSetInt32(value, number), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, key, value), BX_RESULT_SUCCESS);
}

inline uint32_t KeyCount(BXAttributeDictionaryHandle dictionary) {
  uint32_t count = 99;
  EXPECT_EQ(BXAttributeDictionaryGetNumKeys(dictionary, &count), BX_RESULT_SUCCESS);
  return count;
}
