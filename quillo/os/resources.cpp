#include "quillo/os/resources.h"

#include "quillo/os/file_system.h"
#include "quillo/os/folder_listing.h"
#include "quillo/os/path.h"
#include "quillo/os/special_folders.h"

namespace quillo::utils {
namespace {

quillo_ustring& ResourceRoot() {
  static quillo_ustring root;
  return root;
}

quillo_ustring GetExecutableParentFolder() { return GetFolderPathOnDisk(GetExecutableFolder()); }

quillo_ustring FindIn(const quillo_ustring& folder, const quillo_ustring& name, const quillo_ustring& subfolder) {
  if (folder.IsEmpty()) return {};
  if (quillo_ustring path = AppendPathOnDisk(folder, name); FileExists(path)) return path;
  return subfolder.IsEmpty() ? quillo_ustring() : FindIn(AppendPathOnDisk(folder, subfolder), name, {});
}

}  // namespace

void SetResourceRoot(const quillo_ustring& folder) { ResourceRoot() = folder; }

quillo_ustring FindResourceFile(const quillo_ustring& name, const quillo_ustring& subfolder) {
  quillo_ustring path = FindIn(ResourceRoot(), name, {});
  for (const auto get_folder :
       {GetExecutableFolder, GetUserDataFolder, GetCommonDataFolder, GetExecutableParentFolder, GetInstallLocation}) {
    if (path.IsEmpty()) path = FindIn(get_folder(), name, subfolder);
  }
  return path;
}

quillo_ustring FindLibrary(const quillo_ustring& name, const quillo_ustring& subfolder) {
  return FindResourceFile(Format("%s.dll", name), subfolder);
}

OSUtils::LibraryHandle* LoadLibraryByName(const quillo_ustring& name, const quillo_ustring& subfolder) {
  return OSUtils::LoadLibrary(FindLibrary(name, subfolder));
}

size_t GetPluginFolders(const quillo_ustring& name, std::vector<quillo_ustring>& folders) {
  if (name.IsEmpty()) return 0;
  for (const auto get_subfolder : {GetExecutableSubfolder, GetUserDataSubfolder, GetCommonDataSubfolder}) {
    if (quillo_ustring path; get_subfolder(name, path)) folders.push_back(std::move(path));
  }
  return folders.size();
}

size_t FindPluginFiles(const quillo_ustring& name, const quillo_ustring& extension,
                       std::vector<quillo_ustring>& files) {
  std::vector<quillo_ustring> folders;
  GetPluginFolders(name, folders);
  for (const quillo_ustring& folder : folders) ListFilesWithExtension(folder, extension, files);
  return files.size();
}

size_t FindPluginLibraries(const quillo_ustring& name, std::vector<quillo_ustring>& files) {
  return FindPluginFiles(name, "dll", files);
}

}  // namespace quillo::utils
