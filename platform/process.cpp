#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace platform {
namespace {

using namespace std::chrono_literals;

struct Outcome {
  bool started = false;
  bool ended = false;
  int exit_code = 0;
};

/// Children that outlived the wait for them. They are reaped at later starts, since SIGCHLD belongs to the host.
std::vector<pid_t>& RunningChildren() {
  static std::vector<pid_t> children;
  return children;
}

/// Gives 0 on failure. The child gets neither the host's input nor its output, which may carry data.
pid_t Start(std::vector<std::string> command) {
  std::erase_if(RunningChildren(), [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (std::string& word : command) arguments.push_back(word.data());
  arguments.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return 0;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int error = posix_spawnp(&child, arguments.front(), &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? child : 0;
}

Outcome Run(std::vector<std::string> command, std::chrono::milliseconds patience) {
  const pid_t child = Start(std::move(command));
  if (child == 0) return {};
  const auto deadline = std::chrono::steady_clock::now() + patience;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      RunningChildren().push_back(child);
      return {.started = true};
    }
    std::this_thread::sleep_for(5ms);
  }
  return {.started = true, .ended = true, .exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

/// Keeps a path from being taken for an option.
std::string AsOperand(const std::string& path) { return path.starts_with('-') ? "./" + path : path; }

}  // namespace

bool RunElevated(const std::string& program, const std::vector<std::string>& arguments,
                 std::chrono::milliseconds patience) {
  constexpr int kDismissed = 126;
  constexpr int kNotAuthorised = 127;
  const bool must_ask = geteuid() != 0;
  std::vector<std::string> command;
  if (must_ask) command.emplace_back("pkexec");
  command.push_back(AsOperand(program));
  command.insert(command.end(), arguments.begin(), arguments.end());
  const Outcome outcome = Run(std::move(command), patience);
  return outcome.ended && !(must_ask && (outcome.exit_code == kDismissed || outcome.exit_code == kNotAuthorised));
}

bool OpenDocument(const std::string& path) {
  // The opener fails at once, but on some desktops it succeeds only when the viewer is closed.
  const Outcome outcome = Run({"xdg-open", AsOperand(path)}, 2s);
  return outcome.started && outcome.exit_code == 0;
}

bool OpenDocumentWith(const std::string& path, const std::string& program) {
  return Run({program, AsOperand(path)}, 0s).started;
}

bool MoveToTrash(const std::string& path) {
  // The "./" also keeps a name with a colon from being taken for an address.
  const Outcome outcome = Run({"gio", "trash", path.starts_with('/') ? path : "./" + path}, 60s);
  return outcome.ended && outcome.exit_code == 0;
}

}  // namespace platform
