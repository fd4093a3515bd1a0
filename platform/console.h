#pragma once

#include <string_view>

namespace platform {

/// Writes to standard output if that is a terminal. A pipe or a file there carries the host's data, and gets nothing.
void WriteToConsole(std::string_view text);

}  // namespace platform
