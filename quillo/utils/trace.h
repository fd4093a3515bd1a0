#pragma once

#include <cstdarg>

/// Diagnostic messages, cut to 2,047 bytes. They go to the console unless quiet, and to their log if it is open.
/// Each gives the result of flushing that log, or 0 without one.
namespace quillo::utils {

/// These two write to the per-run log.
[[gnu::format(printf, 1, 2)]] int TraceMessage(const char* format, ...);
[[gnu::format(printf, 1, 0)]] int TraceMessageV(const char* format, va_list arguments);
/// These two write to the error log.
[[gnu::format(printf, 1, 2)]] int TraceError(const char* format, ...);
[[gnu::format(printf, 1, 0)]] int TraceErrorV(const char* format, va_list arguments);

void SetTraceQuiet();
void ClearTraceQuiet();

/// Starts the per-run log afresh and appends to the error log. A null path leaves its log as it is, and one that
/// cannot be opened leaves it closed.
void OpenTraceLogs(const char* run_log_path, const char* error_log_path);

}  // namespace quillo::utils
