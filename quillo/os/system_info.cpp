#include "quillo/os/system_info.h"

#include "platform/environment.h"

namespace quillo::utils {
namespace {

using platform::OsFamily;
using platform::OsVersion;

constexpr int32_t kLastPlainNtVersion = 4;

struct NamedVersion {
  OsFamily family;
  int32_t major_version;
  int32_t minor_version;
  const char* name;
  OSKind kind;
};

constexpr NamedVersion kNamedVersions[] = {
    {OsFamily::kWindows9x, 4, 0, "Microsoft Windows 95 ", OSKind::kWindows95},
    {OsFamily::kWindows9x, 4, 10, "Microsoft Windows 98 ", OSKind::kWindows98},
    {OsFamily::kWindows9x, 4, 90, "Microsoft Windows Me ", OSKind::kWindowsMe},
    {OsFamily::kWindowsNt, 5, 0, "Windows 2000 ", OSKind::kWindows2000},
    {OsFamily::kWindowsNt, 5, 1, "Windows XP ", OSKind::kWindowsXp},
    {OsFamily::kWindowsNt, 6, 0, "Windows Vista ", OSKind::kWindowsVista},
    {OsFamily::kWindowsNt, 6, 1, "Windows 7 ", OSKind::kWindows7},
    {OsFamily::kWindowsNt, 6, 2, "Windows 8 ", OSKind::kWindows8},
    {OsFamily::kWindowsNt, 6, 3, "Windows 8.1 ", OSKind::kWindows81},
    {OsFamily::kWindowsNt, 10, 0, "Windows 10 ", OSKind::kWindows10},
};

OSKind NameVersion(const OsVersion& version, quillo_ustring& text) {
  if (version.family == OsFamily::kPosix) text = quillo_ustring(version.detail);
  if (version.family == OsFamily::kWin32s) text = "Microsoft Win32s ";
  if (version.family == OsFamily::kWindowsNt && version.major_version <= kLastPlainNtVersion) {
    text = "Windows NT ";
    return OSKind::kWindowsNt;
  }
  for (const NamedVersion& row : kNamedVersions) {
    if (row.family == version.family && row.major_version == version.major_version &&
        row.minor_version == version.minor_version) {
      text = row.name;
      return row.kind;
    }
  }
  return OSKind::kUnknown;
}

quillo_ustring DescribeEdition(const OsVersion& version, OSKind kind) {
  constexpr int32_t kMaxSuffixLength = 63;
  const quillo_ustring service_pack = version.detail;
  if (kind == OSKind::kWindows95) return service_pack.Mid(1, 1) == u"C" ? "OSR2 " : "";
  if (kind == OSKind::kWindows98) return service_pack.Mid(1, 1) == u"A" ? "SE " : "";
  if (version.family != OsFamily::kWindowsNt) return {};
  const quillo_ustring suffix = kind == OSKind::kWindowsNt
                                    ? Format("version %d.%d %s (Build %d)", version.major_version,
                                             version.minor_version, service_pack, version.build)
                                    : Format("%s (Build %d)", service_pack, version.build);
  return suffix.Left(kMaxSuffixLength);
}

CColor Opaque(uint32_t rgb) {
  CColor color;
  color.SetRGBOpaque(rgb);
  return color;
}

bool KnowsOnlyOneMonitor() { return GetOSKind() == OSKind::kWindowsNt; }

bool IsFlagSet(std::string_view key, std::string_view name) { return platform::ReadMachineSetting(key, name) == "1"; }

}  // namespace

CColor GetWindowColor() { return Opaque(platform::kWindowColor); }

CColor GetWindowTextColor() { return Opaque(platform::kWindowTextColor); }

OSKind DescribeOSVersion(const OsVersion& version, quillo_ustring& text) {
  const OSKind kind = NameVersion(version, text);
  text += DescribeEdition(version, kind);
  return kind;
}

OSKind GetOSVersionText(quillo_ustring& text) {
  OsVersion version;
  return platform::GetOsVersion(version) ? DescribeOSVersion(version, text) : OSKind::kUnknown;
}

OSKind GetOSKind() {
  quillo_ustring text;
  return GetOSVersionText(text);
}

quillo_ustring GetOSVersionNumber() {
  OsVersion version;
  if (!platform::GetOsVersion(version)) return {};
  return Format("%d.%d", version.major_version, version.minor_version);
}

bool IsWow64() { return platform::IsNarrowProcessOnWideSystem(); }

bool HasDotNet10() {
  return platform::ReadMachineSetting("SOFTWARE\\Microsoft\\.NETFramework\\policy\\v1.0", "3705") == "3321-3705";
}

bool HasDotNet11() { return IsFlagSet("SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v1.1.4322", "Install"); }

bool HasDotNet20() { return IsFlagSet("SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v2.0.50727", "Install"); }

bool HasDotNet30() { return IsFlagSet("SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v3.0\\Setup", "InstallSuccess"); }

bool HasDotNet35() { return IsFlagSet("SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v3.5", "Install"); }

int32_t GetScreenDpi() { return platform::kScreenDpi; }

void GetVirtualScreenSize(int32_t& width, int32_t& height) {
  const platform::ScreenSize size =
      KnowsOnlyOneMonitor() ? platform::GetPrimaryScreenSize() : platform::GetVirtualScreenSize();
  width = size.width;
  height = size.height;
}

int32_t GetMonitorCount() { return KnowsOnlyOneMonitor() ? 1 : platform::GetMonitorCount(); }

const platform::Monitor* GetMonitorAt(int32_t x, int32_t y) {
  return KnowsOnlyOneMonitor() ? nullptr : platform::GetMonitorAt(x, y);
}

}  // namespace quillo::utils
