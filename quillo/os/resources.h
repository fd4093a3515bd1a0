#pragma once

#include <cstddef>
#include <vector>

#include "quillo/os/library_handle.h"
#include "quillo/utils/ustring.h"

// The search for the files and plug-ins that come with the product.
namespace quillo::utils {

/// Names a folder that is searched before all others; the empty text names none.
void SetResourceRoot(const quillo_ustring& folder);

/// Looks for the name in the resource root. Then looks, each time first directly and then in the sub-folder, in the
/// host program's folder, the user's and the common data folder, the parent of the program's folder and the install
/// location. Empty when it is nowhere.
quillo_ustring FindResourceFile(const quillo_ustring& name, const quillo_ustring& subfolder);
/// FindResourceFile() of the name + ".dll".
quillo_ustring FindLibrary(const quillo_ustring& name, const quillo_ustring& subfolder);
/// A new handle with the count 0, or null.
OSUtils::LibraryHandle* LoadLibraryByName(const quillo_ustring& name, const quillo_ustring& subfolder);

/// Appends the existing sub-folders of that name in the program's, the user's and the common data folder. Gives the
/// list's new size, or 0 for an empty name.
size_t GetPluginFolders(const quillo_ustring& name, std::vector<quillo_ustring>& folders);
/// Append the entries of those folders that have the extension, or "dll", and give the list's new size.
size_t FindPluginFiles(const quillo_ustring& name, const quillo_ustring& extension, std::vector<quillo_ustring>& files);
size_t FindPluginLibraries(const quillo_ustring& name, std::vector<quillo_ustring>& files);

}  // namespace quillo::utils
