#pragma once

#include <map>
#include <string>

#include "model/scenes/options_provider.h"

/// Values that callers store under keys of their own, of any kind. Keys are listed in byte order of their UTF-8 form.
class CNamedOptions : public COptionsProvider {
 public:
  CNamedOptions() = default;
  CNamedOptions(const CNamedOptions&) = default;
  CNamedOptions& operator=(const CNamedOptions&) = delete;

  quillo_ustring GetName() const override { return u"NamedOptions"; }
  int32_t GetKeyCount() const override { return static_cast<int32_t>(values_.size()); }
  quillo_ustring GetKeyName(int32_t index) const override;
  /// Stores any value, and removes the key for an empty one; announces nothing. False for the empty key, which the
  /// model file cannot hold.
  bool SetValue(const quillo_ustring& key, const CTypedValue& value) override;
  CTypedValue GetValue(const quillo_ustring& key) const override;
  bool IsKeyReadable(const quillo_ustring& /*key*/) const override { return true; }
  /// False, though writes are taken.
  bool IsKeyWritable(const quillo_ustring& /*key*/) const override { return false; }
  void ResetToDefaults() override {}
  std::unique_ptr<COptionsProvider> Clone() const override { return std::make_unique<CNamedOptions>(*this); }
  void RegisterAsCurrent() override {}

 private:
  std::map<std::string, CTypedValue> values_;
};

/// What the model does when it is asked for its named options and has no options manager: nothing.
inline void NoOptionsManagerHook() {}
