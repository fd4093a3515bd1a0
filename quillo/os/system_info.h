#pragma once

#include <cstdint>

#include "platform/system_info.h"
#include "quillo/utils/color.h"
#include "quillo/utils/ustring.h"

namespace quillo::utils {

/// The system's opaque colours for window backgrounds and for text on them.
CColor GetWindowColor();
CColor GetWindowTextColor();

/// In order of age; any other system, this platform included, is unknown.
enum class OSKind : int32_t {
  kUnknown,
  kWindows95,
  kWindows98,
  kWindowsMe,
  kWindowsNt,
  kWindows2000,
  kWindowsXp,
  kWindowsVista,
  kWindows7,
  kWindows8,
  kWindows81,
  kWindows10,
};

/// Sets the text to the name of the version, if it has one, and appends its edition or build.
OSKind DescribeOSVersion(const platform::OsVersion& version, quillo_ustring& text);
/// Names the running system.
OSKind GetOSVersionText(quillo_ustring& text);
OSKind GetOSKind();
/// "major.minor"; empty when the version cannot be read.
quillo_ustring GetOSVersionNumber();
bool IsWow64();

/// Whether the machine's settings record that version of the .NET Framework.
bool HasDotNet10();
bool HasDotNet11();
bool HasDotNet20();
bool HasDotNet30();
bool HasDotNet35();

int32_t GetScreenDpi();
void GetVirtualScreenSize(int32_t& width, int32_t& height);
int32_t GetMonitorCount();
/// Null for a point outside every monitor.
const platform::Monitor* GetMonitorAt(int32_t x, int32_t y);

}  // namespace quillo::utils
