// One fuzz target; BRIXELON_FUZZ_TARGET names its entry. An input that the entry finds unsound ends the run.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "brixelon/library.h"
#include "fuzz/entries.h"
#include "model/entity/undo_log.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  BXInitialize();
  // Millions of inputs would grow the undo log in the temporary folder without end.
  CUndoLog::Global().Disable();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzzing::Target* const target = fuzzing::FindTarget(BRIXELON_FUZZ_TARGET);
  const std::string fault = target->entry({data, size});
  if (!fault.empty()) {
    std::fprintf(stderr, "unsound answer: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
