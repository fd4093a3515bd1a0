#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "model/scenes/accessor_methods.h"

/// The settings of class T by key, for callers that do not know the class. Keys are exact byte strings, and the map
/// lists them in ascending byte order. The class fills its one map when it is first used:
///
///     CAccessorMap<CShadowInfo>& map = CShadowInfo::GetAccessorMap();
///     if (map.IsEmpty()) map.Add<&CShadowInfo::GetLight, &CShadowInfo::SetLight>("Light");
template <typename T>
class CAccessorMap {
 public:
  using Accessors = std::map<std::string, std::unique_ptr<IAccessorMethods<T>>, std::less<>>;

  bool IsEmpty() const { return accessors_.empty(); }
  size_t GetSize() const { return accessors_.size(); }
  const Accessors& GetAccessors() const { return accessors_; }

  /// Registers a getter and a setter, which are member functions of T, or a getter alone for a read-only setting.
  /// The setting's type is what the getter returns.
  template <auto getter, auto setter = nullptr>
  void Add(std::string_view key) {
    using Value = std::remove_cvref_t<std::invoke_result_t<decltype(getter), const T&>>;
    typename CAccessorMethods<T, Value>::Getter get = [](const T& object) -> Value {
      return std::invoke(getter, object);
    };
    typename CAccessorMethods<T, Value>::Setter set = nullptr;
    if constexpr (!std::is_null_pointer_v<decltype(setter)>) {
      set = [](T& object, const Value& value) { std::invoke(setter, object, value); };
    }
    accessors_[std::string(key)] = std::make_unique<CAccessorMethods<T, Value>>(get, set);
  }

  /// Empty for an unknown key.
  CTypedValue GetValue(const T& object, std::string_view key) const {
    const auto found = accessors_.find(key);
    return found == accessors_.end() ? CTypedValue() : found->second->GetValue(object);
  }

  /// False for an unknown key, and whenever the accessor refuses.
  bool SetValue(T& object, std::string_view key, const CTypedValue& value) const {
    const auto found = accessors_.find(key);
    return found != accessors_.end() && found->second->SetValue(object, value);
  }

 private:
  Accessors accessors_;
};
