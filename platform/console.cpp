#include "platform/console.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

void WriteToConsole(std::string_view text) {
  if (!isatty(STDOUT_FILENO)) return;
  while (!text.empty()) {
    const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace platform
