#pragma once

#include <filesystem>
#include <string>
#include <string_view>

/// The running test's own folder: empty at its start, its current directory, and removed at its end.
const std::filesystem::path& TestFolder();

/// What the running test sees as the system's temporary folder; it lies beside TestFolder(), as its home folder does.
std::filesystem::path TestTempFolder();

/// Writes the file, and the folders that lead to it.
void WriteTestFile(const std::filesystem::path& path, std::string_view bytes);

/// The file's bytes; empty when it cannot be read.
std::string ReadTestFile(const std::filesystem::path& path);
