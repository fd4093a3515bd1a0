#include "quillo/utils/trace.h"

#include <cstdio>

#include "platform/c_locale.h"
#include "platform/console.h"

namespace quillo::utils {
namespace {

constexpr size_t kMessageCapacity = 2048;

bool quiet = false;
// Left open at exit, so that destructors of globals can still trace; every message is flushed.
std::FILE* run_log = nullptr;
std::FILE* error_log = nullptr;

[[gnu::format(printf, 2, 0)]] int Trace(std::FILE* log, const char* format, va_list arguments) {
  char message[kMessageCapacity] = "";
  {
    const platform::ScopedCLocale c_locale;
    std::vsnprintf(message, sizeof message, format, arguments);
  }
  if (!quiet) platform::WriteToConsole(message);
  if (!log) return 0;
  std::fputs(message, log);
  return std::fflush(log);
}

bool Reopen(std::FILE*& log, const char* path, const char* mode) {
  if (log) std::fclose(log);
  log = std::fopen(path, mode);
  return log != nullptr;
}

}  // namespace

int TraceMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result = TraceMessageV(format, arguments);
  va_end(arguments);
  return result;
}

int TraceMessageV(const char* format, va_list arguments) { return Trace(run_log, format, arguments); }

int TraceError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result = TraceErrorV(format, arguments);
  va_end(arguments);
  return result;
}

int TraceErrorV(const char* format, va_list arguments) { return Trace(error_log, format, arguments); }

void SetTraceQuiet() { quiet = true; }

void ClearTraceQuiet() { quiet = false; }

void OpenTraceLogs(const char* run_log_path, const char* error_log_path) {
  // "e" keeps the logs from the programs that the library starts.
  if (run_log_path) Reopen(run_log, run_log_path, "we");
  if (error_log_path && !Reopen(error_log, error_log_path, "ae")) Reopen(error_log, error_log_path, "we");
}

}  // namespace quillo::utils
