#pragma once

#include <memory>
#include <vector>

#include "model/base_types.h"

class COptionsProvider;

/// A model's option providers, in the order in which its file lists them. One process-wide manager is the prototype of
/// every new model's.
class COptionsManager : public CObject {
 public:
  COptionsManager();
  /// Clones the providers.
  COptionsManager(const COptionsManager& other);
  COptionsManager& operator=(const COptionsManager&) = delete;
  ~COptionsManager() override;

  /// Loading drops the providers and keys that are not known.
  void Serialize(CArchive& archive) override;

  /// Appends the provider; null is ignored.
  void AddProvider(std::unique_ptr<COptionsProvider> provider);
  int GetProviderCount() const { return static_cast<int>(providers_.size()); }
  /// These give null when there is none.
  COptionsProvider* GetProviderAt(int index) const;
  COptionsProvider* FindProvider(const quillo_ustring& name) const;
  /// False when there is no such provider, or it refuses.
  bool SetValue(const quillo_ustring& provider_name, const quillo_ustring& key, const CTypedValue& value);
  void RegisterAllAsCurrent();
  void ResetAllToDefaults();

  /// The prototype, made on first use with the page, units, named and slideshow options; null after DestroyGlobal().
  static COptionsManager* GetGlobal();
  static void RegisterGlobalProvider(std::unique_ptr<COptionsProvider> provider);
  static void ResetGlobalToDefaults();
  /// Copies the values to the prototype's provider of the same name; false when there is none.
  static bool CopyToGlobal(const COptionsProvider& provider);
  static void DestroyGlobal();
  /// A copy of the prototype, or else an empty manager.
  static std::unique_ptr<COptionsManager> CreateForModel();
  /// Makes the model current, and its providers the current ones of their kinds.
  static void Activate(CBrixelonModel& model);

 private:
  static std::unique_ptr<COptionsManager>& Prototype();
  void Load(CArchive& archive);
  void Store(CArchive& archive) const;

  std::vector<std::unique_ptr<COptionsProvider>> providers_;
};
