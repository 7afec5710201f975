/*
 * Shows the loans of a fund as a filtered list and runs the actions of the row menu, working each
 * result into the rows already loaded. The menu hands an index to one of the action methods, which
 * copies the row, waits for a dialog or form, and then places the new or changed row. Paying and
 * settling call the server from inside the date picker and pass their result back through a shared
 * DateActionOutcome. Rows can move or the screen can go away during a wait, so results are checked
 * for being empty and rows are found again by id before they are changed.
 */
#include "features/loans/loans/loan_list_screen.h"

#include "features/loans/installment_routes.h"

#include "core/base/di_container.h"
#include "core/l10n/money.h"
#include "features/lists/list_export_entry.h"
#include "features/loans/installment_routes.h"
#include "features/loans/loan_routes.h"
#include "features/loans/loan_texts.h"
#include "features/loans/loans/loan_list_rules.h"
#include "model/loans/loan_words.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/theme.h"

#include <memory>

namespace pelvora {

namespace {

namespace ltx = loan_texts;

// `open` stands for both editing and viewing; openLoanAt decides between them from the row.
enum class LoanRowAction { payNext, settle, addInstallment, installments, open, remove };

TypedMenuEntry<LoanRowAction> loanMenuItem(LoanRowAction value, const QString& title, Icon icon, QRgb color) {
    MenuDialogItem item;
    item.title = title;
    item.icon = icon;
    item.color = color;
    return TypedMenuItem<LoanRowAction>{item, value};
}

// Builds the menu in groups, with std::nullopt as the divider between them.
QList<TypedMenuEntry<LoanRowAction>> loanMenuEntries(const LoanRowActions& actions) {
    using A = LoanRowAction;
    namespace c = theme::colors;
    QList<TypedMenuEntry<LoanRowAction>> menu;
    if (actions.payNext)
        menu << loanMenuItem(A::payNext, ltx::payNext, Icon::payments, c::success);
    if (actions.settle)
        menu << loanMenuItem(A::settle, ltx::settle, Icon::check, c::success);
    if (actions.addInstallment)
        menu << loanMenuItem(A::addInstallment, ltx::addInstallment, Icon::addCircle, c::success);
    // The divider goes in only after a payment entry, so the menu does not start with one.
    if (!menu.isEmpty())
        menu << std::nullopt;
    menu << loanMenuItem(A::installments, ltx::installments, Icon::receipt, c::primary);
    if (actions.editOrDetails) {
        menu << std::nullopt;
        menu << (actions.edit ? loanMenuItem(A::open, kit_texts::edit, Icon::editOutlined, c::secondaryText)
                              : loanMenuItem(A::open, kit_texts::details, Icon::info, c::secondaryText));
    }
    // Removing needs the write right, which also brings the edit entry, so this lands in that
    // group and needs no divider of its own.
    if (actions.remove)
        menu << loanMenuItem(A::remove, kit_texts::remove, Icon::deleteOutline, c::error);
    return menu;
}

// What a payment or settlement dialog ends with: the new row, or the server's message of a 404.
struct DateActionOutcome {
    // At most one of the two is set. Both stay empty when the action brought no result.
    std::optional<LoanListItem> row;
    std::optional<QString> message;
};

// Replaces whatever time the day carries with 12:00:00, so payments and settlements are recorded
// at the same hour.
JalaliDate atNoon(const JalaliDate& day) {
    return day.withoutTime().withTime(ClockTime{12, 0, 0});
}

// The payment of the row's next installment on the chosen day; the dialog closes with the new row, or with
// the message of a 404. Other failures reach the confirm button, and the dialog stays.
QCoro::Task<void> payLoanOnDate(PayInstallmentUseCase pay, FundId fund, LoanListItem row,
                                std::shared_ptr<DateActionOutcome> outcome, QPointer<QWidget> picker,
                                JalaliDate day) {
    // One value serves the server call, the updated row and the dialog's result, so the three
    // cannot differ.
    const JalaliDate paid = atNoon(day);
    // Two levels: the outer one is empty when the guarded call gave no result, the inner one is
    // the answer of the call itself, which may also be empty. Testing the outer one keeps an empty
    // answer from being taken for a failed call.
    std::optional<std::optional<ScheduledInstallment>> next;
    try {
        auto paying = pay(fund, row.nextInstallmentID.value_or(0), std::optional<JalaliDate>(paid), true);
        auto guardedPaying = guarded(picker, std::move(paying));
        next = co_await std::move(guardedPaying);
    } catch (const ApiException& e) {
        if (e.statusCode != 404)
            throw;
        // From here the flow goes on to close the picker, with a message in place of a row.
        outcome->message = e.message;
    }
    // The picker may have been destroyed during the wait, which leaves the QPointer null and
    // nothing to close.
    if (!picker)
        co_return;
    if (!outcome->message) {
        if (!next)
            co_return;
        // The new row is worked out from the copy taken before the dialogs, without fetching the
        // loan again.
        outcome->row = applyNextPayment(row, *next, paid, jalaliToday());
    }
    // This also runs after a 404: the caller reads the outcome only when the picker closed with a
    // day.
    closeWithResultOf<JalaliDatePickerDialog>(picker, paid);
}

// Settles the whole loan on the chosen day, by the same path as payLoanOnDate: a 404 becomes a
// message and closes the picker, other failures are thrown on and leave it open.
QCoro::Task<void> settleOnDate(SettleLoanUseCase settle, FundId fund, LoanListItem row,
                               std::shared_ptr<DateActionOutcome> outcome, QPointer<QWidget> picker,
                               JalaliDate day) {
    const JalaliDate paid = atNoon(day);
    // Empty means no result; false is a real answer and goes on to applySettlement. Test the
    // optional, not the bool inside it.
    std::optional<bool> created;
    try {
        auto settling = settle(fund, row.id, paid);
        auto guardedSettling = guarded(picker, std::move(settling));
        created = co_await std::move(guardedSettling);
    } catch (const ApiException& e) {
        if (e.statusCode != 404)
            throw;
        outcome->message = e.message;
    }
    if (!picker)
        co_return;
    if (!outcome->message) {
        if (!created)
            co_return;
        outcome->row = applySettlement(row, *created, paid);
    }
    closeWithResultOf<JalaliDatePickerDialog>(picker, paid);
}

// The section's starting filter: one loan (a fee's loan, a loan handed over) or one member's loans.
LoanFilter startingFilter(const SectionPageRequest& request) {
    LoanFilter filter;
    const SectionContext& to = request.narrowedTo;
    // The first match wins: the loan, then the loan of a fee, then the member. A fee row without a
    // loan falls through to the member, and with none of them the filter stays empty.
    if (to.loan)
        filter.id = to.loan->id;
    else if (to.feeRow && to.feeRow->loan)
        filter.id = to.feeRow->loan->id;
    else if (to.member)
        filter.member = LoanMemberFilter{memberBriefOf(*to.member), std::nullopt};
    return filter;
}

} // namespace

LoanListUseCases LoanListUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    // The exporters may be missing from the container. The list then gets empty export services,
    // and the column use cases are not asked for.
    const std::shared_ptr<ListExporters> exporters = c.tryGet<ListExporters>();
    // The values are matched by position, so their order must follow that of LoanListUseCases.
    return {*c.get<FetchLoanPageUseCase>(),
            *c.get<GetLoanStatisticsUseCase>(),
            *c.get<DeleteLoanUseCase>(),
            *c.get<SettleLoanUseCase>(),
            *c.get<PayInstallmentUseCase>(),
            *c.get<GetLoanSortUseCase>(),
            *c.get<SetLoanSortUseCase>(),
            *c.get<GetCurrencyUseCase>(),
            AccountChipsUseCases::fromContainer(),
            MemberPickerUseCases::fromContainer(),
            exporters ? listExportServices(exporters, *c.get<GetLoanColumnsUseCase>(),
                                           *c.get<SetLoanColumnsUseCase>())
                      : ListExportServices{}};
}

LoanListScreen::LoanListScreen(LoanListUseCases useCases, SectionPageRequest request, QWidget* parent)
    : UseCaseListScreen(std::move(useCases), std::move(request), parent) {
    setObjectName(QStringLiteral("loanListScreen"));
    // The parameter `request` was moved into the base above, so the filter has to be read from the
    // base's copy through this->request().
    filter_ = startingFilter(this->request());
    currency_ = useCases_.getCurrency();
    // Comes last, once the filter and the currency that the list's methods read are in place.
    start();
}

FundListChrome LoanListScreen::chrome() const {
    FundListChrome shape;
    shape.title = ltx::loansTitle;
    shape.access = claim().permissions.loans;
    // The chip callbacks can outlive the screen, so they hold a QPointer and do nothing once it is
    // null. The const_cast is needed because this method is const while a toggle changes the
    // filter.
    QPointer<FundListScreenBase> self(const_cast<LoanListScreen*>(this));
    const auto toggler = [self](const QString& type) {
        return [self, type](bool on) {
            if (self)
                static_cast<LoanListScreen*>(self.data())->toggleType(type, on);
        };
    };
    const auto chip = [&](const QString& type) {
        // A chip shows as on while its type is in the filter, so the chips follow filter_ and hold
        // no state of their own.
        return FilterChipSetup{type, filter_.type.contains(type), toggler(type)};
    };
    shape.chips = {chip(loanwords::ordinary), chip(loanwords::emergency)};
    // Four labels for four columns, with the sums in the first and the last. loanColumnsDelta puts
    // its numbers in the same places.
    shape.totalLabels = {ltx::amountSum, QString(), QString(), ltx::balanceSum};
    // Copied so that the formatter below does not depend on the screen being alive.
    const Currency money = currency_;
    shape.amountText = [money](qint64 rials) { return formatMoney(money, rials); };
    shape.columns = loanTableColumns();
    shape.rowActionsAtEveryLevel = true; // "لیست اقساط" is always in the menu
    return shape;
}

ListRowContent LoanListScreen::rowContent(const LoanListItem& row, bool wide) const {
    return loanRowContent(row, wide, {currency_, access()});
}

QWidget* LoanListScreen::floatingButton() {
    QPointer<QWidget> self(this);
    auto* add = new AddButton([self] {
        // A press after the screen is gone does nothing.
        if (auto* screen = static_cast<LoanListScreen*>(self.data()))
            runGuarded(screen, screen->addLoan(), QStringLiteral("add loan"));
    });
    add->setObjectName(QStringLiteral("fabHeroTagLoanList"));
    return add;
}

// Works on a copy and hands it to setFilter, so filter_ is not changed behind the list's back.
// Removing the type before adding it keeps it in the filter once at most, even if "on" arrives
// twice.
void LoanListScreen::toggleType(const QString& type, bool on) {
    LoanFilter next = filter_;
    next.type.removeAll(type);
    if (on)
        next.type << type;
    setFilter(std::move(next), ListEvent::chipToggled);
}

QCoro::Task<std::optional<LoanFilter>> LoanListScreen::searchDialog() {
    return openLoanSearch(this, {useCases_.getCurrency, useCases_.accountChips, useCases_.members}, claim(),
                          filter_);
}

QCoro::Task<void> LoanListScreen::exportList(ExportType type) {
    const ListExportServices& services = useCases_.exporting;
    return exportRows(type, exportCall(services, &ListExporters::loans), services, filter_, currency_);
}

// Places a row that was just created, following the loans' own placement rules under the current
// filter and sort.
void LoanListScreen::placeNewLoan(const LoanListItem& row) {
    placeCreatedRow(row, [&](const QList<LoanListItem>& loaded, bool complete) {
        // The qualified name is needed: inside the class, the method of the same name hides the
        // free function.
        NewRowOutcome outcome = pelvora::placeNewLoan(loaded, row, filter_, sort(), complete);
        // The rules count two totals while the list shows four columns, so the change is spread
        // before the base applies it.
        outcome.statistics = loanColumnsDelta(outcome.statistics);
        return outcome;
    });
}

// Places a row whose values changed. The index is looked up by id at this moment, because an index
// from before a dialog may point to another loan by now.
void LoanListScreen::placeChangedLoan(const LoanListItem& row) {
    placeEditedRow(indexOfRow(row.id), row, [&](const QList<LoanListItem>& loaded, bool complete, int index) {
        ChangedRowOutcome outcome = placeEditedLoan(loaded, index, row, filter_, sort(), complete);
        outcome.statistics = loanColumnsDelta(outcome.statistics);
        return outcome;
    });
}

// Applies a new installment to the row as it is loaded now, not to the copy from before the form,
// so changes made meanwhile are kept. A loan that is no longer loaded is left alone.
void LoanListScreen::placeAddedInstallment(qint64 loanId, const AddedInstallment& installment) {
    const int index = indexOfRow(loanId);
    if (index < 0)
        return;
    placeChangedLoan(applyAddedInstallment(rows().at(index), installment, jalaliToday()));
}

// Finishes a payment or a settlement. A message means the server answered 404, so the loaded rows
// may be out of date and the whole list is renewed. With neither message nor row, nothing happens.
void LoanListScreen::applyDateActionOutcome(const std::optional<LoanListItem>& row,
                                            const std::optional<QString>& message) {
    if (message) {
        showErrorSnackBar(this, *message);
        renew(ListEvent::fullReload);
        return;
    }
    if (row)
        placeChangedLoan(*row);
}

QCoro::Task<void> LoanListScreen::showRowMenu(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    // A copy, not a reference: the list may change while the menu is open.
    const LoanListItem row = rows().at(index);
    auto choosing = chooseRowEntry<LoanRowAction>(row.id, formatMoney(currency_, row.amount),
                                                  loanMenuEntries(loanRowActions(row, access())));
    const std::optional<RowMenuChoice<LoanRowAction>> chosen = co_await std::move(choosing);
    if (!chosen)
        co_return;
    // The index that came back with the choice is used from here on, not the argument, which dates
    // from before the menu opened.
    const int at = chosen->index;
    using A = LoanRowAction;
    // Each action is awaited, so this task ends with the action and a failure inside it comes out
    // here. Opening the installments is a plain call with nothing to wait for.
    switch (chosen->entry) {
    case A::payNext: {
        auto paying = payNextAt(at);
        co_await std::move(paying);
        break;
    }
    case A::settle: {
        auto settling = settleAt(at);
        co_await std::move(settling);
        break;
    }
    case A::addInstallment: {
        auto adding = addInstallmentAt(at);
        co_await std::move(adding);
        break;
    }
    case A::installments:
        openInstallmentsAt(at);
        break;
    case A::open: {
        auto opening = openLoanAt(at);
        co_await std::move(opening);
        break;
    }
    case A::remove: {
        auto deleting = deleteLoanAt(at);
        co_await std::move(deleting);
        break;
    }
    }
}

// Opens the form without a loan, which makes it a form for granting one, and places the saved row.
// An empty result leaves the list unchanged.
QCoro::Task<void> LoanListScreen::addLoan() {
    LoanFormRequest form;
    form.fundId = fundId();
    auto opening = openLoanForm(this, std::move(form));
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<LoanListItem> saved = co_await std::move(guardedOpening);
    if (!saved)
        co_return;
    placeNewLoan(*saved);
}

QCoro::Task<void> LoanListScreen::openLoanAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const LoanListItem row = rows().at(index);
    LoanFormRequest form;
    form.fundId = fundId();
    form.loan = row;
    // The rule that chose between the edit and the details entry is asked again, so the form
    // matches the menu: a withdrawn borrower's loan opens read-only even with readWrite access.
    form.readOnly = !loanRowActions(row, access()).edit;
    auto opening = openLoanForm(this, std::move(form));
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<LoanListItem> saved = co_await std::move(guardedOpening);
    if (!saved)
        co_return;
    placeChangedLoan(*saved);
}

// Asks the question, then opens the date picker, and gives true when the picker closed with a day.
// The day itself is dropped, because the picker's confirmAction has already used it; what came of
// it is in the caller's outcome.
QCoro::Task<bool> LoanListScreen::confirmThenPickDay(ListActionDialogSetup question,
                                                     JalaliDatePickerOptions picker) {
    auto asking = confirmListAction(this, std::move(question));
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<bool> proceed = co_await std::move(guardedAsking);
    // An empty answer and a refusal both end here, before the picker opens.
    if (!proceed || !*proceed)
        co_return false;
    auto picking = pickJalaliDate(this, std::move(picker));
    auto guardedPicking = guardedRoute(this, std::move(picking));
    const std::optional<JalaliDate> picked = co_await std::move(guardedPicking);
    co_return picked.has_value();
}

// Pays the next installment of the row: question, date picker, then the server call made by the
// picker's confirm button. The screen touches its list only after all of that has ended.
QCoro::Task<void> LoanListScreen::payNextAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const LoanListItem row = rows().at(index);
    const Currency money = currency_;
    ListActionDialogSetup question;
    question.type = DialogType::warning;
    question.title = QStringLiteral("ثبت پرداخت قسط بعدی وام");
    question.message = nextPaymentQuestion(row, [money](qint64 rials) { return formatMoney(money, rials); });
    question.confirmLabel = ltx::proceed;
    // Shared by this coroutine and the picker's action, so it stays alive whichever of them ends
    // first.
    auto outcome = std::make_shared<DateActionOutcome>();
    JalaliDatePickerOptions options;
    options.title = QStringLiteral("تاریخ پرداخت قسط");
    options.confirmLabel = kit_texts::record;
    // The action gets copies of the use case, the fund and the row, so it does not reach into the
    // screen while the picker is open.
    const PayInstallmentUseCase pay = useCases_.payInstallment;
    const FundId fund = fundId();
    options.confirmAction = [pay, fund, row, outcome](QWidget* picker, JalaliDate day) {
        return payLoanOnDate(pay, fund, row, outcome, picker, day);
    };
    auto acting = confirmThenPickDay(std::move(question), std::move(options));
    auto guardedActing = guarded(this, std::move(acting));
    const std::optional<bool> done = co_await std::move(guardedActing);
    // Without a finished picker the outcome is not looked at, and the list stays as it is.
    if (!done || !*done)
        co_return;
    applyDateActionOutcome(outcome->row, outcome->message);
}

// Settles the loan by the same steps as payNextAt, with its own question and with settleOnDate as
// the picker's action.
QCoro::Task<void> LoanListScreen::settleAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const LoanListItem row = rows().at(index);
    ListActionDialogSetup question;
    question.type = DialogType::warning;
    question.title = ltx::settle;
    question.message = QStringLiteral("آیا برای ثبت پرداخت تمام اقساط این وام اطمینان دارید؟");
    question.confirmLabel = ltx::proceed;
    auto outcome = std::make_shared<DateActionOutcome>();
    JalaliDatePickerOptions options;
    options.title = QStringLiteral("تاریخ تسویه وام");
    options.confirmLabel = kit_texts::record;
    const SettleLoanUseCase settle = useCases_.settleLoan;
    const FundId fund = fundId();
    options.confirmAction = [settle, fund, row, outcome](QWidget* picker, JalaliDate day) {
        return settleOnDate(settle, fund, row, outcome, picker, day);
    };
    auto acting = confirmThenPickDay(std::move(question), std::move(options));
    auto guardedActing = guarded(this, std::move(acting));
    const std::optional<bool> done = co_await std::move(guardedActing);
    if (!done || !*done)
        co_return;
    applyDateActionOutcome(outcome->row, outcome->message);
}

// Deletes a loan after one question or two. The delete call is tied to the last dialog shown, so
// confirming the first of two questions deletes nothing yet.
QCoro::Task<void> LoanListScreen::deleteLoanAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const LoanListItem row = rows().at(index);
    const DeleteLoanUseCase deleteLoan = useCases_.deleteLoan;
    const FundId fund = fundId();
    // Holds copies, so the dialog can run it without relying on the screen's members or the row's
    // place in the list.
    const auto call = [deleteLoan, fund, id = row.id] { return deleteLoan(fund, id); };
    const std::optional<LoanDeleteSecondStep> second = loanDeleteSecondStep(row);
    ListActionDialogSetup first;
    first.title = loanDeleteTitle();
    first.message = loanDeleteQuestion();
    first.confirmLabel = kit_texts::remove;
    // Nothing else goes with this loan, so the first dialog carries the call itself.
    if (!second) {
        first.action = call;
        auto removing = deleteRow(index, std::move(first));
        co_await std::move(removing);
        co_return;
    }
    auto asking = confirmListAction(this, std::move(first));
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<bool> proceed = co_await std::move(guardedAsking);
    if (!proceed || !*proceed)
        co_return;
    // The rows may have shifted while the first question was open. With the old index the second
    // dialog could act on another loan, so the row is found again by its id, and the delete stops
    // if it is gone.
    const int at = indexOfRow(row.id);
    if (at < 0)
        co_return;
    ListActionDialogSetup last;
    last.title = second->title;
    last.message = second->question;
    last.confirmLabel = kit_texts::remove;
    last.action = call;
    auto removing = deleteRow(at, std::move(last));
    co_await std::move(removing);
}

QCoro::Task<void> LoanListScreen::addInstallmentAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const LoanListItem row = rows().at(index);
    auto opening = openInstallmentForm(this, installmentFormForLoan(fundId(), row));
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<InstallmentListItem> saved = co_await std::move(guardedOpening);
    if (!saved)
        co_return;
    // Passes the loan's id rather than the index, so that the row is looked up after the form has
    // closed.
    placeAddedInstallment(row.id,
                          AddedInstallment{saved->id, saved->amount, saved->dueDate, saved->paymentDate});
}

// Opens the installments narrowed to this loan. Unlike the other actions it waits for nothing and
// changes no row here.
void LoanListScreen::openInstallmentsAt(int index) {
    if (index < 0 || index >= rows().size())
        return;
    openInstallmentsOfLoan(this, request(), rows().at(index));
}

} // namespace pelvora
