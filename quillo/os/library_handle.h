#pragma once

#include <cstdint>

#include "platform/library.h"
#include "quillo/utils/ref_counted.h"
#include "quillo/utils/ustring.h"

namespace quillo::utils {

/// Completes an IRefCountObject with its count, which starts at 0.
template <typename Base>
class RefCountObjectImpl final : public Base {
 public:
  using Base::Base;

  int32_t AddRef() override { return ++count_; }
  int32_t Release() override {
    if (count_ == 0) return 0;
    const int32_t left = --count_;
    if (left == 0) delete this;
    return left;
  }

 private:
  int32_t count_ = 0;
};

namespace OSUtils {

/// Keeps a dynamic library loaded.
class LibraryHandle : public IRefCountObject {
 public:
  /// Null for an unknown name, and for one of 260 bytes or more.
  virtual void* GetProcAddress(const quillo_ustring& name) = 0;
};

class WinLibraryHandle : public LibraryHandle {
 public:
  /// Takes over the module, which may be null.
  explicit WinLibraryHandle(platform::Module* library) : module_(library) {}
  WinLibraryHandle(const WinLibraryHandle&) = delete;
  WinLibraryHandle& operator=(const WinLibraryHandle&) = delete;
  ~WinLibraryHandle() override { platform::FreeModule(module_); }

  void* GetProcAddress(const quillo_ustring& name) override;

 private:
  platform::Module* module_;
};

/// A new handle has the count 0: put it into a RefPtr.
LibraryHandle* MakeLibraryHandle(platform::Module* library);
/// A new handle, or null on failure.
LibraryHandle* LoadLibrary(const quillo_ustring& path);

}  // namespace OSUtils
}  // namespace quillo::utils
