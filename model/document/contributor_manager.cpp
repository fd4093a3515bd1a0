/*
 * Keeps the list of contributors to a model, or to one of its definitions, in a named attribute
 * dictionary on the entity itself. User ids and nicknames sit in two arrays that match index by
 * index, oldest first, and the manager reads them afresh instead of caching them.
 * CContributorManager also follows a change count, updated at the end of operations and zeroed
 * when a contributor is added, which helps decide whether a last-modified-by text is recorded.
 * CContributorIterator walks the component definitions that have nicknames. While the manager is
 * disabled, its queries give empty results and the dictionaries are left alone.
 */
#include "model/document/contributor_manager.h"

#include <algorithm>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/document/brixelon_model.h"
#include "model/entity/attribute_named.h"
#include "quillo/utils/notification_center.h"
#include "quillo/utils/typed_value.h"

namespace {

constexpr int32_t kContributorsVersion = 1000;
/// The last major version whose files may hold a stale last-modified-by text.
constexpr int32_t kLastVersionWithStaleModifier = 6;

using Values = std::vector<CTypedValue>;

bool IsText(const CTypedValue& value) { return value.GetType() == utils::ValueType::kString; }

CAttributeNamed* FindContributors(const CEntity* entity) {
  return static_cast<CAttributeNamed*>(
      CEntity::FindAttribute(entity, EntityType::kAttributeNamed, kContributorsDictionary));
}

// Meant for writing: an entity without the dictionary gets one, with its version value, whereas
// FindContributors() leaves the entity as it is.
CAttributeNamed& GetOrMakeContributors(CEntity& entity) {
  if (CAttributeNamed* dictionary = FindContributors(&entity)) return *dictionary;
  auto* dictionary = new CAttributeNamed(kContributorsDictionary);
  dictionary->SetValue(kContributorsVersionKey, CTypedValue(kContributorsVersion));
  dictionary->SetTagsFlag(1);
  entity.AddAttribute(dictionary);
  return *dictionary;
}

/// The elements of an array under the key; none for a missing key or another kind of value.
Values ArrayOf(const CAttributeNamed* dictionary, const quillo_ustring& key) {
  if (!dictionary) return {};
  const CTypedValue value = dictionary->GetValue(key);
  if (value.GetType() != utils::ValueType::kArray) return {};
  const auto elements = value.GetElements();
  return {elements.begin(), elements.end()};
}

Values ArrayOf(const CEntity* entity, const quillo_ustring& key) { return ArrayOf(FindContributors(entity), key); }

/// The texts among the values, from the last to the first.
std::vector<quillo_ustring> TextsNewestFirst(const Values& values) {
  std::vector<quillo_ustring> texts;
  for (auto value = values.rbegin(); value != values.rend(); ++value) {
    if (IsText(*value)) texts.push_back(value->GetString());
  }
  return texts;
}

// Just the final element counts: for a text followed by a number the result is empty, not the
// earlier text.
quillo_ustring LastText(const Values& values) {
  return !values.empty() && IsText(values.back()) ? values.back().GetString() : quillo_ustring();
}

/// Both lists are there with one entry for each contributor, or both are empty.
bool AreParallel(const Values& ids, const Values& nicknames) { return ids.size() == nicknames.size(); }

struct NewLists {
  Values ids;
  Values nicknames;
};

/// The lists without the user, and then the user with the nickname at their end.
NewLists MoveToEnd(const Values& ids, const Values& nicknames, const quillo_ustring& user_id,
                   const quillo_ustring& nickname) {
  // Needs lists of equal length, since nicknames is indexed by positions in ids; callers test
  // AreParallel() first. With ids A, B and nicknames a, b, moving A with the nickname c gives B, A
  // and b, c. An entry whose id is not a text is dropped together with its nickname.
  NewLists lists;
  for (size_t index = 0; index < ids.size(); ++index) {
    if (!IsText(ids[index]) || ids[index].GetString() == user_id) continue;
    lists.ids.push_back(ids[index]);
    lists.nicknames.push_back(nicknames[index]);
  }
  lists.ids.emplace_back(user_id);
  lists.nicknames.emplace_back(nickname);
  return lists;
}

}  // namespace

CContributorManager::CContributorManager(CBrixelonModel* model) : model_(model) { ResetChangeState(); }

CContributorManager::~CContributorManager() {
  enabled_ = false;
  model_ = nullptr;
}

// Returns the earlier setting, so that a caller can put it back.
bool CContributorManager::SetEnabled(bool enabled) { return std::exchange(enabled_, enabled); }

CEntity* CContributorManager::GetRoot() const { return model_ ? model_->GetRootComponent() : nullptr; }

void CContributorManager::Post(ContributorChange kind) {
  ContributorEvent event{kind, this};
  utils::PostNotification(kContributorNotification, &event);
}

void CContributorManager::OnOperationEnd(OperationKind kind, OperationCode /*code*/, CommitFlags /*flags*/) {
  if (!model_) return;
  const int32_t old_count = change_count_;
  change_count_ = ChangeCountAfter(kind, change_count_);
  // Posts only when the count crosses between unchanged and changed. Going from 0 to 1 or from 1
  // to 0 posts; 1 to 2 does not, nor would 0 to -1, since zero and below both mean unchanged.
  if ((old_count <= 0) != (change_count_ <= 0)) Post(ContributorChange::kChangedStateFlipped);
}

void CContributorManager::ResetChangeState() {
  // The count is reset even while the manager is disabled; only the dictionary is then left alone.
  change_count_ = 0;
  if (!enabled_) return;
  if (CAttributeNamed* dictionary = FindContributors(GetRoot())) dictionary->RemoveKey(kLastModifiedByKey);
}

void CContributorManager::OnModelLoaded() {
  if (!enabled_) return;
  CAttributeNamed* dictionary = FindContributors(GetRoot());
  if (dictionary && model_->GetVersion().GetMajor() <= kLastVersionWithStaleModifier &&
      !GetLastModifiedBy().IsEmpty()) {
    // The text is emptied and its key kept, so HasLastModifiedBy() stays true and
    // ShouldRecordLastModifiedBy() then accepts whichever user comes next.
    dictionary->SetValue(kLastModifiedByKey, CTypedValue(quillo_ustring()));
    Post(ContributorChange::kLastModifiedBySet);
  }
  if (dictionary) dictionary->SetTagsFlag(1);
  change_count_ = 0;
}

void CContributorManager::Clear() {
  if (!enabled_) return;
  // Removes the root's dictionary and, below, the nickname copy in the model's properties;
  // dictionaries on definitions stay.
  if (CAttributeNamed* dictionary = FindContributors(GetRoot())) GetRoot()->RemoveAttribute(dictionary);
  if (CAttributeNamed* properties = model_->GetModelProperties()) properties->RemoveKey(kContributorsProperty);
  Post(ContributorChange::kCleared);
}

quillo_ustring CContributorManager::GetLastModifiedBy() const {
  if (!enabled_) return {};
  const CAttributeNamed* dictionary = FindContributors(GetRoot());
  if (!dictionary) return {};
  const CTypedValue value = dictionary->GetValue(kLastModifiedByKey);
  return IsText(value) ? value.GetString() : quillo_ustring();
}

bool CContributorManager::HasLastModifiedBy() const {
  if (!enabled_) return false;
  const CAttributeNamed* dictionary = FindContributors(GetRoot());
  // True for an empty text as well, which GetLastModifiedBy() alone cannot tell from a missing
  // one.
  return dictionary && IsText(dictionary->GetValue(kLastModifiedByKey));
}

void CContributorManager::SetLastModifiedBy(const quillo_ustring& user) {
  CEntity* root = GetRoot();
  if (!enabled_ || !root) return;
  GetOrMakeContributors(*root).SetValue(kLastModifiedByKey, CTypedValue(user));
  Post(ContributorChange::kLastModifiedBySet);
}

void CContributorManager::SetLastModifiedByIfChanged(const quillo_ustring& user) {
  if (change_count_ > 0) SetLastModifiedBy(user);
}

void CContributorManager::RemoveLastModifiedBy(bool notify) {
  if (!enabled_) return;
  if (CAttributeNamed* dictionary = FindContributors(GetRoot())) dictionary->RemoveKey(kLastModifiedByKey);
  if (notify) Post(ContributorChange::kLastModifiedByRemoved);
}

// Without changes, a text is recorded only over one that is empty or already names this user. With
// user A stored, A gives true and B false; with no text stored, both give false.
bool CContributorManager::ShouldRecordLastModifiedBy(const quillo_ustring& user) const {
  if (!enabled_) return false;
  if (change_count_ > 0) return true;
  if (!HasLastModifiedBy()) return false;
  const quillo_ustring last = GetLastModifiedBy();
  return last.IsEmpty() || last == user;
}

void CContributorManager::CopyNicknamesToProperties() {
  if (!enabled_) return;
  Values nicknames = ArrayOf(GetRoot(), kNicknamesKey);
  // An empty list leaves an earlier copy in the properties as it is.
  if (nicknames.empty()) return;
  model_->GetOrCreateModelProperties().SetValue(kContributorsProperty, CTypedValue(std::move(nicknames)));
}

bool CContributorManager::AddContributor(const quillo_ustring& user_id, const quillo_ustring& nickname) {
  CEntity* root = GetRoot();
  if (!enabled_ || !root) return false;
  // For a user who is already last, the lists stay untouched, even if the nickname differs. The
  // change count and the last-modified-by text are cleared either way.
  if (user_id != GetLastContributorId()) {
    const Values ids = ArrayOf(root, kUserIdsKey);
    const Values nicknames = ArrayOf(root, kNicknamesKey);
    // Lists that do not match are left alone, and false is returned before the count or the
    // last-modified-by text is touched.
    if (!AreParallel(ids, nicknames)) return false;
    NewLists lists = MoveToEnd(ids, nicknames, user_id, nickname);
    CAttributeNamed& dictionary = GetOrMakeContributors(*root);
    dictionary.SetValue(kUserIdsKey, CTypedValue(std::move(lists.ids)));
    // Copied and not moved, because the properties take the same list below.
    dictionary.SetValue(kNicknamesKey, CTypedValue(lists.nicknames));
    if (CAttributeNamed* properties = model_->GetModelProperties()) {
      properties->SetValue(kContributorsProperty, CTypedValue(std::move(lists.nicknames)));
    }
    Post(ContributorChange::kAdded);
  }
  change_count_ = 0;
  RemoveLastModifiedBy(/*notify=*/true);
  return true;
}

// Does the same move on a given entity without the effects on the model: no notification, no copy
// in the properties, and the change count stays.
bool CContributorManager::AddContributorTo(const quillo_ustring& user_id, const quillo_ustring& nickname,
                                           CEntity& entity) {
  if (!enabled_) return false;
  const Values ids = ArrayOf(&entity, kUserIdsKey);
  if (user_id == LastText(ids)) return true;
  const Values nicknames = ArrayOf(&entity, kNicknamesKey);
  if (!AreParallel(ids, nicknames)) return false;
  NewLists lists = MoveToEnd(ids, nicknames, user_id, nickname);
  CAttributeNamed& dictionary = GetOrMakeContributors(entity);
  dictionary.SetValue(kUserIdsKey, CTypedValue(std::move(lists.ids)));
  dictionary.SetValue(kNicknamesKey, CTypedValue(std::move(lists.nicknames)));
  return true;
}

quillo_ustring CContributorManager::GetContributor(int index) const {
  if (!enabled_) return {};
  const Values nicknames = ArrayOf(GetRoot(), kNicknamesKey);
  // Index 0 is the oldest contributor here, whereas CContributorIterator::GetNickname(0) gives the
  // newest. The sign is tested before the cast, which would turn -1 into a huge index.
  if (index < 0 || static_cast<size_t>(index) >= nicknames.size() || !IsText(nicknames[index])) return {};
  return nicknames[index].GetString();
}

bool CContributorManager::HasContributor(const quillo_ustring& user_id) const {
  if (!enabled_) return false;
  const Values ids = ArrayOf(GetRoot(), kUserIdsKey);
  return std::any_of(ids.begin(), ids.end(),
                     [&](const CTypedValue& id) { return IsText(id) && id.GetString() == user_id; });
}

int CContributorManager::GetContributorCount(const CEntity* entity) const {
  return enabled_ ? static_cast<int>(ArrayOf(entity, kNicknamesKey).size()) : 0;
}

int CContributorManager::GetUserIdCount() const {
  return enabled_ ? static_cast<int>(ArrayOf(GetRoot(), kUserIdsKey).size()) : 0;
}

int CContributorManager::GetNicknameCount() const { return GetContributorCount(GetRoot()); }

quillo_ustring CContributorManager::GetLastContributorId() const {
  return enabled_ ? LastText(ArrayOf(GetRoot(), kUserIdsKey)) : quillo_ustring();
}

quillo_ustring CContributorManager::GetLastNickname(const CEntity* entity) const {
  return enabled_ ? LastText(ArrayOf(entity ? entity : GetRoot(), kNicknamesKey)) : quillo_ustring();
}

std::vector<quillo_ustring> CContributorManager::GetUserIds(const CEntity* entity) const {
  if (!enabled_) return {};
  return TextsNewestFirst(ArrayOf(entity, kUserIdsKey));
}

bool CContributorManager::HasContributors() const {
  if (!enabled_) return false;
  return !GetLastContributorId().IsEmpty() || CountDefinitionsWithContributors() > 0;
}

int CContributorManager::CountDefinitionsWithContributors() const {
  const CComponent* root = model_ ? model_->GetRootComponent() : nullptr;
  if (!enabled_ || !root) return 0;
  int count = 0;
  for (CContributorIterator definitions(root->GetDefinitionList()); !definitions.IsDone(); definitions.Next()) ++count;
  return count;
}

namespace {

/// Appends, most recent first, the nicknames of the entity's users and takes them. The model's own list is taken
/// whole; of a definition's, only the users that are not taken yet.
void AppendNewContributors(const CEntity* entity, bool is_model, std::vector<quillo_ustring>& nicknames,
                           std::vector<quillo_ustring>& taken) {
  const Values ids = ArrayOf(entity, kUserIdsKey);
  const Values names = ArrayOf(entity, kNicknamesKey);
  // Lists of unequal length are read up to the shorter one: lengths 3 and 2 visit indexes 1 and 0.
  // Testing before the decrement keeps the unsigned index from being used after it wraps, and an
  // empty list skips the loop.
  for (size_t index = std::min(ids.size(), names.size()); index-- > 0;) {
    if (!IsText(ids[index]) || (is_model && !IsText(names[index]))) continue;
    const quillo_ustring id = ids[index].GetString();
    if (!is_model && std::find(taken.begin(), taken.end(), id) != taken.end()) continue;
    nicknames.push_back(names[index].GetString());
    taken.push_back(id);
  }
}

}  // namespace

void CContributorManager::CollectContributors(std::vector<quillo_ustring>& nicknames, ContributorScope scope) const {
  // A disabled manager leaves the caller's list as it was, not emptied.
  if (!enabled_) return;
  nicknames.clear();
  std::vector<quillo_ustring> taken;
  // The model's users are taken first, so definitions add just those who are new. With
  // kDefinitions, taken starts empty, so users of the model who also appear on a definition are
  // listed through it.
  if (scope != ContributorScope::kDefinitions) AppendNewContributors(GetRoot(), true, nicknames, taken);
  const CComponent* root = model_ ? model_->GetRootComponent() : nullptr;
  if (scope == ContributorScope::kModel || !root) return;
  std::vector<CComponentDefinition*> by_name;
  for (CContributorIterator definitions(root->GetDefinitionList()); !definitions.IsDone(); definitions.Next()) {
    CComponentDefinition* definition = definitions.GetCurrent();
    const auto place = std::find_if(by_name.begin(), by_name.end(), [&](const CComponentDefinition* placed) {
      // Inserting before the first name that is not smaller keeps the list sorted without regard
      // to case. Of equal names the one found later comes first: b, A, a ends as a, A, b.
      return placed->GetName().CompareNoCase(definition->GetName()) >= 0;
    });
    by_name.insert(place, definition);
  }
  for (const CComponentDefinition* definition : by_name) AppendNewContributors(definition, false, nicknames, taken);
}

bool CContributorIterator::IsDone() {
  // The first search is put off until it is needed, so the other methods call IsDone() before they
  // rely on index_.
  if (index_ == kBeforeFirst) MoveFrom(0);
  return index_ == kFinished;
}

CComponentDefinition* CContributorIterator::GetCurrent() {
  return IsDone() ? nullptr : definitions_->GetDefinition(index_);
}

void CContributorIterator::Next() {
  // On a fresh iterator this call settles on the first match, so Next() goes on to the second.
  if (IsDone()) return;
  MoveFrom(index_ + 1);
  cached_ = false;
  nicknames_.clear();
}

// Searches from the given index for a component definition with nicknames. A null list counts as
// empty, so the iterator is finished at once.
void CContributorIterator::MoveFrom(int index) {
  const int count = definitions_ ? definitions_->GetCount() : 0;
  for (; index < count; ++index) {
    const CComponentDefinition* definition = definitions_->GetDefinition(index);
    if (definition && definition->GetKind() == DefinitionKind::kComponent &&
        !ArrayOf(definition, kNicknamesKey).empty()) {
      index_ = index;
      return;
    }
  }
  index_ = kFinished;
}

// Filled once per definition, newest first, and emptied by Next(), so the returned reference shows
// other content after a move. Past the end the list is empty.
const std::vector<quillo_ustring>& CContributorIterator::Nicknames() {
  if (!cached_ && !IsDone()) nicknames_ = TextsNewestFirst(ArrayOf(GetCurrent(), kNicknamesKey));
  cached_ = true;
  return nicknames_;
}

quillo_ustring CContributorIterator::GetNickname(int index) {
  const std::vector<quillo_ustring>& nicknames = Nicknames();
  return index >= 0 && static_cast<size_t>(index) < nicknames.size() ? nicknames[index] : quillo_ustring();
}

int CContributorIterator::GetNicknameCount() { return static_cast<int>(Nicknames().size()); }
