#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "quillo/utils/ref_ptr.h"
#include "quillo/utils/ustring.h"

namespace quillo::utils {

/// An object that deletes itself when its count goes from 1 to 0. Both operations return the new count.
class IRefCountObject {
 public:
  virtual ~IRefCountObject() = default;
  virtual int32_t AddRef() = 0;
  /// At a count of 0 this deletes nothing.
  virtual int32_t Release() = 0;
};

/// The base of shared payloads. A new one holds its creator's reference. Counting is not thread-safe.
class CRefCountBase {
 public:
  CRefCountBase(const CRefCountBase&) = delete;
  CRefCountBase& operator=(const CRefCountBase&) = delete;
  virtual ~CRefCountBase() = default;

  void AddRef() { ++count_; }
  /// Deletes the payload when no reference is left.
  void Release();
  int32_t GetRefCount() const { return count_; }

 protected:
  CRefCountBase() = default;

 private:
  int32_t count_ = 1;
};

template <typename Payload>
using CRefCountPtr = RefPtr<Payload>;

class CRefCountedString : public CRefCountBase {
 public:
  explicit CRefCountedString(quillo_ustring text) : text_(std::move(text)) {}

  const quillo_ustring& GetText() const { return text_; }

 private:
  quillo_ustring text_;
};

template <typename Element>
class CRefCountedArrayData : public CRefCountBase {
 public:
  explicit CRefCountedArrayData(size_t length = 0) : elements_(length) {}
  explicit CRefCountedArrayData(std::vector<Element> elements) : elements_(std::move(elements)) {}

  const std::vector<Element>& GetElements() const { return elements_; }

  /// Gives the holder a payload of its own (an empty one if it has none, a copy if it shares one), and returns
  /// the elements for writing.
  static std::vector<Element>& MakeUnique(CRefCountPtr<CRefCountedArrayData>& holder) {
    if (!holder || holder->GetRefCount() > 1) {
      auto* own = holder ? new CRefCountedArrayData(holder->elements_) : new CRefCountedArrayData;
      holder = CRefCountPtr<CRefCountedArrayData>::Adopt(own);
    }
    return holder->elements_;
  }

  /// 0 for a holder of nothing.
  static size_t GetCount(const CRefCountPtr<CRefCountedArrayData>& holder) {
    return holder ? holder->elements_.size() : 0;
  }

 private:
  std::vector<Element> elements_;
};

}  // namespace quillo::utils
