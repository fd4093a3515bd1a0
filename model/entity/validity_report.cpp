/*
 * Keeps one report text and one host pointer for the whole process and passes questions and the
 * finished report on to that host. Text is appended during the checks and stays after it is shown,
 * until it is cleared. Nothing here takes a lock.
 */
#include "model/entity/validity_report.h"

#include <string>

#include "quillo/mfc/exception.h"
#include "quillo/os/localization.h"

using quillo::utils::GetLocalizedString;

namespace {

constexpr size_t kReportGrowth = 10000;

std::u16string& Report() {
  static std::u16string report;
  return report;
}

constinit CheckValidity::UI built_in_ui;
constinit CheckValidity::UI* installed_ui = &built_in_ui;

}  // namespace

ValidityAnswer CheckValidity::UI::Ask(ValidityQuestion question, int32_t /*argument*/) {
  return question == ValidityQuestion::kGoOnWithUnrepairable ? ValidityAnswer::kRefuse : ValidityAnswer::kIgnore;
}

void CheckValidity::AppendReportText(const quillo_ustring& text) {
  ReserveReport(text.GetLength());
  Report() += text.View();
}

void CheckValidity::ReserveReport(size_t length) {
  std::u16string& report = Report();
  // A text longer than the growth step still fits, because the append that follows enlarges the
  // string itself.
  if (report.size() + length >= report.capacity()) report.reserve(report.capacity() + kReportGrowth);
}

// Swapping with a temporary gives up the buffer as well; clear() may keep the capacity that a long
// report had reserved.
void CheckValidity::ClearReport() { std::u16string().swap(Report()); }

quillo_ustring CheckValidity::GetReport() { return Report(); }

bool CheckValidity::HasReport() { return !Report().empty(); }

void CheckValidity::SetUI(UI* ui) { installed_ui = ui; }

CheckValidity::UI* CheckValidity::GetUI() { return installed_ui; }

ValidityAnswer CheckValidity::Ask(ValidityQuestion question, int32_t argument) {
  return installed_ui ? installed_ui->Ask(question, argument) : ValidityAnswer::kIgnore;
}

void CheckValidity::ShowReport(const quillo_ustring& header) {
  if (!installed_ui) return;
  quillo::mfc::RunCatchingAll([&] {
    const quillo_ustring findings = HasReport() ? GetReport() : GetLocalizedString("No problems found.\n");
    installed_ui->Show(GetLocalizedString("Validity Check"), header + u'\n' + findings);
  });
}
