#pragma once

#include <cstdint>
#include <vector>

#include "model/base_types.h"
#include "model/entity/db_listener.h"
#include "quillo/utils/ustring.h"

class CContributorManager;

/// Posted with a ContributorEvent.
inline constexpr char kContributorNotification[] = "ContributorNotification";

enum class ContributorChange : int32_t {
  kAdded = 0,
  kCleared = 1,
  kLastModifiedBySet = 2,
  kLastModifiedByRemoved = 3,
  /// The model has gone from unchanged to changed, or back.
  kChangedStateFlipped = 4,
};

struct ContributorEvent {
  ContributorChange kind;
  CContributorManager* manager;
};

/// The keys of the contributors' dictionary, which the root component and imported definitions carry.
inline constexpr char16_t kContributorsDictionary[] = u"TBX_ContributorsInfo";
inline constexpr char16_t kUserIdsKey[] = u"UserIdsKey";
inline constexpr char16_t kNicknamesKey[] = u"NicknamesKey";
inline constexpr char16_t kContributorsVersionKey[] = u"VersionKey";
inline constexpr char16_t kLastModifiedByKey[] = u"LastModifiedByKey";
/// The copy of the nicknames in the model properties.
inline constexpr char16_t kContributorsProperty[] = u"Contributors";

/// Which contributors CollectContributors gathers.
enum class ContributorScope : int32_t { kAll = 0, kModel = 1, kDefinitions = 2 };

/// Who worked on a model: user ids with nicknames, oldest first, and who modified it last. The lists live in the
/// contributors' dictionary of the root component and of imported definitions; the manager counts the model's
/// committed changes. While disabled, every operation does nothing and answers false, 0 or an empty text.
class CContributorManager : public CObject, public CDBListener {
 public:
  explicit CContributorManager(CBrixelonModel* model);
  CContributorManager(const CContributorManager&) = delete;
  CContributorManager& operator=(const CContributorManager&) = delete;
  ~CContributorManager() override;

  CBrixelonModel* GetModel() const { return model_; }
  bool IsEnabled() const { return enabled_; }
  /// Gives the former value.
  bool SetEnabled(bool enabled);
  /// Committed and redone operations less undone ones, since the last reset.
  int32_t GetChangeCount() const { return change_count_; }

  /// Counts the change and posts kChangedStateFlipped when the model's changed state flips.
  void OnOperationEnd(OperationKind kind, OperationCode code, CommitFlags flags) override;
  bool WantsChangesAtCommit() const override { return false; }

  /// The count becomes 0 and the last-modified-by entry goes.
  void ResetChangeState();
  /// A file of version 6 or older keeps no last-modified-by text.
  void OnModelLoaded();
  /// Removes the root's contributors and the properties' copy of the nicknames.
  void Clear();

  quillo_ustring GetLastModifiedBy() const;
  bool HasLastModifiedBy() const;
  void SetLastModifiedBy(const quillo_ustring& user);
  /// Only when the model has changes.
  void SetLastModifiedByIfChanged(const quillo_ustring& user);
  void RemoveLastModifiedBy(bool notify);
  bool ShouldRecordLastModifiedBy(const quillo_ustring& user) const;
  /// Copies the root's nicknames into the model properties, when there are any.
  void CopyNicknamesToProperties();

  /// Makes the user the latest contributor of the model. False, with nothing changed, when the two lists disagree.
  bool AddContributor(const quillo_ustring& user_id, const quillo_ustring& nickname);
  /// The same for an entity's own lists; nothing is posted and the count stays.
  bool AddContributorTo(const quillo_ustring& user_id, const quillo_ustring& nickname, CEntity& entity);

  /// The root's nickname at the index; empty outside the list or for a value that is no text.
  quillo_ustring GetContributor(int index) const;
  /// Whether one of the root's user ids is the text.
  bool HasContributor(const quillo_ustring& user_id) const;
  /// The number of the entity's nicknames.
  int GetContributorCount(const CEntity* entity) const;
  int GetUserIdCount() const;
  int GetNicknameCount() const;
  quillo_ustring GetLastContributorId() const;
  /// Of the root when the entity is null.
  quillo_ustring GetLastNickname(const CEntity* entity = nullptr) const;
  /// The texts among the entity's user ids, most recent first.
  std::vector<quillo_ustring> GetUserIds(const CEntity* entity) const;

  /// Whether the root has a latest user id, or a definition has contributors.
  bool HasContributors() const;
  int CountDefinitionsWithContributors() const;
  /// Every distinct contributor: the model's own from the most recent, then those of the definitions, by name, that
  /// were not met before.
  void CollectContributors(std::vector<quillo_ustring>& nicknames, ContributorScope scope) const;

 private:
  CEntity* GetRoot() const;
  void Post(ContributorChange kind);

  CBrixelonModel* model_;
  bool enabled_ = true;
  int32_t change_count_ = 0;
};

/// Walks the definitions of a model's root that have contributors: those of components whose nickname list is not
/// empty.
class CContributorIterator {
 public:
  explicit CContributorIterator(const CDefinitionList* definitions) : definitions_(definitions) {}

  bool IsDone();
  /// Null once done.
  CComponentDefinition* GetCurrent();
  void Next();

  /// The current definition's nicknames, most recent first; empty outside them.
  quillo_ustring GetNickname(int index);
  int GetNicknameCount();

 private:
  static constexpr int kBeforeFirst = -2;
  static constexpr int kFinished = -1;

  void MoveFrom(int index);
  const std::vector<quillo_ustring>& Nicknames();

  const CDefinitionList* definitions_;
  int index_ = kBeforeFirst;
  bool cached_ = false;
  std::vector<quillo_ustring> nicknames_;
};
