#pragma once

#include "api/lists/list_use_cases.h"
#include "api/loans/turns/loan_turn_use_cases.h"
#include "api/members/member_picker_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/lists/list_export_entry.h"
#include "features/lists/use_case_list_screen.h"
#include "features/loans/pickers/member_loan_picker.h"
#include "features/loans/turns/loan_turn_list_rows.h"

#include <optional>

namespace pelvora {

struct LoanTurnListUseCases {
    FetchLoanTurnPageUseCase fetchPage;
    GetLoanTurnStatisticsUseCase getStatistics;
    UpdateLoanTurnStatusUseCase updateStatus;
    DeleteLoanTurnUseCase deleteTurn;
    GetCurrencyUseCase getCurrency;
    MemberLoanPickerServices loanPicker; // the member-loan picker of "انتخاب وام"
    MemberPickerUseCases members{};      // the search dialog's member field
    ListExportServices exporting{};      // none: the export is not available
    static LoanTurnListUseCases fromContainer();
};

struct LoanTurnListScreenTraits : LoanTurnListTraits {
    using UseCases = LoanTurnListUseCases;
    using Filter = LoanTurnFilter;
    using Statistics = LoanTurnStatistics;
    static ListStatistics statistics(const LoanTurnStatistics& s) { return {s.count, {}}; }
};

// The queue of the fund's loan turns: no sort (the queue order, kept locally), the three status chips, the
// count, the status pills; on an editable pending turn "ثبت وام" (the loan form for the turn), "انتخاب وام"
// (an existing loan of the applicant) and "لغو"; edit or details, delete. Narrowed to a member when the
// shell opens it for one.
class LoanTurnListScreen : public UseCaseListScreen<LoanTurnListScreenTraits> {
public:
    LoanTurnListScreen(LoanTurnListUseCases useCases, SectionPageRequest request, QWidget* parent = nullptr);

    bool isFilterEmpty() const override { return isLoanTurnFilterEmpty(filter_); }

    // A chip toggled: its status joins or leaves the status set, then a full reload.
    void toggleStatus(const QString& status, bool on);
    // What the form or a status action gave for a row, placed by the queue order.
    void placeNewTurn(const LoanTurnListItem& row);
    void placeEditedTurn(int index, const LoanTurnListItem& row);
    void placeStatusChange(int index, const LoanTurnListItem& row);

    QCoro::Task<void> grantLoanAt(int index);
    QCoro::Task<void> chooseLoanAt(int index);
    QCoro::Task<void> cancelTurnAt(int index);
    QCoro::Task<void> openTurnAt(int index);
    QCoro::Task<void> deleteTurnAt(int index);
    QCoro::Task<void> addTurn();

protected:
    FundListChrome chrome() const override;
    QCoro::Task<std::optional<LoanTurnFilter>> searchDialog() override;
    QCoro::Task<void> exportList(ExportType type) override;
    LoanTurnCursor firstCursor() const override { return firstLoanTurnCursor(); }
    ListRowContent rowContent(const LoanTurnListItem& row, bool wide) const override;
    ListRowContent placeholderRow(bool wide) const override { return loanTurnPlaceholderRow(wide); }
    QWidget* floatingButton() override;
    QCoro::Task<void> showRowMenu(int index) override;

private:
    AccessLevel loansAccess() const { return claim().permissions.loans; }

    Currency currency_ = Currency::rial;
};

} // namespace pelvora
