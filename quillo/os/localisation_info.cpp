#include "quillo/os/localisation_info.h"

#include <utility>

#include "quillo/os/resources.h"
#include "quillo/os/user_locale.h"

namespace quillo::utils {
namespace {

constexpr char kDefaultLanguage[] = "en-US";

/// A plain pointer, since DestroyGlobal() may run after the destructors of other globals.
CLocalisationInfo* global_info = nullptr;

quillo_ustring FindInLanguage(const quillo_ustring& name, const quillo_ustring& language) {
  return FindResourceFile(name, "Resources/" + language + "/");
}

}  // namespace

quillo_ustring GetBaseLanguage(const quillo_ustring& language) {
  return language == u"en-US" || language == u"en-GB" ? "en" : language;
}

CLocalisationInfo::CLocalisationInfo() : effective_language_(GetUserLanguage()) {
  if (FindInLanguage("i18n.dat", effective_language_).IsEmpty()) effective_language_ = kDefaultLanguage;
}

CLocalisationInfo& CLocalisationInfo::Get() {
  if (!global_info) global_info = new CLocalisationInfo;
  return *global_info;
}

void CLocalisationInfo::DestroyGlobal() { delete std::exchange(global_info, nullptr); }

quillo_ustring CLocalisationInfo::GetUserLanguage() {
  const quillo_ustring language = GetUserLanguageCode();
  if (language.IsEmpty()) return kDefaultLanguage;
  const quillo_ustring country = GetUserCountryCode();
  return country.IsEmpty() ? language : language + "-" + country;
}

quillo_ustring CLocalisationInfo::FindLocalizedFile(const quillo_ustring& name) const {
  const quillo_ustring path = FindInLanguage(name, GetLanguage());
  return path.IsEmpty() ? FindInLanguage(name, kDefaultLanguage) : path;
}

quillo_ustring CLocalisationInfo::GetResourceLibraryPath(const quillo_ustring& base_name) {
  return Get().FindLocalizedFile(base_name + "Rc.dll");
}

}  // namespace quillo::utils
