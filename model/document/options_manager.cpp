#include "model/document/options_manager.h"

#include "model/document/brixelon_model.h"
#include "model/scenes/named_options.h"
#include "model/scenes/options_provider.h"
#include "model/scenes/page_options.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/slideshow_options.h"
#include "model/scenes/units_options.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/utils/notification_center.h"
#include "quillo/utils/typed_value.h"

namespace {

constexpr int32_t kFormat = 2;
/// Up to this format, a file may hold the display of the drawing axes among the options.
constexpr int32_t kLastFormatWithAxisOptions = 1;
constexpr char16_t kAxisOptions[] = u"AxisOptions";
constexpr char16_t kDisplayAxes[] = u"DisplayAxes";

/// Old files kept the display of the drawing axes as an option; it belongs to the rendering options now. A value that
/// is not on or off, as the providers take a flag, is dropped, and the display stays as it was.
void ApplyLegacyAxisOption(const CTypedValue& value) {
  CBrixelonModel* model = GetCurrentModel();
  CRenderingOptions* options = model ? model->GetRenderingOptions() : nullptr;
  bool display = false;
  if (!options || !COptionsProvider::ToFlag(value, display)) return;
  const utils::CNotificationBlocker blocked;
  options->SetDisplayTavikAxes(display);
}

}  // namespace

COptionsManager::COptionsManager() = default;

COptionsManager::COptionsManager(const COptionsManager& other) : CObject(other) {
  for (const auto& provider : other.providers_) {
    if (std::unique_ptr<COptionsProvider> clone = provider->Clone()) providers_.push_back(std::move(clone));
  }
}

COptionsManager::~COptionsManager() = default;

void COptionsManager::AddProvider(std::unique_ptr<COptionsProvider> provider) {
  if (provider) providers_.push_back(std::move(provider));
}

COptionsProvider* COptionsManager::GetProviderAt(int index) const {
  return index >= 0 && index < GetProviderCount() ? providers_[index].get() : nullptr;
}

COptionsProvider* COptionsManager::FindProvider(const quillo_ustring& name) const {
  for (const auto& provider : providers_) {
    if (provider->GetName() == name) return provider.get();
  }
  return nullptr;
}

bool COptionsManager::SetValue(const quillo_ustring& provider_name, const quillo_ustring& key,
                               const CTypedValue& value) {
  COptionsProvider* provider = FindProvider(provider_name);
  return provider && provider->SetValue(key, value);
}

void COptionsManager::RegisterAllAsCurrent() {
  for (const auto& provider : providers_) provider->RegisterAsCurrent();
}

void COptionsManager::ResetAllToDefaults() {
  for (const auto& provider : providers_) provider->ResetToDefaults();
}

void COptionsManager::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    Store(archive);
  } else {
    Load(archive);
  }
}

void COptionsManager::Store(CArchive& archive) const {
  archive << kFormat << static_cast<int32_t>(providers_.size());
  for (const auto& provider : providers_) {
    archive << provider->GetName();
    for (int index = 0; index < provider->GetKeyCount(); ++index) {
      const quillo_ustring key = provider->GetKeyName(index);
      // An empty key would read as the end of the provider.
      if (key.IsEmpty() || !provider->IsKeyReadable(key)) continue;
      archive << key;
      mfc::WriteTypedValue(archive, provider->GetValue(key));
    }
    archive << quillo_ustring();
  }
}

void COptionsManager::Load(CArchive& archive) {
  const int32_t format = archive.ReadInt();
  const int32_t count = archive.ReadInt();
  for (int32_t index = 0; index < count; ++index) {
    const quillo_ustring name = archive.ReadString();
    COptionsProvider* provider = FindProvider(name);
    for (quillo_ustring key = archive.ReadString(); !key.IsEmpty(); key = archive.ReadString()) {
      CTypedValue value;
      mfc::ReadTypedValue(archive, value);
      if (provider) {
        provider->SetValue(key, value);
      } else if (format <= kLastFormatWithAxisOptions && name.CompareNoCase(kAxisOptions) == 0 &&
                 key.CompareNoCase(kDisplayAxes) == 0) {
        ApplyLegacyAxisOption(value);
      }
    }
  }
}

namespace {

/// Set once the prototype is built, so that it is not built again after DestroyGlobal().
bool prototype_built = false;

}  // namespace

std::unique_ptr<COptionsManager>& COptionsManager::Prototype() {
  // The holder is never destroyed, since DestroyGlobal() runs when the library is unloaded, which at the end of the
  // process comes after the destructors of the globals that were made on first use. It lies in the library's own
  // storage, so that unloading the library leaves nothing of it behind.
  union Holder {
    Holder() : prototype() {}
    ~Holder() {}
    std::unique_ptr<COptionsManager> prototype;
  };
  static Holder holder;
  std::unique_ptr<COptionsManager>& prototype = holder.prototype;
  // Built on first use rather than by the providers' own start-up code, so that the order of their files does not
  // decide the order of the providers, which model files keep.
  if (!prototype_built) {
    prototype_built = true;
    prototype = std::make_unique<COptionsManager>();
    prototype->AddProvider(std::make_unique<CPageOptions>());
    prototype->AddProvider(std::make_unique<CUnitsOptions>());
    prototype->AddProvider(std::make_unique<CNamedOptions>());
    prototype->AddProvider(std::make_unique<CSlideshowOptions>());
  }
  return prototype;
}

COptionsManager* COptionsManager::GetGlobal() { return Prototype().get(); }

void COptionsManager::RegisterGlobalProvider(std::unique_ptr<COptionsProvider> provider) {
  if (!provider) return;
  std::unique_ptr<COptionsManager>& prototype = Prototype();
  if (!prototype) prototype = std::make_unique<COptionsManager>();
  prototype->AddProvider(std::move(provider));
}

void COptionsManager::ResetGlobalToDefaults() {
  if (COptionsManager* prototype = GetGlobal()) prototype->ResetAllToDefaults();
}

bool COptionsManager::CopyToGlobal(const COptionsProvider& provider) {
  COptionsManager* prototype = GetGlobal();
  COptionsProvider* target = prototype ? prototype->FindProvider(provider.GetName()) : nullptr;
  if (!target) return false;
  for (int index = 0; index < provider.GetKeyCount(); ++index) {
    const quillo_ustring key = provider.GetKeyName(index);
    target->SetValue(key, provider.GetValue(key));
  }
  return true;
}

void COptionsManager::DestroyGlobal() { Prototype().reset(); }

std::unique_ptr<COptionsManager> COptionsManager::CreateForModel() {
  const COptionsManager* prototype = GetGlobal();
  return prototype ? std::make_unique<COptionsManager>(*prototype) : std::make_unique<COptionsManager>();
}

void COptionsManager::Activate(CBrixelonModel& model) {
  SetCurrentModel(&model);
  if (COptionsManager* options = model.GetOptionsManager()) options->RegisterAllAsCurrent();
}
