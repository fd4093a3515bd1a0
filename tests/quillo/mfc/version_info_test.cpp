/*
 * Checks that a version is stored as a braced text chosen by the current save version, and that
 * its three numbers are limited when packed into one integer. TextRecord supplies the expected
 * bytes or the input for Serialize. The save version is shared state, so tests that change it hold
 * a ScopedSaveVersion.
 */
#include "quillo/mfc/version_info.h"

#include <gtest/gtest.h>

#include "tests/support/archive_bytes.h"

namespace quillo::mfc {
namespace {

Bytes TextRecord(const quillo_ustring& text) {
  return StoreToBytes([&](CArchive& archive) { archive << text; });
}

TEST(VersionInfo, TheRecordFollowsTheSaveVersion) {
  const auto store = [](CArchive& archive) { CVersionInfo().Serialize(archive); };
  EXPECT_EQ(StoreToBytes(store), TextRecord("{16.1.2105}"));
  const ScopedSaveVersion older(13000);
  EXPECT_EQ(StoreToBytes(store), TextRecord("{13.0.1}"));
  // Storing under save version 13000 leaves the file version at 16.1.2105.
  EXPECT_EQ(GetFileVersion(), CVersionInfo(16, 1, 2105));
}

TEST(VersionInfo, NumbersAreClampedFieldByField) {
  // Small major numbers pack as major * 1'000'000 + minor * 1'000 + build, so 7.1.12345 has its
  // build cut to 999. The later layout gives 16 * 100'000'000 + 1 * 10'000'000 + 2105. There 41 is
  // the highest major, because 42.9.9999999 would not fit into 32 bits.
  const std::pair<const char*, uint32_t> cases[] = {{"{3.0.1}", 3'000'001},
                                                    {"{7.1.12345}", 7'001'999},
                                                    {"{16.1.2105}", 1'610'002'105},
                                                    {"{41.9.9999999}", 4'199'999'999},
                                                    {"{99.99.99999999}", 4'199'999'999},
                                                    {"{2147483648.0.0}", 4'100'000'000}};
  for (const auto& [text, number] : cases) {
    CVersionInfo version;
    LoadFromBytes(TextRecord(text), [&](CArchive& archive) { version.Serialize(archive); });
    EXPECT_EQ(version.ToNumber(), number) << text;
  }
}

TEST(VersionInfo, AShortRecordKeepsItsNumbersButAShortTextChangesNothing) {
  CVersionInfo version(1, 2, 3);
  EXPECT_EQ(LoadFailure(TextRecord("{8.0}"), [&](CArchive& archive) { version.Serialize(archive); }),
            ArchiveCause::kBadData);
  EXPECT_FALSE(version.FromString("9.9"));
  // The short record had already replaced 1 and 2 by 8 and 0 when it failed; the 3 is left from
  // the constructor.
  EXPECT_EQ(version.ToString(), "8.0.3");
  EXPECT_TRUE(version.FromString("7.10.4"));
  // The numbers are compared as numbers; as text, "10" would sort before "9".
  EXPECT_GT(version, CVersionInfo(7, 9, 5));
}

TEST(VersionInfo, NoGateOpensForAnUnknownSaveVersion) {
  const ScopedSaveVersion unknown(9000);
  // 9000 is larger than 8000, yet the gate stays shut.
  EXPECT_FALSE(IsSaveVersionAtLeast8000());
  SetSaveVersion(8000);
  EXPECT_TRUE(IsSaveVersionAtLeast8000());
  EXPECT_FALSE(IsSaveVersionAtLeast13000());
}

}  // namespace
}  // namespace quillo::mfc
