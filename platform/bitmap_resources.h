#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>

namespace platform {

/// The data built into a program, such as its toolbar images, by type and name. A numbered resource is named "#12".
class ResourceModule {
 public:
  /// The bytes are not copied, and must outlive the module.
  void Add(std::u16string type, std::u16string name, std::span<const uint8_t> bytes) {
    resources_[{std::move(type), std::move(name)}] = bytes;
  }

  /// Empty when there is no such resource.
  std::span<const uint8_t> Find(const std::u16string& type, const std::u16string& name) const {
    const auto found = resources_.find({type, name});
    return found == resources_.end() ? std::span<const uint8_t>() : found->second;
  }

 private:
  std::map<std::pair<std::u16string, std::u16string>, std::span<const uint8_t>> resources_;
};

}  // namespace platform
