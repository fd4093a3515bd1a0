/*
 * Checks that CLazyMutex counts the holds of one thread, refuses a release from a thread that does
 * not hold it, and passes to the next taker when its holder ends. Because ownership belongs to a
 * thread, the tests use short-lived threads and read their results after a join or through a
 * future.
 */
#include "model/scenes/lazy_mutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

TEST(LazyMutex, OnlyItsHolderReleasesItAndMayTakeItAgain) {
  CLazyMutex mutex;
  EXPECT_FALSE(mutex.Unlock());
  // Destroying a mutex that was never locked leaves it usable: the Lock below must still succeed.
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

TEST(LazyMutex, ALockWhoseHolderEndedWithoutReleasingItIsTakenOverByTheNextLock) {
  // Shared, so that the detached thread below still has a mutex if the test gives up on it.
  const auto mutex = std::make_shared<CLazyMutex>();
  bool held = false;
  std::thread([&] { held = mutex->Lock() && mutex->Lock(); }).join();
  ASSERT_TRUE(held);

  struct Takeover {
    bool locked;
    bool released;
    bool released_again;
  };
  std::promise<Takeover> promise;
  std::future<Takeover> takeover = promise.get_future();
  // On a thread of its own, left behind should it wait for ever, so that the test fails instead of hanging.
  std::thread([mutex, promise = std::move(promise)]() mutable {
    const bool locked = mutex->Lock();
    const bool released = locked && mutex->Unlock();
    // One Lock must mean one hold: a second Unlock that succeeded would show that the ended
    // thread's two holds were carried over.
    promise.set_value({locked, released, mutex->Unlock()});
  }).detach();
  ASSERT_EQ(takeover.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the next Lock waits for ever";
  const Takeover taken = takeover.get();
  EXPECT_TRUE(taken.locked);
  EXPECT_TRUE(taken.released) << "the thread that took it over holds it";
  EXPECT_FALSE(taken.released_again) << "the holds of the ended thread ended with it";

  // Free again, for any thread.
  EXPECT_TRUE(mutex->Lock());
  EXPECT_TRUE(mutex->Lock());
  EXPECT_TRUE(mutex->Unlock());
  EXPECT_TRUE(mutex->Unlock());
}

}  // namespace
