#include <cstdint>
#include <memory>

#include "quillo/os/file_system.h"
#include "quillo/os/path.h"
#include "quillo/utils/scoped_value.h"

namespace quillo::utils {

bool WriteByExtensionThenReplace(const quillo_ustring& target,
                                 const std::function<bool(const quillo_ustring& draft)>& write) {
  if (target.IsEmpty()) return false;
  const quillo_ustring draft = CreateUniqueTempFile(u"draft", GetFileExtension(target));
  if (draft.IsEmpty()) return false;
  const ScopeExit remove_draft([&draft] { DeleteFile(draft); });
  if (!write(draft)) return false;
  uint32_t size = 0;
  const std::unique_ptr<uint8_t[]> bytes = ReadFileContents(draft, &size);
  return bytes && WriteFile(bytes.get(), size, target);
}

}  // namespace quillo::utils
