#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "brixelon/string_handle.h"
#include "brixelon/texture.h"
#include "tests/bxapi/inside/library_scopes.h"
#include "tests/support/test_folder.h"

namespace {

using TextureState = HostStateTest;

// The five texture exports that a host may serialise each open one library scope for their work, and a host that
// throws on entering makes the call fail with 11 instead of unwinding through the caller.
TEST_F(TextureState, TheGuardedExportsOpenOneScopeEachAndAHostThatThrowsGives11) {
  const std::vector<uint8_t> pixels(size_t{2} * 2 * 4, 200);
  BXTextureHandle texture = nullptr;
  ASSERT_EQ(BXTextureCreateFromImageData(&texture, 2, 2, 32, pixels.data()), BX_RESULT_SUCCESS);
  const std::string file = (TestFolder() / "state.png").string();
  ASSERT_EQ(BXTextureWriteToFile(texture, file.c_str()), BX_RESULT_SUCCESS);
  BXStringHandle name = nullptr;
  ASSERT_EQ(BXStringCreate(&name), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXTextureGetFileName(texture, &name), BX_RESULT_SUCCESS);
  BXTextureHandle loaded = nullptr;
  ASSERT_EQ(BXTextureCreateFromFile(&loaded, file.c_str(), 1, 1), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXTextureRelease(&loaded), BX_RESULT_SUCCESS);
  EXPECT_EQ(scopes_.entered, 5);
  EXPECT_EQ(scopes_.left, 5);

  scopes_.refuse = true;
  BXTextureHandle refused = nullptr;
  EXPECT_EQ(BXTextureCreateFromImageData(&refused, 2, 2, 32, pixels.data()), BX_RESULT_EXCEPTION);
  EXPECT_EQ(BXTextureCreateFromFile(&refused, file.c_str(), 1, 1), BX_RESULT_EXCEPTION);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(BXTextureWriteToFile(texture, file.c_str()), BX_RESULT_EXCEPTION);
  EXPECT_EQ(BXTextureGetFileName(texture, &name), BX_RESULT_EXCEPTION);
  EXPECT_EQ(BXTextureRelease(&texture), BX_RESULT_EXCEPTION);
  EXPECT_NE(texture, nullptr);
  EXPECT_EQ(scopes_.left, 5);

  scopes_.refuse = false;
  EXPECT_EQ(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXStringRelease(&name), BX_RESULT_SUCCESS);
}

}  // namespace
