#pragma once

#include "quillo/utils/ustring.h"

namespace quillo::utils {

/// "en" for "en-US" and "en-GB"; any other language is its own base.
quillo_ustring GetBaseLanguage(const quillo_ustring& language);

/// The language in which the product speaks: the user's if its translation file is installed, else US English.
class CLocalisationInfo {
 public:
  /// The process-wide record, which settles the language on first use.
  static CLocalisationInfo& Get();
  static void DestroyGlobal();

  /// Such as "pt-BR" or "de"; the default language for a user whose language is not known.
  static quillo_ustring GetUserLanguage();
  /// A language that is not empty takes the place of the settled one.
  void SetLanguageOverride(const quillo_ustring& language) { language_override_ = language; }
  quillo_ustring GetLanguage() const { return language_override_.IsEmpty() ? effective_language_ : language_override_; }
  quillo_ustring GetResourceLanguage() const { return GetBaseLanguage(GetLanguage()); }

  /// The resource file of this language, else that of the default language, else the empty text.
  quillo_ustring FindLocalizedFile(const quillo_ustring& name) const;
  /// The localised file named base + "Rc.dll".
  static quillo_ustring GetResourceLibraryPath(const quillo_ustring& base_name);

 private:
  CLocalisationInfo();

  quillo_ustring language_override_;
  quillo_ustring effective_language_;
};

}  // namespace quillo::utils
