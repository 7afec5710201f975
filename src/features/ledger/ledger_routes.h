#pragma once

#include "api/members/member_picker_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/lists/search_use_cases.h"
#include "model/funds/fund_id.h"
#include "model/ledger/deposit.h"
#include "model/ledger/deposit_filter.h"
#include "model/ledger/income_expense.h"
#include "model/ledger/income_expense_filter.h"
#include "model/ledger/transfer.h"
#include "model/ledger/transfer_filter.h"
#include "model/members/member_brief.h"
#include "model/requests/request_contents.h"
#include "ui_kit/fields/account_filter_chips.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace pelvora {

struct TokenFundClaim;

// The deposit form: new (a deposit, or a withdrawal; for a preset member, or approving a request) or on a
// deposit (edit, or read-only). Answers the saved row; none when left without saving.
struct DepositFormRequest {
    FundId fundId;
    bool withdrawal = false;
    std::optional<qint64> depositId;
    bool readOnly = false;
    std::optional<MemberBrief> presetMember = std::nullopt;
    std::optional<qint64> requestId = std::nullopt;
    std::optional<DepositRequestContent> request = std::nullopt;
};
QCoro::Task<std::optional<DepositListItem>> openDepositForm(const QWidget* context,
                                                            DepositFormRequest request);

// The deposit search dialog on the list's filter: the new filter, or none when cancelled.
QCoro::Task<std::optional<DepositFilter>> openDepositSearch(const QWidget* context, SearchUseCases useCases,
                                                            TokenFundClaim claim, DepositFilter filter);

// The income and expense form's modes: a new income or expense, or an existing entry of either kind or a
// loan fee (a fee comes into being with its loan, so it is never new). The mode gives the amount's sign.
enum class SaveIncomeExpenseScreenMode { income, expense, loanContribution };

// The income and expense form: new (an income or an expense) or on an entry (edit, or read-only). Answers
// the saved row; none when left without saving.
struct IncomeExpenseFormRequest {
    FundId fundId;
    SaveIncomeExpenseScreenMode mode = SaveIncomeExpenseScreenMode::income;
    std::optional<qint64> entryId;
    bool readOnly = false;
};
QCoro::Task<std::optional<IncomeExpenseListItem>> openIncomeExpenseForm(const QWidget* context,
                                                                        IncomeExpenseFormRequest request);

// The income and expense search dialog on the list's filter: the new filter, or none when cancelled.
QCoro::Task<std::optional<IncomeExpenseFilter>>
openIncomeExpenseSearch(const QWidget* context, GetCurrencyUseCase currency, AccountChipsUseCases accounts,
                        qint64 fundId, IncomeExpenseFilter filter);

// The transfer form: new, or on a transfer (edit, or read-only). Answers the saved row; none when left
// without saving.
struct TransferFormRequest {
    FundId fundId;
    std::optional<qint64> transferId;
    bool readOnly = false;
};
QCoro::Task<std::optional<TransferListItem>> openTransferForm(const QWidget* context,
                                                              TransferFormRequest request);

// The transfer search dialog on the list's filter: the new filter, or none when cancelled.
QCoro::Task<std::optional<TransferFilter>> openTransferSearch(const QWidget* context,
                                                              GetCurrencyUseCase currency,
                                                              AccountChipsUseCases accounts, qint64 fundId,
                                                              TransferFilter filter);

} // namespace pelvora
