#pragma once

#include <cstdint>
#include <memory>

#include "model/entity/entity.h"
#include "model/scenes/style.h"
#include "quillo/utils/guid.h"

class CBxmStyle;

/// Posted with a StyleNotification.
inline constexpr char kStyleNotification[] = "Style Notification";

enum class StyleEvent : int32_t {
  kAdded = 0,
  kRemoved = 1,
  /// The name, the description or the contents; also for the active style whenever it follows a change.
  kChanged = 2,
  kSelected = 3,
  kSwapped = 4,
  kUseCountChanged = 6,
  /// Every style is about to be erased; the style is null.
  kAllErased = 7,
};

struct StyleNotification {
  int32_t code;
  CBxmStyle* style;
};

/// One style of a model, with an identity, the file it came from and a use count. The model's style manager owns
/// it and is its parent; scenes refer to it.
class CBxmStyle : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// The default items and a new GUID, recorded as a change.
  CBxmStyle();
  /// The GUID, path, use count and contents.
  CBxmStyle(const CBxmStyle& other);
  CBxmStyle& operator=(const CBxmStyle&) = delete;

  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CBxmStyle>(*this); }
  /// Exchanges the GUID, path, use count and contents, and announces kSwapped.
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kStyle; }

  void CopyFrom(const CBxmStyle& other);
  /// Default items, no path, no uses and a new GUID.
  void Reset();

  const utils::Guid& GetGuid() const { return guid_; }
  void SetGuid(const utils::Guid& guid);
  void RegenerateGuid();
  const quillo_ustring& GetPath() const { return path_; }
  /// A path that differs in letter case alone changes nothing.
  void SetPath(const quillo_ustring& path);

  quillo_ustring GetName() const { return style_.GetName(); }
  quillo_ustring GetDescription() const { return style_.GetDescription(); }
  /// Both announce kChanged.
  void SetName(const quillo_ustring& name);
  void SetDescription(const quillo_ustring& description);
  /// Takes the source's name, description and items, keeping thumbnail, GUID, path and uses. Announces kChanged.
  void CopyContentsFrom(const CBxmStyle& source);
  /// The name without "[" and "]", with ".style" unless it ends so already.
  quillo_ustring GetFileName() const;
  /// A name beginning with "*".
  bool IsTemporaryName() const;
  bool Equals(const CBxmStyle& other) const { return style_.Equals(other.style_); }
  bool IsFastModeling() const { return style_.IsFastModeling(); }

  quillo::Style& GetStyle() { return style_; }
  const quillo::Style& GetStyle() const { return style_; }

  int32_t GetUseCount() const { return use_count_; }
  /// Both record the change; with `notify` they announce kUseCountChanged.
  void AddUse(bool notify);
  void RemoveUse(bool notify);

  /// Posts kStyleNotification when the style belongs to a style manager and the notifications are not suppressed.
  static void NotifyStyle(CBxmStyle* style, StyleEvent code);

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  void LoadContents(CArchive& archive);
  void StoreContents(CArchive& archive) const;

  utils::Guid guid_;
  quillo_ustring path_;
  quillo::Style style_;
  int32_t use_count_ = 0;
};

/// The value record of a style item in the model file: 1, the type code, then the value. Strings and objects carry
/// none and read back as an empty value.
void WriteStyleValue(CArchive& archive, const quillo::XmlVariant& value);
quillo::XmlVariant ReadStyleValue(CArchive& archive);
