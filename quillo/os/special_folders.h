#pragma once

#include "quillo/utils/ustring.h"

// The user's, the system's and the product's folders, as canonical paths; empty when there is no such folder.
namespace quillo::utils {

quillo_ustring GetUserProfileFolder();
quillo_ustring GetDocumentsFolder();
/// As the system gives it, not canonicalised.
quillo_ustring GetPicturesFolder();
quillo_ustring GetAppDataFolder();
quillo_ustring GetCommonAppDataFolder();
quillo_ustring GetFontsFolder();

/// A sub-folder of the product's data, for this user or for all. It is created when missing, and its path is given
/// even when that fails.
quillo_ustring GetUserProductDataFolder(const quillo_ustring& subfolder);
quillo_ustring GetCommonProductDataFolder(const quillo_ustring& subfolder);
/// The product data folders that hold the modeller's own resources.
quillo_ustring GetUserDataFolder();
quillo_ustring GetCommonDataFolder();

quillo_ustring GetInstallLocation();
quillo_ustring GetFolionexFolder();
/// The folder of the host program.
quillo_ustring GetExecutableFolder();

/// Each sets `path` to the named sub-folder and tells whether that exists.
bool GetExecutableSubfolder(const quillo_ustring& name, quillo_ustring& path);
bool GetUserDataSubfolder(const quillo_ustring& name, quillo_ustring& path);
bool GetCommonDataSubfolder(const quillo_ustring& name, quillo_ustring& path);

}  // namespace quillo::utils
