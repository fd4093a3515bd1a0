#pragma once

#include <map>
#include <memory>
#include <set>

#include "model/entity/entity.h"
#include "quillo/utils/ustring.h"

class CSchemaAttribute;
class CSchemaType;

/// Which types of a schema are offered and which of their attributes are shown, from the filter file beside the
/// schema document. An empty filter marks every type filtered and hides nothing.
class CSchemaFilter : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CSchemaFilter();
  CSchemaFilter(const CSchemaFilter& other);
  CSchemaFilter& operator=(const CSchemaFilter&) = delete;
  ~CSchemaFilter() override;

  /// Empties both containers first.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override;
  void Swap(CEntity& other) override;

  /// False for an unreadable file, and for a malformed one, which leaves the filter empty.
  bool Load(const quillo_ustring& path);
  /// A new filter, which the caller owns; null when Load() fails.
  static CSchemaFilter* LoadFilterFile(const quillo_ustring& path);
  /// Fills the filter from the text of a filter file.
  bool Parse(const std::string& text);

  /// Whether the type is left out: false for null, and for a type listed by its local or its qualified name.
  bool IsTypeFiltered(const CSchemaType* type) const;
  /// With an owner that lists names, all but those are hidden; otherwise the globally hidden ones.
  bool IsAttributeHidden(const CSchemaType* owner, const CSchemaAttribute& attribute) const;

  bool IsEmpty() const { return entries_.empty() && global_names_.empty(); }
  const std::map<quillo_ustring, std::set<quillo_ustring>>& GetEntries() const { return entries_; }
  const std::set<quillo_ustring>& GetGlobalNames() const { return global_names_; }

 protected:
  using CEntity::Load;

 private:
  const std::set<quillo_ustring>* FindEntry(const CSchemaType& type) const;

  std::map<quillo_ustring, std::set<quillo_ustring>> entries_;
  std::set<quillo_ustring> global_names_;
};
