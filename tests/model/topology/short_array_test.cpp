/*
 * Checks an array of pointers that keeps its order, grows in steps and holds at most 65535
 * elements. The tests watch the capacity as well as the contents, since growth, removal and
 * assignment have different effects on it. Removals are compared step by step with a plain vector
 * given the same edits.
 */
#include "model/topology/short_array.h"

#include <gtest/gtest.h>

#include <vector>

#include "quillo/mfc/exception.h"

namespace {

// The array holds pointers, so an empty type is enough: elements are told apart by address.
struct Item {};

TEST(ShortArray, GrowsByAnEighthOfItsCountWithinFourAndOneThousandAndTwentyFour) {
  struct Case {
    int count;
    int growth;
  };
  static Item item;
  // The step is the count divided by 8, held between 4 and 1024: 31 gives 3 and is raised to 4, 40
  // gives 5, and 8200 gives 1025 and is lowered to 1024.
  for (const Case& c : {Case{0, 4}, Case{31, 4}, Case{32, 4}, Case{40, 5}, Case{8200, 1024}}) {
    CShortArray<Item> array;
    // Setting the capacity to the exact count leaves no spare slot, so the append after the loop
    // must grow the array. Append returns the new count.
    array.SetCapacity(c.count);
    for (int index = 0; index < c.count; ++index) array.Append(&item);
    ASSERT_EQ(array.GetCapacity(), c.count);
    EXPECT_EQ(array.Append(&item), c.count + 1);
    EXPECT_EQ(array.GetCapacity(), c.count + c.growth) << c.count;
  }
}

TEST(ShortArray, RefusesTheElementBeyondSixtyFiveThousandFiveHundredAndThirtyFiveUnchanged) {
  static Item item;
  static Item last;
  CShortArray<Item> array;
  for (int index = 0; index < CShortArray<Item>::kMaxCount - 1; ++index) array.Append(&item);
  array.Append(&last);
  ASSERT_EQ(array.GetCount(), 65535);
  // The limit is checked before anything is altered: the count stays at 65535 and the last slot
  // keeps its pointer.
  EXPECT_ANY_THROW(array.Append(&item));
  EXPECT_EQ(array.GetCount(), 65535);
  EXPECT_EQ(array[65534], &last);
  EXPECT_ANY_THROW(array.Reserve(65536));
}

TEST(ShortArray, RemovesTheFirstOccurrenceKeepingTheOrder) {
  Item a, b, c;
  CShortArray<Item> array;
  for (Item* item : {&a, &b, &c, &b}) array.Append(item);
  EXPECT_TRUE(array.Remove(&b));
  EXPECT_EQ(std::vector<Item*>(array.begin(), array.end()), (std::vector<Item*>{&a, &c, &b}));
  EXPECT_EQ(array.Find(&b), 2);
  // After the first removal one b is left. The first call here removes it and the second finds
  // none, so the pair is false.
  EXPECT_FALSE(array.Remove(&b) && array.Remove(&b));
  EXPECT_EQ(array.Find(&b), -1);
}

TEST(ShortArray, RemovalsFromEitherEndKeepTheOrderAndTheCapacityOfAPlainArray) {
  Item items[8];
  CShortArray<Item> array;
  std::vector<Item*> expected;
  for (Item& item : items) {
    array.Append(&item);
    expected.push_back(&item);
  }
  const int capacity = array.GetCapacity();
  const auto listed = [&] { return std::vector<Item*>(array.begin(), array.end()); };
  // The first, one near the front, one near the end and the last.
  for (const int index : {0, 1, 4, 4}) {
    array.RemoveAt(index);
    expected.erase(expected.begin() + index);
    ASSERT_EQ(listed(), expected) << index;
  }
  // Appends fill the freed slots before the array grows.
  for (int index = 0; index < 4; ++index) {
    array.Append(&items[index]);
    expected.push_back(&items[index]);
  }
  EXPECT_EQ(listed(), expected);
  EXPECT_EQ(array.GetCapacity(), capacity);
  EXPECT_EQ(array[0], expected[0]);
  EXPECT_EQ(array.Find(expected[2]), 2);

  // Copy and swap are tried right after a removal at the front, when the contents have just moved
  // relative to the first slot.
  array.RemoveAt(0);
  expected.erase(expected.begin());
  const CShortArray<Item> copy(array);
  CShortArray<Item> swapped;
  swapped.Swap(array);
  EXPECT_EQ(std::vector<Item*>(copy.begin(), copy.end()), expected);
  EXPECT_EQ(std::vector<Item*>(swapped.begin(), swapped.end()), expected);
  swapped.RemoveAt(0);
  // Six elements remain here, so a capacity of 3 drops the last three. The array is then full, and
  // the next append must grow it without disturbing the order.
  swapped.SetCapacity(3);
  EXPECT_EQ(std::vector<Item*>(swapped.begin(), swapped.end()),
            (std::vector<Item*>{expected[1], expected[2], expected[3]}));
  swapped.Append(&items[7]);
  EXPECT_EQ(swapped[3], &items[7]);
}

TEST(ShortArray, SetCapacityDropsTheElementsBeyondItAndAnEmptySourceKeepsTheStorage) {
  Item a, b, c;
  CShortArray<Item> array;
  for (Item* item : {&a, &b, &c}) array.Append(item);
  array.SetCapacity(2);
  EXPECT_EQ(array.GetCount(), 2);
  EXPECT_EQ(array[1], &b);

  const CShortArray<Item> empty;
  // Assigning an empty array sets the count to 0 but keeps the room for two elements; releasing it
  // takes SetCapacity(0).
  array = empty;
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetCapacity(), 2);
  array.SetCapacity(0);
  EXPECT_EQ(array.GetCapacity(), 0);
}

}  // namespace
