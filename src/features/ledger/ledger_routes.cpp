/*
 * Opens the ledger's forms and search dialogs for callers that know only the requests and filters
 * in the header, not the screens. A form route finds the navigator, copies the request into the
 * screen's arguments, pushes the screen and waits for the saved row. A search route hands its
 * dialog factory to the shared opener and returns that task directly.
 */
#include "features/ledger/ledger_routes.h"

#include "features/ledger/deposits/deposit_form_screen.h"
#include "features/ledger/deposits/deposit_search_dialog.h"
#include "features/ledger/income_expense/income_expense_form_screen.h"
#include "features/ledger/income_expense/income_expense_search_dialog.h"
#include "features/ledger/transfers/transfer_form_screen.h"
#include "features/ledger/transfers/transfer_search_dialog.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora {

// The request is taken by value, so it lives in the coroutine's own frame and its members can be
// moved out. The context widget is read only to find the navigator, before any waiting, so this
// function does not need it once the form is open.
QCoro::Task<std::optional<DepositListItem>> openDepositForm(const QWidget* context,
                                                            DepositFormRequest request) {
    // A widget with no navigator gives the same empty answer as a form left without saving, so a
    // caller cannot tell the two apart.
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
        co_return std::nullopt;
    DepositFormArgs args;
    args.fundId = request.fundId.value();
    args.withdrawal = request.withdrawal;
    args.depositId = request.depositId;
    args.readOnly = request.readOnly;
    args.presetMember = std::move(request.presetMember);
    args.requestId = request.requestId;
    args.request = std::move(request.request);
    auto* form = new DepositFormScreen(DepositFormUseCases::fromContainer(), std::move(args));
    auto pushing = pushScreen(navigator, form);
    co_return co_await std::move(pushing);
}

// Not a coroutine itself: the use cases, claim and filter are moved straight into the shared
// opener, whose task goes back to the caller.
QCoro::Task<std::optional<DepositFilter>> openDepositSearch(const QWidget* context, SearchUseCases useCases,
                                                            TokenFundClaim claim, DepositFilter filter) {
    return openSearchDialog<DepositFilter>(context, depositSearchDialog, std::move(useCases),
                                           std::move(claim), std::move(filter), nullptr);
}

QCoro::Task<std::optional<IncomeExpenseListItem>> openIncomeExpenseForm(const QWidget* context,
                                                                        IncomeExpenseFormRequest request) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
        co_return std::nullopt;
    IncomeExpenseFormArgs args;
    args.fundId = request.fundId.value();
    args.mode = request.mode;
    // The id has to be copied before the checks below, which read it from the arguments. Both come
    // before the form is created, so a refused request leaves no screen behind.
    args.entryId = request.entryId;
    // A loan fee comes into being with its loan: never a new one here.
    if (!args.entryId && args.mode == SaveIncomeExpenseScreenMode::loanContribution)
        co_return std::nullopt;
    // Read-only holds only for an existing entry: a request with readOnly set but no entry id
    // opens an ordinary editable form for a new one.
    args.readOnly = request.readOnly && args.entryId.has_value();
    auto* form = new IncomeExpenseFormScreen(IncomeExpenseFormUseCases::fromContainer(), args);
    auto pushing = pushScreen(navigator, form);
    co_return co_await std::move(pushing);
}

QCoro::Task<std::optional<IncomeExpenseFilter>>
openIncomeExpenseSearch(const QWidget* context, GetCurrencyUseCase currency, AccountChipsUseCases accounts,
                        qint64 fundId, IncomeExpenseFilter filter) {
    // The two use cases are packed by position, the currency first and then the account chips.
    return openSearchDialog<IncomeExpenseFilter>(context, incomeExpenseSearchDialog,
                                                 SearchUseCases{std::move(currency), std::move(accounts)},
                                                 fundId, std::move(filter), nullptr);
}

QCoro::Task<std::optional<TransferListItem>> openTransferForm(const QWidget* context,
                                                              TransferFormRequest request) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
        co_return std::nullopt;
    // As with an income or expense, read-only without a transfer id is dropped: readOnly true and
    // no id gives false, and a new transfer stays editable.
    TransferFormArgs args{request.fundId.value(), request.transferId,
                          request.readOnly && request.transferId.has_value()};
    auto* form = new TransferFormScreen(TransferFormUseCases::fromContainer(), args);
    auto pushing = pushScreen(navigator, form);
    co_return co_await std::move(pushing);
}

QCoro::Task<std::optional<TransferFilter>> openTransferSearch(const QWidget* context,
                                                              GetCurrencyUseCase currency,
                                                              AccountChipsUseCases accounts, qint64 fundId,
                                                              TransferFilter filter) {
    return openSearchDialog<TransferFilter>(context, transferSearchDialog,
                                            SearchUseCases{std::move(currency), std::move(accounts)}, fundId,
                                            std::move(filter), nullptr);
}

} // namespace pelvora
