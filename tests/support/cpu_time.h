#pragma once

#include <ctime>
#include <utility>

/// The processor time that the work takes, in seconds. Unlike the time on the clock, it hardly grows when other
/// programs share the machine, so a test of how cost grows can compare two runs.
template <typename Work>
double CpuSecondsOf(Work&& work) {
  const std::clock_t start = std::clock();
  std::forward<Work>(work)();
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}
