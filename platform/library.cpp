#include "platform/library.h"

#include <dlfcn.h>

namespace platform {

Module* LoadModule(const std::string& path) {
  // The loader would take the empty path for the host program.
  return path.empty() ? nullptr : static_cast<Module*>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void FreeModule(Module* library) {
  if (library) dlclose(library);
}

void* FindSymbol(Module* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

}  // namespace platform
