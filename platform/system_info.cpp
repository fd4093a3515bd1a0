#include "platform/system_info.h"

#include <sys/utsname.h>

#include <cstdio>

namespace platform {

ScreenSize GetPrimaryScreenSize() { return {}; }

ScreenSize GetVirtualScreenSize() { return {}; }

int32_t GetMonitorCount() { return 0; }

const Monitor* GetMonitorAt(int32_t /*x*/, int32_t /*y*/) { return nullptr; }

bool GetOsVersion(OsVersion& version) {
  utsname system{};
  if (uname(&system) != 0) return false;
  version = OsVersion();
  version.detail = std::string(system.sysname) + ' ' + system.release;
  return std::sscanf(system.release, "%d.%d.%d", &version.major_version, &version.minor_version, &version.build) >= 2;
}

bool IsNarrowProcessOnWideSystem() {
  if (sizeof(void*) == sizeof(uint64_t)) return false;
  utsname system{};
  return uname(&system) != 0 || std::string(system.machine).ends_with("64");
}

}  // namespace platform
