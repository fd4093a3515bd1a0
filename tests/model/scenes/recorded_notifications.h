#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "quillo/utils/notification_center.h"

/// Listens to one notification whose argument begins with a 32-bit code, and keeps the codes in the order posted.
class RecordedCodes : public quillo::IObserver {
 public:
  explicit RecordedCodes(const char* name) { registration_.Observe(name); }

  void OnNotification(const char* /*name*/, void* argument) override {
    int32_t code = 0;
    std::memcpy(&code, argument, sizeof code);
    codes_.push_back(code);
  }

  const std::vector<int32_t>& Codes() const { return codes_; }
  void Clear() { codes_.clear(); }

 private:
  std::vector<int32_t> codes_;
  quillo::utils::ObserverRegistration registration_{this};
};
