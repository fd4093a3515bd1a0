#include "quillo/os/library_handle.h"

#include "quillo/os/path.h"

namespace quillo::utils::OSUtils {

void* WinLibraryHandle::GetProcAddress(const quillo_ustring& name) {
  char symbol[260];
  return CopyToByteBuffer(name, symbol, sizeof symbol) < 0 ? nullptr : platform::FindSymbol(module_, symbol);
}

LibraryHandle* MakeLibraryHandle(platform::Module* library) {
  return new RefCountObjectImpl<WinLibraryHandle>(library);
}

LibraryHandle* LoadLibrary(const quillo_ustring& path) {
  platform::Module* library = platform::LoadModule(CanonicalizePathOnDisk(path).ToUTF8());
  return library ? MakeLibraryHandle(library) : nullptr;
}

}  // namespace quillo::utils::OSUtils
