#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the system keeps things. Everything is read anew on each call; a folder that is not known is empty.
namespace platform {

enum class SpecialFolder { kHome, kDocuments, kPictures, kUserData, kCommonData, kFonts, kTemporary };

/// Follows the XDG conventions. The folder need not exist. The temporary one is named by TMP, TEMP or TMPDIR.
std::string GetSpecialFolder(SpecialFolder folder);
/// The file of the host program.
std::string GetProgramPath();
std::string GetCurrentFolder();
bool SetCurrentFolder(const std::string& path);
/// Where network file systems and optical discs are mounted, each with a final "/", in the system's order.
std::vector<std::string> GetNetworkAndOpticalDrives();

/// A value of the machine's settings, which stand in "brixelon/settings.ini" in the folders of XDG_CONFIG_DIRS
/// (by default /etc/xdg): a line "[key]" followed by lines "name=value". A key's default value has the empty name.
/// Keys and names match without regard to case.
std::optional<std::string> ReadMachineSetting(std::string_view key, std::string_view name);

}  // namespace platform
