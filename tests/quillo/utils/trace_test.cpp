/*
 * Checks what the run log and the error log keep from earlier content, and how long messages and
 * failed openings are handled.
 */
#include "quillo/utils/trace.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_folder.h"

namespace quillo::utils {
namespace {

TEST(Trace, TheRunLogStartsAfreshAndTheErrorLogGrows) {
  WriteTestFile("./run.log", "old ");
  WriteTestFile("./error.log", "old ");
  SetTraceQuiet();
  OpenTraceLogs("run.log", "error.log");
  // One message is cut to 2047 characters.
  TraceMessage("%s", std::string(3000, 'x').c_str());
  TraceError("%s", "100%d");
  // Opening anew drops the earlier logs even when the new paths fail, so the next error reaches no
  // file.
  OpenTraceLogs("missing/run.log", "missing/error.log");
  TraceError("lost");
  ClearTraceQuiet();
  EXPECT_EQ(ReadTestFile("run.log"), std::string(2047, 'x'));
  EXPECT_EQ(ReadTestFile("error.log"), "old 100%d");
}

}  // namespace
}  // namespace quillo::utils
