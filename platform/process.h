#pragma once

#include <chrono>
#include <string>
#include <vector>

// Starting other programs. No shell is involved, so no character of an argument has a meaning of its own.
namespace platform {

/// Runs a program with administrator rights. True when it was started and ended in time; a late one keeps running.
bool RunElevated(const std::string& program, const std::vector<std::string>& arguments,
                 std::chrono::milliseconds patience);
/// Hands a file or an address to the desktop's program for it.
bool OpenDocument(const std::string& path);
/// True when the program was started.
bool OpenDocumentWith(const std::string& path, const std::string& program);
/// Moves a file or folder to the desktop's trash.
bool MoveToTrash(const std::string& path);

}  // namespace platform
