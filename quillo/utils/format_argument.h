#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

namespace quillo::utils {

/// One value for a format template. It only views a text, so it must not outlive the call that it is made for.
class FormatArgument {
 public:
  using Value = std::variant<int64_t, double, std::u16string_view, std::string_view>;

  template <typename Integer>
  requires std::integral<Integer> || std::is_enum_v<Integer> FormatArgument(Integer value)
      : value_(static_cast<int64_t>(value)) {}
  FormatArgument(double value) : value_(value) {}
  FormatArgument(const void* address) : FormatArgument(reinterpret_cast<uintptr_t>(address)) {}
  FormatArgument(const char16_t* text) : value_(std::u16string_view(text ? text : u"(null)")) {}
  FormatArgument(const char* bytes) : value_(std::string_view(bytes ? bytes : "(null)")) {}

  template <std::convertible_to<std::u16string_view> Text>
  requires std::is_class_v<Text> FormatArgument(const Text& text) : value_(std::u16string_view(text)) {}

  template <std::convertible_to<std::string_view> Bytes>
  requires std::is_class_v<Bytes> FormatArgument(const Bytes& bytes) : value_(std::string_view(bytes)) {}

  const Value& GetValue() const { return value_; }

 private:
  Value value_;
};

using FormatArguments = std::span<const FormatArgument>;

}  // namespace quillo::utils
