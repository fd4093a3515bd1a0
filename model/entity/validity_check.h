#pragma once

#include <absl/container/inlined_vector.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "model/entity/entity.h"
#include "model/entity/validity_report.h"
#include "quillo/os/localization.h"
#include "quillo/utils/hash_tables.h"

enum class CheckMode : int32_t {
  kCheck = 0,
  kRepair = 1,
  /// Leaves out the test of the id, and those that a model may fail in the middle of an edit.
  kLenient = 2,
};

/// The result of a check, from good to bad.
enum class Validity : int32_t {
  kValid = 0,       ///< or all was repaired
  kRepairable = 1,  ///< CheckMode::kRepair would mend it
  kInvalid = 2,     ///< the entity's own check cannot mend it, though its owner may erase it
  kFatal = 3,
};

/// The list of edges of a vertex, indexed for the checks of its edges: the edges it holds, and for each vertex at an
/// edge's far end the positions of the edges that lead there, in list order.
struct VertexEdgeIndex {
  utils::FlatHashSet<const CEntity*> edges;
  utils::FlatHashMap<const CEntity*, absl::InlinedVector<int32_t, 2>> toward;
};

/// What one run of checks has found, so that each problem is reported once. A check without it goes less deep.
class ValidityResults {
 private:
  friend class ValidityCheck;

  struct StoredVertexEdgeIndex {
    VertexEdgeIndex index;
    /// The findings when it was made; once they move on, a repair may have changed the list.
    uint64_t made_at = 0;
  };

  /// Both go by serial, since a repair frees entities.
  utils::FlatHashMap<uint64_t, Validity> problems_;
  /// How many findings there had been when the entity was found valid.
  utils::FlatHashMap<uint64_t, uint64_t> valid_at_;
  /// By the vertex's serial.
  utils::FlatHashMap<uint64_t, StoredVertexEdgeIndex> vertex_edges_;
};

/// The check of one entity. Validate() runs the frame that all classes share: the switch, the null and class tests,
/// the stored result, the catch-all, and the storing of any result but kValid. A class adds only its own tests:
///
///     void CVertex::CheckValidity(ValidityCheck& check) {
///       CEntity::CheckValidity(check);
///       if (!check.IsClean()) return;
///       if (!position_.IsValid() && check.Repairs("The position for %s is not valid", this)) SetPosition({});
///       if (!edge) return check.Fail(Validity::kFatal, "Edge %d attached to %s not a CEdge\n", index, this);
///       if (!check.Include(material_)) return;
///     }
///
/// Messages are translated, and an entity among their arguments stands for its description. While a repair runs, erased
/// entities stay allocated and answer IsErased().
class ValidityCheck {
 public:
  /// See Validate().
  static Validity Run(CEntity* entity, const CRuntimeClass* expected, CheckMode mode, ValidityResults* results);

  CheckMode GetMode() const { return mode_; }
  bool IsRepairing() const { return mode_ == CheckMode::kRepair; }
  bool IsLenient() const { return mode_ == CheckMode::kLenient; }
  /// May be null.
  ValidityResults* GetResults() const { return results_; }
  /// Whether there are results, without which most classes do not check their parts.
  bool IsDeep() const { return results_ != nullptr; }

  Validity GetResult() const { return result_; }
  bool IsClean() const { return result_ == Validity::kValid; }
  bool HasFailed() const { return result_ >= Validity::kInvalid; }
  /// Makes the result at least this bad.
  void Raise(Validity result) { result_ = std::max(result_, result); }
  /// For a check that ends with a fixed result, whatever it found before.
  void SetResult(Validity result) { result_ = result; }

  template <typename... Arguments>
  static void Report(std::string_view message, const Arguments&... arguments) {
    ++findings_;
    CheckValidity::AppendReportText(utils::FormatLocalized(message, Described(arguments)...));
  }

  /// Follows the report of a problem. In repair mode it notes the problem as fixed and gives true, and the caller
  /// repairs it; otherwise it raises the result to kRepairable.
  bool ReportFixed();

  /// Report(), then ReportFixed().
  template <typename... Arguments>
  [[nodiscard]] bool Repairs(std::string_view message, const Arguments&... arguments) {
    Report(message, arguments...);
    return ReportFixed();
  }

  /// Reports a problem and raises the result; the caller returns.
  template <typename... Arguments>
  void Fail(Validity result, std::string_view message, const Arguments&... arguments) {
    Report(message, arguments...);
    Raise(result);
  }

  /// Stores a result for another entity, which may be null.
  void RecordValidityResult(const CEntity* entity, Validity result);

  /// Checks a part of the entity in the same run, and raises the result to the part's. False when that is kInvalid or
  /// worse, and the caller returns.
  template <typename T>
  bool Include(T* part) {
    return Fold(Run(part, mfc::RuntimeClassOf<T>(), mode_, results_));
  }

  /// As Include(), but the part is checked without the results.
  template <typename T>
  bool IncludeShallow(T* part) {
    return Fold(Run(part, mfc::RuntimeClassOf<T>(), mode_, nullptr));
  }

  /// A valid result is not stored, so a shared part is checked once for each user. Where that is costly, this runs
  /// `check_part`, which gives the part's Validity, only if something was found since it last found the part valid.
  /// Use one form of check for a part. The result is as for Include().
  /// The index of a vertex's edges that `make_index` filled, made again when something was found since it was made.
  /// Null without the results.
  template <typename MakeIndex>
  const VertexEdgeIndex* IndexVertexEdges(const CEntity& vertex, MakeIndex make_index) {
    if (!results_) return nullptr;
    auto [stored, made] = results_->vertex_edges_.try_emplace(vertex.GetSerial());
    if (made || stored->second.made_at != findings_) {
      stored->second.index = {};
      make_index(stored->second.index);
      stored->second.made_at = findings_;
    }
    return &stored->second.index;
  }

  template <typename CheckPart>
  bool IncludeOnce(const CEntity& part, CheckPart check_part) {
    const uint64_t serial = part.GetSerial();
    if (IsKnownValid(serial)) return true;
    const uint64_t findings_before = findings_;
    const Validity result = check_part();
    if (results_ && result == Validity::kValid) results_->valid_at_[serial] = findings_before;
    return Fold(result);
  }

 private:
  ValidityCheck(CheckMode mode, ValidityResults* results) : mode_(mode), results_(results) {}

  template <typename T>
  static decltype(auto) Described(const T& argument) {
    if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>) {
      return CEntity::Describe(argument);
    } else {
      return argument;
    }
  }

  bool Fold(Validity result) {
    Raise(result);
    return result < Validity::kInvalid;
  }
  bool IsKnownValid(uint64_t serial) const;
  void CheckEntity(CEntity& entity, const CRuntimeClass* expected);

  /// Counts the messages and stored results of the process. While it stands still, no check has changed anything.
  static inline uint64_t findings_ = 0;

  CheckMode mode_;
  ValidityResults* results_;
  Validity result_ = Validity::kValid;
};

/// Checks an entity, which may be null, and never throws. While checks are switched off the result is kValid, except
/// for a plain CEntity.
template <typename T>
Validity Validate(T* entity, CheckMode mode = CheckMode::kCheck, ValidityResults* results = nullptr) {
  return ValidityCheck::Run(entity, mfc::RuntimeClassOf<T>(), mode, results);
}
