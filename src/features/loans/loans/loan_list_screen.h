#pragma once

#include "api/lists/list_use_cases.h"
#include "api/loans/installments/installment_use_cases.h"
#include "api/loans/loan_use_cases.h"
#include "api/members/member_picker_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/lists/list_action_dialog.h"
#include "features/lists/list_export_job.h"
#include "features/lists/use_case_list_screen.h"
#include "features/loans/loans/loan_list_rows.h"
#include "model/loans/loan_list_updates.h"
#include "ui_kit/fields/account_filter_chips.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"

namespace pelvora {

struct LoanListUseCases {
    FetchLoanPageUseCase fetchPage;
    GetLoanStatisticsUseCase getStatistics;
    DeleteLoanUseCase deleteLoan;
    SettleLoanUseCase settleLoan;
    PayInstallmentUseCase payInstallment;
    GetLoanSortUseCase getSort;
    SetLoanSortUseCase setSort;
    GetCurrencyUseCase getCurrency;
    AccountChipsUseCases accountChips; // the search dialog's account chips
    MemberPickerUseCases members{};    // the search dialog's member field
    ListExportServices exporting{};    // none: the export is not available
    static LoanListUseCases fromContainer();
};

struct LoanListScreenTraits : LoanListTraits {
    using UseCases = LoanListUseCases;
    using Filter = LoanFilter;
    using List = LoanList;
    using Statistics = LoanStatistics;
    static ListStatistics statistics(const LoanStatistics& s) {
        return {s.count, {s.amount, std::nullopt, std::nullopt, s.balance}};
    }
};

// The loans section of a fund: the two type chips, the three orders, the count with the sums of amounts and
// balances, the add button (readWrite), and the row menu: pay the next installment, settle, add an
// installment, the installments list (at every access level), edit or details, the two-step delete. Each
// action builds the new row locally and places it. Narrowed to a member or to one loan when the shell opens
// it so.
class LoanListScreen : public UseCaseListScreen<LoanListScreenTraits> {
public:
    LoanListScreen(LoanListUseCases useCases, SectionPageRequest request, QWidget* parent = nullptr);

    bool isFilterEmpty() const override { return isLoanFilterEmpty(filter_); }

    // A chip toggled: the type joins or leaves the filter's set, then a full reload.
    void toggleType(const QString& type, bool on);
    // Rows built locally after an action: a new loan from the add button, or the changed row of the loan
    // with the row's id (a form, a payment, a settlement, an added installment).
    void placeNewLoan(const LoanListItem& row);
    void placeChangedLoan(const LoanListItem& row);
    // The row of the loan with one more installment, placed (the installment form's result).
    void placeAddedInstallment(qint64 loanId, const AddedInstallment& installment);

    QCoro::Task<void> addLoan();
    QCoro::Task<void> openLoanAt(int index);
    // The question, then the day through a picker whose confirm action does the work: true once it is done.
    QCoro::Task<bool> confirmThenPickDay(ListActionDialogSetup question, JalaliDatePickerOptions picker);
    QCoro::Task<void> payNextAt(int index);
    QCoro::Task<void> settleAt(int index);
    QCoro::Task<void> deleteLoanAt(int index);
    // "افزودن قسط" (the installment form for the loan, its row updated after) and "لیست اقساط" (the
    // installments narrowed to the loan).
    QCoro::Task<void> addInstallmentAt(int index);
    void openInstallmentsAt(int index);

protected:
    FundListChrome chrome() const override;
    QCoro::Task<std::optional<LoanFilter>> searchDialog() override;
    QCoro::Task<void> exportList(ExportType type) override;
    ListRowContent rowContent(const LoanListItem& row, bool wide) const override;
    ListRowContent placeholderRow(bool wide) const override { return loanPlaceholderRow(wide); }
    QWidget* floatingButton() override;
    QCoro::Task<void> showRowMenu(int index) override;

private:
    // The outcome of a payment or settlement dialog: the row placed, or the server's message and a reload.
    void applyDateActionOutcome(const std::optional<LoanListItem>& row,
                                const std::optional<QString>& message);

    Currency currency_ = Currency::rial;
};

} // namespace pelvora
