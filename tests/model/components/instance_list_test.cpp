/*
 * Checks InstanceList against a vector that gets the same additions and removals, and checks that
 * taking out an end entry leaves the others at their addresses.
 */
#include "model/components/instance_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Stand-ins for instances: the list never reads what its members point to.
CComponentInstance* Fake(uintptr_t number) { return reinterpret_cast<CComponentInstance*>(number * 16); }

TEST(InstanceList, TakingOutAnywhereAndAddingKeepsTheOrderOfAPlainList) {
  // A fixed seed gives the same steps in every run.
  std::mt19937 random(5);
  InstanceList list;
  std::vector<CComponentInstance*> expected;
  uintptr_t next = 1;
  for (int step = 0; step < 20'000; ++step) {
    // Runs of additions and of removals, mostly at the front, as releasing a model takes them out.
    const bool adding_phase = (step / 500) % 2 == 0;
    // Three steps in four add during an adding phase and one in four otherwise. An empty list
    // forces an addition, as there is nothing to take out.
    const bool add = expected.empty() || (adding_phase ? random() % 4 != 0 : random() % 4 == 0);
    if (add) {
      list.push_back(Fake(next));
      expected.push_back(Fake(next++));
    } else {
      const size_t where = random() % 3 == 0 ? random() % expected.size() : 0;
      list.erase(where);
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(where));
    }
    ASSERT_EQ(list.size(), expected.size()) << step;
    // Comparing whole lists costs their full length, so it is done at every 97th step; the size is
    // compared at every one.
    if (step % 97 == 0) {
      ASSERT_THAT(list, testing::ElementsAreArray(expected)) << step;
    }
  }
  EXPECT_THAT(list, testing::ElementsAreArray(expected));
  for (size_t index = 0; index < expected.size(); ++index) EXPECT_EQ(list[index], expected[index]);
}

TEST(InstanceList, TheFirstTakenOutLeavesTheOthersWhereTheyAre) {
  InstanceList list;
  for (uintptr_t number = 1; number <= 6; ++number) list.push_back(Fake(number));
  CComponentInstance* const* const second = list.begin() + 1;
  list.erase(0);
  // The start has moved up by one entry; the entries themselves were not shifted down.
  EXPECT_EQ(list.begin(), second);
  list.erase(list.size() - 1);
  EXPECT_EQ(list.begin(), second);
  EXPECT_THAT(list, testing::ElementsAre(Fake(2), Fake(3), Fake(4), Fake(5)));
  while (!list.empty()) list.erase(0);
  // A list emptied from the front has to take new entries again.
  list.push_back(Fake(7));
  EXPECT_EQ(list.front(), Fake(7));
  EXPECT_EQ(list.size(), 1u);
}

}  // namespace
