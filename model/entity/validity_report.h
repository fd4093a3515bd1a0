#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "quillo/utils/scoped_value.h"
#include "quillo/utils/ustring.h"

/// What the host is asked about a model with problems.
enum class ValidityQuestion : int32_t { kRepairProblems = 1, kGoOnWithUnrepairable = 2, kShowResults = 3 };

/// The answers that mean something; any other counts as kIgnore.
enum class ValidityAnswer : int32_t { kRefuse = 1, kIgnore = 2, kShow = 5, kAlwaysRepair = 7, kRepair = 8 };

/// The process-wide side of the validity checks: their switch, their report, and the host that is shown it.
class CheckValidity {
 public:
  /// The built-in host shows nothing, refuses what cannot be repaired and leaves the rest as it is.
  class UI {
   public:
    virtual ~UI() = default;
    virtual ValidityAnswer Ask(ValidityQuestion question, int32_t argument);
    virtual void Show(const quillo_ustring& /*title*/, const quillo_ustring& /*message*/) {}
  };

  /// Switches the checks on or off until the end of the scope. They start off.
  class [[nodiscard]] EnableChecks : quillo::utils::ScopedValue<bool> {
   public:
    explicit EnableChecks(bool on = true) : ScopedValue(skipped_, !on) {}
  };

  static bool IsValidityCheckSkipped() { return skipped_; }
  /// Sets the switch for good, not for a scope, and gives its former value.
  static bool SetValidityCheckSkipped(bool skipped) { return std::exchange(skipped_, skipped); }

  template <typename... Values>
  static void AppendReport(const quillo_ustring& format, const Values&... values) {
    AppendReportText(quillo::utils::Format(format, values...));
  }
  static void AppendReportText(const quillo_ustring& text);
  /// Makes room for a text of this length, in steps large enough for many lines.
  static void ReserveReport(size_t length);
  static void ClearReport();
  static quillo_ustring GetReport();
  static bool HasReport();

  /// Null is allowed. The host must outlive its use.
  static void SetUI(UI* ui);
  static UI* GetUI();
  /// kIgnore without a host.
  static ValidityAnswer Ask(ValidityQuestion question, int32_t argument);
  /// Shows the header and the report. Never throws.
  static void ShowReport(const quillo_ustring& header);

 private:
  static inline bool skipped_ = true;
};
