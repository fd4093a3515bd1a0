/*
 * Checks when the units settings post notices and how a precision is limited. One helper listens
 * to four notice names and writes down what arrives; the other fixes the limits and counts the
 * calls of an overridden setter. The listener must exist before the setters run, since it logs
 * only what is posted while it is registered.
 */
#include "quillo/utils/units_info.h"

#include <gtest/gtest.h>

#include <string>

#include "quillo/utils/notification_center.h"

namespace quillo::utils {
namespace {

/// Notes each notice as its name's last word and whether it came with the units that posted it.
class Notices : public IObserver {
 public:
  explicit Notices(const UnitsInfo& units) : units_(units) {
    for (const char* name : {UnitsInfo::kFormatChanged, UnitsInfo::kUnitsChanged, UnitsInfo::kPrecisionChanged,
                             UnitsInfo::kOptionsChanged})
      registration_.Observe(name);
  }
  void OnNotification(const char* name, void* argument) override {
    const std::string text = name;
    // Cuts the name after its last colon, and a question mark betrays a notice whose argument is
    // not the watched object. A name without a colon is kept whole, since npos + 1 is 0.
    log += text.substr(text.rfind(':') + 1) + (argument == &units_ ? " " : "? ");
  }
  std::string log;

 private:
  const UnitsInfo& units_;
  // Declared after the log, so the registration ends before the log is destroyed.
  ObserverRegistration registration_{this};
};

class FourPlaces : public UnitsInfo {
 public:
  int32_t GetPrecisionForValue(double value) const override { return value < 1 ? 6 : 2; }
  int32_t GetMaxPrecision() const override { return 4; }
  /// Counts the calls that reach the slot, also from SetFormatAndNotify().
  void SetFormat(int32_t format, bool notify) override {
    ++format_calls;
    UnitsInfo::SetFormat(format, notify);
  }
  int format_calls = 0;
};

TEST(UnitsInfo, NoticesComeOnlyWhenAskedForAndAlsoForAnUnchangedValue) {
  FourPlaces units;
  const Notices notices(units);
  units.SetPrecision(2, false);
  units.SetUnits(3, false);
  units.SetFormat(1, false);
  EXPECT_EQ(notices.log, "");
  units.SetPrecisionAndNotify(2);
  // The value is already 2 both times, and each call still posts.
  units.SetPrecisionAndNotify(2);
  units.SetUnitsAndNotify(3);
  units.SetFormatAndNotify(1);
  EXPECT_EQ(notices.log, "kPrecisionChanged kPrecisionChanged kUnitsChanged kFormatChanged ");
  // One call is the silent SetFormat above, the other comes from SetFormatAndNotify, which goes
  // through the virtual function.
  EXPECT_EQ(units.format_calls, 2);
  EXPECT_EQ(units.GetUnits(), 3);
}

TEST(UnitsInfo, TheEffectivePrecisionIsHeldToTheLargestAllowed) {
  FourPlaces units;
  // The starting value -1 passes the limit unchanged.
  EXPECT_EQ(units.GetPrecision(), -1);
  EXPECT_EQ(units.GetEffectivePrecision(), -1);
  units.SetPrecision(9, false);
  EXPECT_EQ(units.GetEffectivePrecision(), 4);
  // For 0.5 the class asks for 6 places, which the maximum cuts to 4; for 10 it asks for 2, and
  // the 9 set above plays no part.
  EXPECT_EQ(units.GetEffectivePrecisionForValue(0.5), 4);
  EXPECT_EQ(units.GetEffectivePrecisionForValue(10), 2);
}

}  // namespace
}  // namespace quillo::utils
