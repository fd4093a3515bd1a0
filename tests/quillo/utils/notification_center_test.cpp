/*
 * Follows posted notifications through a center while handlers remove, add, post again or throw in
 * the middle of a delivery. The fixture registers a and b under one name, and each observer
 * appends its letter to a shared log, so the log's text gives both who was called and in what
 * order. Post() clears that log first, so a result covers one outer delivery with whatever its
 * handlers post in turn.
 */
#include "quillo/utils/notification_center.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "quillo/utils/units_info.h"

namespace quillo::utils {
namespace {

/// Logs its letter at each call, and runs `once` at the first.
struct Observer : IObserver {
  Observer(std::string& log, char letter) : log(log), letter(letter) {}
  void OnNotification(const char*, void*) override {
    log += letter;
    // The action is taken out of the member before it runs, so a nested delivery that reaches this
    // observer again only logs.
    if (once) std::exchange(once, nullptr)();
  }

  std::string& log;
  char letter;
  std::function<void()> once;
};

class Notifications : public testing::Test {
 protected:
  Notifications() {
    center.AddObserver("x", &a);
    center.AddObserver("x", &b);
  }

  std::string Post() {
    log.clear();
    center.PostNotification("x");
    return log;
  }

  std::string log;
  // The observers refer to the log and the center is given their addresses, so this order of
  // members destroys the center first and the log last.
  Observer a{log, 'a'}, b{log, 'b'}, c{log, 'c'};
  CNotificationCenter center;
};

TEST_F(Notifications, AHandlersRemovalsAndAdditionsCountInTheSameDelivery) {
  a.once = [&] {
    center.RemoveObserver(&a);
    center.ForgetObserver(&b);
    center.AddObserver("x", &c);
    // The nested delivery skips a and b, already removed, and calls c; the outer one then reaches
    // c as well, hence one a and two c's.
    center.PostNotification("x");
  };
  EXPECT_EQ(Post(), "acc");
  EXPECT_EQ(Post(), "c");
}

TEST_F(Notifications, RemovalsFromALongListKeepTheOrderOfTheOthers) {
  // Enough observers that the gaps which removals leave are closed up on the way.
  std::vector<std::unique_ptr<Observer>> many;
  for (char letter = 'd'; letter <= 'z'; ++letter) {
    many.push_back(std::make_unique<Observer>(log, letter));
    center.AddObserver("x", many.back().get());
  }
  center.AddObserver("x", &a);
  for (size_t k = 0; k < many.size(); k += 2) center.RemoveObserver(many[k].get());
  center.ForgetObserver(&b);
  center.RemoveObserver("x", many[1].get());
  // Of d to z every second one is gone, starting with d, and e goes by name; a was added twice and
  // is called at both places.
  EXPECT_EQ(Post(), "agikmoqsuwya");
  for (const auto& observer : many) center.ForgetObserver(observer.get());
  EXPECT_EQ(Post(), "aa");
}

TEST_F(Notifications, AddingBackCancelsTheWholePendingRemoval) {
  a.once = [&] {
    center.RemoveObserver(&b);
    center.AddObserver("x", &b);
  };
  // The old entry of b becomes live again and the new one is added behind it, so b is called
  // twice.
  EXPECT_EQ(Post(), "abb");
}

TEST_F(Notifications, AThrowingHandlerStillEndsTheDelivery) {
  a.once = [&] {
    center.RemoveObserver("x", &a);
    throw std::runtime_error("failed");
  };
  EXPECT_THROW(Post(), std::runtime_error);
  // The removal asked for during the delivery is carried out although the handler left by an
  // exception.
  EXPECT_FALSE(center.IsRemovalPending("x", &a));
  EXPECT_EQ(Post(), "b");
}

TEST_F(Notifications, ChosenObserversAreBlockedOrAllowed) {
  center.Block(&a);
  EXPECT_EQ(Post(), "b");
  center.BlockAll();
  center.Allow(&a);
  EXPECT_EQ(Post(), "a");
}

TEST_F(Notifications, OnlyTheOutermostBlockerRestoresPosting) {
  struct Units : UnitsInfo {
    int32_t GetPrecisionForValue(double) const override { return 9; }
    int32_t GetMaxPrecision() const override { return 4; }
  } units;
  const ObserverRegistration registration(&c, "quillo::utils::UnitsInfo::kFormatChanged");
  {
    const CNotificationBlocker outer;
    { const CNotificationBlocker inner; }
    // The inner blocker has ended, but the outer still holds, so this notice is dropped and is not
    // delivered later: the log ends with a single c.
    units.SetFormatAndNotify(1);
  }
  units.SetFormat(2, false);
  units.SetFormatAndNotify(2);
  EXPECT_EQ(log, "c");
}

}  // namespace
}  // namespace quillo::utils
