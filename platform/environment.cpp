#include "platform/environment.h"

#include <mntent.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_system.h"

namespace platform {
namespace {

constexpr size_t kRecordBufferSize = 16384;

std::string GetVariable(const char* name, const std::string& fallback = {}) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

std::vector<std::string> SplitSearchPath(const std::string& list) {
  std::vector<std::string> folders;
  std::istringstream stream(list);
  for (std::string folder; std::getline(stream, folder, ':');) {
    if (folder.starts_with('/')) folders.push_back(folder);
  }
  return folders;
}

std::string GetHomeFolder() {
  if (std::string home = GetVariable("HOME"); !home.empty()) return home;
  passwd account{};
  passwd* found = nullptr;
  std::vector<char> buffer(kRecordBufferSize);
  getpwuid_r(geteuid(), &account, buffer.data(), buffer.size(), &found);
  return found ? found->pw_dir : "";
}

std::string InHome(const std::string& rest) {
  const std::string home = GetHomeFolder();
  return home.empty() ? home : home + rest;
}

/// The desktop records these folders in lines such as XDG_PICTURES_DIR="$HOME/Bilder".
std::string GetDesktopFolder(const std::string& variable, const std::string& usual_place) {
  constexpr std::string_view kHome = "$HOME";
  const std::string start = variable + "=\"";
  std::ifstream file(GetVariable("XDG_CONFIG_HOME", InHome("/.config")) + "/user-dirs.dirs");
  for (std::string line; std::getline(file, line);) {
    if (!line.starts_with(start)) continue;
    const std::string folder = line.substr(start.size(), line.rfind('"') - start.size());
    return folder.starts_with(kHome) ? InHome(folder.substr(kHome.size())) : folder;
  }
  return InHome(usual_place);
}

std::string GetCommonDataFolder() {
  const std::vector<std::string> folders = SplitSearchPath(GetVariable("XDG_DATA_DIRS"));
  return folders.empty() ? "/usr/local/share" : folders.front();
}

bool IsNetworkOrOptical(std::string_view file_system) {
  constexpr std::array<std::string_view, 11> kTypes = {"nfs",  "nfs4",       "cifs",  "smb3",    "smbfs", "afs",
                                                       "ceph", "fuse.sshfs", "davfs", "iso9660", "udf"};
  return std::find(kTypes.begin(), kTypes.end(), file_system) != kTypes.end();
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  const auto lower = [](char letter) { return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::string> ReadSetting(const std::string& path, std::string_view key, std::string_view name) {
  const std::string heading = '[' + std::string(key) + ']';
  std::ifstream file(path);
  bool under_key = false;
  for (std::string line; std::getline(file, line);) {
    if (line.ends_with('\r')) line.pop_back();
    const size_t equals = line.find('=');
    if (line.starts_with('[')) {
      under_key = EqualNoCase(line, heading);
    } else if (under_key && equals != std::string::npos && EqualNoCase(line.substr(0, equals), name)) {
      return line.substr(equals + 1);
    }
  }
  return std::nullopt;
}

}  // namespace

std::string GetSpecialFolder(SpecialFolder folder) {
  switch (folder) {
    case SpecialFolder::kHome:
      return GetHomeFolder();
    case SpecialFolder::kDocuments:
      return GetDesktopFolder("XDG_DOCUMENTS_DIR", "/Documents");
    case SpecialFolder::kPictures:
      return GetDesktopFolder("XDG_PICTURES_DIR", "/Pictures");
    case SpecialFolder::kUserData:
      return GetVariable("XDG_DATA_HOME", InHome("/.local/share"));
    case SpecialFolder::kCommonData:
      return GetCommonDataFolder();
    case SpecialFolder::kFonts:
      return "/usr/share/fonts";
    case SpecialFolder::kTemporary:
      return GetVariable("TMP", GetVariable("TEMP", GetVariable("TMPDIR", "/tmp")));
  }
  return {};
}

std::string GetProgramPath() { return ReadLink("/proc/self/exe"); }

std::string GetCurrentFolder() {
  std::error_code ignored;
  return std::filesystem::current_path(ignored).string();
}

bool SetCurrentFolder(const std::string& path) { return chdir(path.c_str()) == 0; }

std::vector<std::string> GetNetworkAndOpticalDrives() {
  std::vector<std::string> roots;
  const Stream table = OpenStream("/proc/self/mounts", "r");
  std::vector<char> buffer(kRecordBufferSize);
  for (mntent mount{}; table && getmntent_r(table.get(), &mount, buffer.data(), static_cast<int>(buffer.size()));) {
    if (!IsNetworkOrOptical(mount.mnt_type)) continue;
    std::string& root = roots.emplace_back(mount.mnt_dir);
    if (!root.ends_with('/')) root += '/';
  }
  return roots;
}

std::optional<std::string> ReadMachineSetting(std::string_view key, std::string_view name) {
  for (const std::string& folder : SplitSearchPath(GetVariable("XDG_CONFIG_DIRS", "/etc/xdg"))) {
    if (auto value = ReadSetting(folder + "/brixelon/settings.ini", key, name)) return value;
  }
  return std::nullopt;
}

}  // namespace platform
