#pragma once

#include <cstdint>
#include <memory>

#include "model/base_types.h"
#include "quillo/utils/typed_value.h"
#include "quillo/utils/ustring.h"

class COptionsProvider;

/// Posted with an OptionProviderChange after a provider has stored a value.
inline constexpr char kOptionProviderChangedNotification[] = "Option Provider Changed";

struct OptionProviderChange {
  COptionsProvider* provider;
  const quillo_ustring* key;
};

/// A named set of options, each under an exact, case-sensitive key and exchanged as a typed value. A model's options
/// manager holds one provider of each kind, copied from the process-wide prototypes.
class COptionsProvider {
 public:
  virtual ~COptionsProvider() = default;

  virtual quillo_ustring GetName() const = 0;
  virtual int32_t GetKeyCount() const = 0;
  /// Empty outside the range.
  virtual quillo_ustring GetKeyName(int32_t index) const = 0;
  /// False, with nothing changed, for an unknown key or a value that does not convert.
  virtual bool SetValue(const quillo_ustring& key, const CTypedValue& value) = 0;
  /// Empty for an unknown key.
  virtual CTypedValue GetValue(const quillo_ustring& key) const = 0;
  /// Whether the key is stored in the model file.
  virtual bool IsKeyReadable(const quillo_ustring& key) const = 0;
  virtual bool IsKeyWritable(const quillo_ustring& key) const = 0;
  virtual void ResetToDefaults() = 0;
  virtual std::unique_ptr<COptionsProvider> Clone() const = 0;
  /// Makes this the instance that the class-wide accessors of its kind use, for the kinds that have them.
  virtual void RegisterAsCurrent() = 0;

  /// The value as an option that is on or off: numbers and booleans convert; a text does not, whatever it says.
  static bool ToFlag(const CTypedValue& value, bool& flag);

 protected:
  COptionsProvider() = default;
  COptionsProvider(const COptionsProvider&) = default;
  COptionsProvider& operator=(const COptionsProvider&) = default;

  void PostChanged(const quillo_ustring& key);
};
