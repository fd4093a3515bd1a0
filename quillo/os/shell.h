#pragma once

#include <span>

#include "quillo/utils/ustring.h"

// Starting programs and opening documents. No command interpreter sees any of these texts.
namespace quillo::utils {

/// Runs the program with administrator rights; true when it was started and ended within a minute. Blanks separate the
/// parameters except between double quotes, and a backslash before a double quote makes that an ordinary character.
bool RunElevated(const quillo_ustring& program, const quillo_ustring& parameters);
/// Opens a file or an address with the desktop's program for it.
bool ShellOpen(const quillo_ustring& path);
/// Stops at the first failure; false for no paths.
bool ShellOpenAll(std::span<const quillo_ustring> paths);
bool OpenWithProgram(const quillo_ustring& document, const quillo_ustring& program);

}  // namespace quillo::utils
