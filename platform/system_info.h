#pragma once

#include <cstdint>
#include <string>

// What the system says about itself and its screen. The library opens no display, so the screen is that of a machine
// without a monitor.
namespace platform {

/// The system colours, with red in the lowest byte and no alpha.
inline constexpr uint32_t kWindowColor = 0xFFFFFF;
inline constexpr uint32_t kWindowTextColor = 0x000000;

/// Pixels per inch in both directions. It is fixed, so that text measures the same everywhere.
inline constexpr int32_t kScreenDpi = 96;

struct ScreenSize {
  int32_t width = 0;
  int32_t height = 0;
};
struct Monitor;

ScreenSize GetPrimaryScreenSize();
/// The extent of all monitors together.
ScreenSize GetVirtualScreenSize();
int32_t GetMonitorCount();
/// Null for a point outside every monitor.
const Monitor* GetMonitorAt(int32_t x, int32_t y);

enum class OsFamily { kWin32s, kWindows9x, kWindowsNt, kPosix };

struct OsVersion {
  OsFamily family = OsFamily::kPosix;
  int32_t major_version = 0;
  int32_t minor_version = 0;
  int32_t build = 0;
  /// The service pack, or on a POSIX system its name and release.
  std::string detail;
};

bool GetOsVersion(OsVersion& version);
/// Whether this is a 32-bit process on a 64-bit system.
bool IsNarrowProcessOnWideSystem();

}  // namespace platform
