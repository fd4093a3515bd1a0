#include "quillo/os/special_folders.h"

#include "platform/environment.h"
#include "quillo/os/file_system.h"
#include "quillo/os/path.h"

namespace quillo::utils {
namespace {

using platform::SpecialFolder;

constexpr int32_t kProductYear = 16;
constexpr char kModellerSubfolder[] = "Brixelon";

quillo_ustring GetCanonical(SpecialFolder folder) { return CanonicalizePathOnDisk(platform::GetSpecialFolder(folder)); }

/// An unknown folder has nothing below it; joining would make up a path in the current folder.
quillo_ustring Below(const quillo_ustring& folder, const quillo_ustring& name) {
  return folder.IsEmpty() ? folder : AppendPathOnDisk(folder, name);
}

quillo_ustring GetProductDataFolder(const quillo_ustring& data_folder, const quillo_ustring& subfolder) {
  quillo_ustring path = Below(Below(data_folder, Format("Brixelon/Brixelon 20%d", kProductYear)), subfolder);
  CreateFolderPath(path);
  return path;
}

bool GetSubfolder(const quillo_ustring& folder, const quillo_ustring& name, quillo_ustring& path) {
  path = Below(folder, name);
  return IsDirectory(path);
}

}  // namespace

quillo_ustring GetUserProfileFolder() { return GetCanonical(SpecialFolder::kHome); }

quillo_ustring GetDocumentsFolder() { return GetCanonical(SpecialFolder::kDocuments); }

quillo_ustring GetPicturesFolder() { return platform::GetSpecialFolder(SpecialFolder::kPictures); }

quillo_ustring GetAppDataFolder() { return GetCanonical(SpecialFolder::kUserData); }

quillo_ustring GetCommonAppDataFolder() { return GetCanonical(SpecialFolder::kCommonData); }

quillo_ustring GetFontsFolder() { return GetCanonical(SpecialFolder::kFonts); }

quillo_ustring GetUserProductDataFolder(const quillo_ustring& subfolder) {
  return GetProductDataFolder(GetAppDataFolder(), subfolder);
}

quillo_ustring GetCommonProductDataFolder(const quillo_ustring& subfolder) {
  return GetProductDataFolder(GetCommonAppDataFolder(), subfolder);
}

quillo_ustring GetUserDataFolder() { return GetUserProductDataFolder(kModellerSubfolder); }

quillo_ustring GetCommonDataFolder() { return GetCommonProductDataFolder(kModellerSubfolder); }

quillo_ustring GetInstallLocation() {
  constexpr size_t kMaxLength = 1023;
  const quillo_ustring key = Format("Software\\Brixelon\\Brixelon 20%d\\InstallLocation", kProductYear);
  const quillo_ustring location = platform::ReadMachineSetting(key.ToUTF8(), "").value_or("");
  return location.GetLength() > kMaxLength ? quillo_ustring() : CanonicalizePathOnDisk(location);
}

quillo_ustring GetFolionexFolder() { return Below(GetInstallLocation(), "Folionex"); }

quillo_ustring GetExecutableFolder() { return GetFolderPathOnDisk(platform::GetProgramPath()); }

bool GetExecutableSubfolder(const quillo_ustring& name, quillo_ustring& path) {
  return GetSubfolder(GetExecutableFolder(), name, path);
}

bool GetUserDataSubfolder(const quillo_ustring& name, quillo_ustring& path) {
  return GetSubfolder(GetUserDataFolder(), name, path);
}

bool GetCommonDataSubfolder(const quillo_ustring& name, quillo_ustring& path) {
  return GetSubfolder(GetCommonDataFolder(), name, path);
}

}  // namespace quillo::utils
