#include "quillo/os/shell.h"

#include <algorithm>

#include "platform/process.h"

namespace quillo::utils {
namespace {

std::vector<std::string> SplitParameters(std::string_view text) {
  std::vector<std::string> words;
  bool in_word = false;
  bool quoted = false;
  for (; !text.empty(); text.remove_prefix(1)) {
    const bool was_in_word = std::exchange(in_word, quoted || (text.front() != ' ' && text.front() != '\t'));
    if (!in_word) continue;
    if (!was_in_word) words.emplace_back();
    if (text.front() == '"') {
      quoted = !quoted;
    } else {
      if (text.starts_with("\\\"")) text.remove_prefix(1);
      words.back() += text.front();
    }
  }
  return words;
}

}  // namespace

bool RunElevated(const quillo_ustring& program, const quillo_ustring& parameters) {
  constexpr std::chrono::milliseconds kPatience(60'000);
  return !program.IsEmpty() && platform::RunElevated(program.ToUTF8(), SplitParameters(parameters.ToUTF8()), kPatience);
}

bool ShellOpen(const quillo_ustring& path) { return !path.IsEmpty() && platform::OpenDocument(path.ToUTF8()); }

bool ShellOpenAll(std::span<const quillo_ustring> paths) {
  return !paths.empty() && std::all_of(paths.begin(), paths.end(), ShellOpen);
}

bool OpenWithProgram(const quillo_ustring& document, const quillo_ustring& program) {
  return platform::OpenDocumentWith(document.ToUTF8(), program.ToUTF8());
}

}  // namespace quillo::utils
