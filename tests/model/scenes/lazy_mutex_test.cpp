#include "model/scenes/lazy_mutex.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(LazyMutex, OnlyItsHolderReleasesItAndMayTakeItAgain) {
  CLazyMutex mutex;
  EXPECT_FALSE(mutex.Unlock());
  mutex.Destroy();

  ASSERT_TRUE(mutex.Lock());
  ASSERT_TRUE(mutex.Lock());
  bool released_elsewhere = true;
  std::thread other([&] { released_elsewhere = mutex.Unlock(); });
  other.join();
  EXPECT_FALSE(released_elsewhere);
  EXPECT_TRUE(mutex.Unlock());
  EXPECT_TRUE(mutex.Unlock());
  EXPECT_FALSE(mutex.Unlock());

  // Once free, another thread can take it.
  bool taken_elsewhere = false;
  std::thread taker([&] { taken_elsewhere = mutex.Lock() && mutex.Unlock(); });
  taker.join();
  EXPECT_TRUE(taken_elsewhere);
}

}  // namespace
