#pragma once

#include <string>

namespace platform {

/// A loaded dynamic library.
struct Module;

/// Null on failure. A bare name is looked for where the system keeps libraries, never in the current folder.
Module* LoadModule(const std::string& path);
void FreeModule(Module* library);
/// Null when the library has no such symbol.
void* FindSymbol(Module* library, const char* name);

}  // namespace platform
