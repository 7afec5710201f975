/*
 * Runs the installments list: it builds the chips, rows and menus for the list base and carries
 * each row action through to the server and back into the list. An action copies the row, awaits a
 * picker, dialog or form, marks the screen as changed on success, and hands the new row with the
 * verdict of the list rules to applyUpdate; a delete goes through the base instead. Because the
 * list can reload during such a wait, rows are looked up again by id rather than by the old index.
 * The changed_ flag decides what leaving the screen asks of the page below.
 */
#include "features/loans/installments/installment_list_screen.h"

#include "core/base/di_container.h"
#include "core/l10n/money.h"
#include "features/loans/installment_routes.h"
#include "features/loans/installments/installment_search_dialog.h"
#include "features/loans/installments/installment_texts.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/theme.h"

namespace pelvora {

namespace {

namespace itx = installment_texts;

// Handles each entry of the enum, as there is no default branch: a new entry without a case here
// would give a default-constructed item.
MenuDialogItem installmentMenuItem(InstallmentMenuEntry entry) {
    using E = InstallmentMenuEntry;
    MenuDialogItem item;
    switch (entry) {
    case E::recordPayment:
        item = {Icon::payments, theme::colors::success, std::nullopt, std::nullopt, itx::recordPayment, {}};
        break;
    case E::removePayment:
        item = {Icon::close, theme::colors::warning, std::nullopt, std::nullopt, itx::removePayment, {}};
        break;
    case E::edit:
        item = {Icon::editOutlined, theme::colors::secondaryText,
                std::nullopt,       std::nullopt,
                kit_texts::edit,    {}};
        break;
    case E::details:
        item = {Icon::info, theme::colors::secondaryText, std::nullopt, std::nullopt, kit_texts::details, {}};
        break;
    case E::remove:
        item = {Icon::close, theme::colors::error, std::nullopt, std::nullopt, kit_texts::remove, {}};
        break;
    }
    return item;
}

// Keeps the given order and pairs each item with its enum value, which showRowMenu switches on
// once the choice comes back.
QList<TypedMenuEntry<InstallmentMenuEntry>>
installmentMenuEntries(const QList<InstallmentMenuEntry>& entries) {
    QList<TypedMenuEntry<InstallmentMenuEntry>> menu;
    for (InstallmentMenuEntry entry : entries) {
        menu << TypedMenuItem<InstallmentMenuEntry>{installmentMenuItem(entry), entry};
        if (entry == InstallmentMenuEntry::recordPayment || entry == InstallmentMenuEntry::removePayment)
            menu << std::nullopt; // the divider after the payment entry
    }
    return menu;
}

// The confirm action of the payment date: the payment at 12:00 of the chosen day, then the picker closes
// with that date. A 404 closes it without a date and leaves the server's message for the screen; any
// other failure stays on the picker's button.
QCoro::Task<void> payInstallmentOnDate(PayInstallmentUseCase pay, FundId fund, qint64 id,
                                       std::shared_ptr<std::optional<QString>> missing,
                                       QPointer<QWidget> picker, JalaliDate date) {
    // The picker supplies a day; the time is fixed here. The same value is sent and returned as
    // the picker's result, so the row in the list gets exactly the date that was recorded.
    const JalaliDate at = date.withTime(ClockTime{12, 0, 0});
    try {
        auto paying = pay(fund, id, std::optional<JalaliDate>(at), false);
        // The task is tied to the picker: an empty result means there is no picker left to close.
        auto guardedPaying = guarded(picker, std::move(paying));
        const auto paid = co_await std::move(guardedPaying);
        if (paid)
            closeWithResultOf<JalaliDatePickerDialog>(picker, at);
    } catch (const ApiException& e) {
        // Rethrowing leaves the picker open with the failure on its button. A 404 is rethrown as
        // well when the picker is no longer mounted, since there is then no route to close.
        if (e.statusCode != 404 || !isMounted(picker))
            throw;
        *missing = e.message;
        // The message is stored before the route closes, because closing lets recordPaymentAt
        // continue, and that reads it straight away.
        closeCurrentRoute(picker);
    }
}

// Uses the same use case as recording a payment; passing no date is what makes it a removal. A
// failure propagates to the dialog action that awaits it.
QCoro::Task<void> removePayment(PayInstallmentUseCase pay, FundId fund, qint64 id) {
    auto removing = pay(fund, id, std::nullopt, false);
    co_await std::move(removing);
}

} // namespace

// A loan takes precedence over a member when both are given, and neither yields an empty filter.
// The member goes inside the loan part without a leader, so the search dialog later shows it with
// the group switch off.
InstallmentFilter initialInstallmentFilter(const SectionContext& narrowedTo) {
    InstallmentFilter filter;
    if (narrowedTo.loan) {
        filter.loanID = narrowedTo.loan->id;
    } else if (narrowedTo.member) {
        InstallmentLoanFilter loan;
        loan.member = InstallmentMemberFilter{memberBriefOf(*narrowedTo.member), std::nullopt};
        filter.loan = loan;
    }
    return filter;
}

InstallmentListUseCases InstallmentListUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    // Exporters are optional: without them the column use cases are not asked for, and the empty
    // services mean no export. The other use cases are dereferenced directly and have to be
    // registered in the container.
    std::shared_ptr<ListExporters> exporters = c.tryGet<ListExporters>();
    ListExportServices exportServices =
        exporters ? listExportServices(exporters, *c.get<GetInstallmentColumnsUseCase>(),
                                       *c.get<SetInstallmentColumnsUseCase>())
                  : ListExportServices{};
    return {*c.get<FetchInstallmentPageUseCase>(), *c.get<GetInstallmentStatisticsUseCase>(),
            *c.get<PayInstallmentUseCase>(),       *c.get<DeleteInstallmentUseCase>(),
            *c.get<GetInstallmentSortUseCase>(),   *c.get<SetInstallmentSortUseCase>(),
            *c.get<GetCurrencyUseCase>(),          AccountChipsUseCases::fromContainer(),
            MemberPickerUseCases::fromContainer(), std::move(exportServices)};
}

InstallmentListScreen::InstallmentListScreen(InstallmentListUseCases useCases, SectionPageRequest request,
                                             QWidget* parent)
    : UseCaseListScreen(std::move(useCases), std::move(request), parent) {
    setObjectName(QStringLiteral("installmentListScreen"));
    // Read through this->request() because the parameter of the same name was already moved into
    // the base and must not be used any more.
    filter_ = initialInstallmentFilter(this->request().narrowedTo);
    currency_ = useCases_.getCurrency();
    // Comes last: chrome() and rowContent() depend on filter_ and currency_, so both need their
    // values before the list starts.
    start();
}

SectionBack InstallmentListScreen::backAction() {
    if (!changed_)
        return SectionBack::leave;
    // Looks at the current filter, not at the one the screen opened with, so a search for a
    // withdrawn member counts too. A screen narrowed by loan id alone has no member part and
    // therefore refreshes the page below.
    const bool withdrawnBorrower =
        filter_.loan && filter_.loan->member && filter_.loan->member->member.withdrawalDate.has_value();
    return withdrawnBorrower ? SectionBack::leave : SectionBack::leaveAndRefreshBelow;
}

// The flag only ever goes up: false or no value leaves an earlier change recorded, so a later
// plain refresh cannot hide it from backAction().
void InstallmentListScreen::refresh(std::optional<bool> changed) {
    if (changed.value_or(false))
        changed_ = true;
    FundListScreenBase::refresh(changed);
}

FundListChrome InstallmentListScreen::chrome() const {
    FundListChrome shape;
    shape.title = itx::installments;
    shape.access = claim().permissions.loans;
    // chrome() is const while the chips have to change the filter, hence the cast. The weak
    // pointer turns a toggle that arrives after the screen is destroyed into a no-op.
    QPointer<FundListScreenBase> self(const_cast<InstallmentListScreen*>(this));
    const auto toggler = [self](bool paid) {
        return [self, paid](bool on) {
            if (self)
                static_cast<InstallmentListScreen*>(self.data())->togglePaid(paid, on);
        };
    };
    // The chips are independent: paid is a list of bools, so both, one or neither can be on.
    shape.chips = {FilterChipSetup{itx::paidChip, filter_.paid.contains(true), toggler(true)},
                   FilterChipSetup{itx::unpaidChip, filter_.paid.contains(false), toggler(false)}};
    shape.totalLabels = {list_texts::total};
    // A copy, so that the formatter does not hold on to the screen.
    const Currency money = currency_;
    shape.amountText = [money](qint64 rials) { return formatMoney(money, rials); };
    shape.columns = installmentTableColumns();
    return shape;
}

ListRowContent InstallmentListScreen::rowContent(const InstallmentListItem& row, bool wide) const {
    return installmentRowContent(row, wide, {currency_, access()});
}

QWidget* InstallmentListScreen::floatingButton() {
    // The button may fire when the screen is already gone, so the click checks the weak pointer
    // before starting the coroutine.
    QPointer<QWidget> self(this);
    auto* add = new AddButton([self] {
        if (auto* screen = static_cast<InstallmentListScreen*>(self.data()))
            runGuarded(screen, screen->addInstallment(), QStringLiteral("add installment"));
    });
    add->setObjectName(QStringLiteral("fabHeroTagInstallmentList"));
    return add;
}

// Removing first keeps each value in the list at most once, even if a chip reports "on" twice.
// From {true}, switching unpaid on gives {true, false}; switching paid off then gives {false}. The
// change is made on a copy and reaches the list through setFilter, which gets the event along with
// it.
void InstallmentListScreen::togglePaid(bool paid, bool on) {
    InstallmentFilter next = filter_;
    next.paid.removeAll(paid);
    if (on)
        next.paid << paid;
    setFilter(std::move(next), ListEvent::chipToggled);
}

QCoro::Task<void> InstallmentListScreen::exportList(ExportType type) {
    // Refers to the screen's own member, not to a local, because the returned task may still run
    // after this function has ended.
    const ListExportServices& services = useCases_.exporting;
    return exportRows(type, exportCall(services, &ListExporters::installments), services, filter_, currency_);
}

QCoro::Task<std::optional<InstallmentFilter>> InstallmentListScreen::searchDialog() {
    return openSearchDialog<InstallmentFilter>(
        this, installmentSearchDialog,
        SearchUseCases{useCases_.getCurrency, useCases_.accountChips, useCases_.members}, claim(), filter_,
        nullptr);
}

// Carries out a rule's verdict. Only a removal or replacement needs the row's position and the
// statistics delta; a full reload leaves before either is used.
void InstallmentListScreen::applyUpdate(const InstallmentListItem& row, const InstallmentListUpdate& update) {
    switch (update.action) {
    case InstallmentListAction::nothing:
        return;
    case InstallmentListAction::fullReload:
        renew(ListEvent::fullReload);
        return;
    case InstallmentListAction::remove:
    case InstallmentListAction::replace:
        break;
    }
    const int at = indexOfRow(row.id);
    if (at < 0) { // the pages were loaded again meanwhile: the server's figures follow
        renew(ListEvent::fullReload);
        return;
    }
    if (update.action == InstallmentListAction::remove)
        removeRow(at);
    else
        replaceRow(at, row);
    // Reached only after the row was really removed or replaced. Adding the delta after a reload
    // would count the change twice, as the reloaded figures already include it.
    applyStatistics(update.statistics);
}

QCoro::Task<void> InstallmentListScreen::showRowMenu(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    // Copied, not referenced: the rows may be replaced while the menu is open.
    const InstallmentListItem row = rows().at(index);
    auto choosing =
        chooseRowEntry<InstallmentMenuEntry>(row.id, formatMoney(currency_, row.amount),
                                             installmentMenuEntries(installmentRowMenu(row, access())));
    const std::optional<RowMenuChoice<InstallmentMenuEntry>> chosen = co_await std::move(choosing);
    if (!chosen)
        co_return;
    // Take the index that comes with the choice instead of the parameter: the menu was opened for
    // a row id, and the row may have moved in the meantime.
    const int at = chosen->index;
    switch (chosen->entry) {
    case InstallmentMenuEntry::recordPayment: {
        auto paying = recordPaymentAt(at);
        co_await std::move(paying);
        break;
    }
    case InstallmentMenuEntry::removePayment: {
        auto removing = removePaymentAt(at);
        co_await std::move(removing);
        break;
    }
    // Both entries open the same form. Whether it is read-only is worked out again from the row
    // and the access level, not from the entry chosen.
    case InstallmentMenuEntry::edit:
    case InstallmentMenuEntry::details: {
        auto opening = openInstallmentAt(at);
        co_await std::move(opening);
        break;
    }
    case InstallmentMenuEntry::remove: {
        auto deleting = deleteInstallmentAt(at);
        co_await std::move(deleting);
        break;
    }
    }
}

// Lets the user pick a day, with the payment made while the picker is still open, then brings the
// row up to date. There are three outcomes after the wait: the installment was missing on the
// server, the picker closed without a date, or the payment was recorded.
QCoro::Task<void> InstallmentListScreen::recordPaymentAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    InstallmentListItem row = rows().at(index);
    // Shared between the confirm action and this coroutine: the picker's result can only carry a
    // date, so the 404 message travels beside it.
    auto missing = std::make_shared<std::optional<QString>>();
    JalaliDatePickerOptions options;
    options.title = itx::paymentPickerTitle;
    options.firstYear = 1300;
    options.lastYear = 1500;
    options.confirmLabel = kit_texts::record;
    const PayInstallmentUseCase pay = useCases_.pay;
    const FundId fund = fundId();
    // Captures values only and not the screen, so a running payment does not depend on the screen
    // staying alive.
    options.confirmAction = [pay, fund, id = row.id, missing](QWidget* picker, JalaliDate date) {
        return payInstallmentOnDate(pay, fund, id, missing, picker, date);
    };
    auto picking = pickJalaliDate(this, std::move(options));
    auto guardedPicking = guarded(this, std::move(picking));
    // The outer optional tells whether the screen still exists, the inner one whether the picker
    // returned a date; they are tested separately below.
    const std::optional<std::optional<JalaliDate>> closed = co_await std::move(guardedPicking);
    if (!closed)
        co_return; // the screen has gone
    if (*missing) {
        // The installment is gone on the server: everything loads again, and its message follows.
        changed_ = true;
        renew(ListEvent::fullReload);
        showErrorAfterRouteCloses(this, **missing);
        co_return;
    }
    if (!*closed)
        co_return;
    changed_ = true;
    // Set before the rule is asked, since the filter has to be checked against the row as it is
    // now. The argument on the next line would otherwise judge the unpaid state.
    row.paymentDate = **closed;
    applyUpdate(row, afterInstallmentPayment(row, filter_));
}

// Asks first and clears the payment from within the dialog, so true comes back only for a
// confirmed removal. The question depends on the amount: a zero installment gets the text without
// one.
QCoro::Task<void> InstallmentListScreen::removePaymentAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    InstallmentListItem row = rows().at(index);
    const PayInstallmentUseCase pay = useCases_.pay;
    const FundId fund = fundId();
    ListActionDialogSetup dialog;
    dialog.type = DialogType::warning;
    dialog.title = itx::removePaymentTitle;
    dialog.message = removePaymentQuestion(formatMoney(currency_, row.amount), row.amount);
    dialog.confirmLabel = kit_texts::remove;
    dialog.action = [pay, fund, id = row.id] { return removePayment(pay, fund, id); };
    auto asking = confirmListAction(this, std::move(dialog));
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<bool> removed = co_await std::move(guardedAsking);
    // Two cases end here: the screen has gone, or the dialog was not confirmed.
    if (!removed || !*removed)
        co_return;
    changed_ = true;
    // Cleared on the copy before the filter check, so the row is judged as unpaid; applyUpdate
    // then reloads the list or drops the row.
    row.paymentDate.reset();
    applyUpdate(row, afterInstallmentPayment(row, filter_));
}

// The base's deleteRowThrough gets the texts and the use case and reports whether the delete
// happened. No applyUpdate follows, unlike the payment actions; only the flag for backAction() is
// kept here.
QCoro::Task<void> InstallmentListScreen::deleteInstallmentAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const InstallmentListItem row = rows().at(index);
    auto removing = deleteRowThrough(index, itx::deleteTitle,
                                     deleteInstallmentQuestion(formatMoney(currency_, row.amount), row),
                                     useCases_.deleteInstallment);
    auto guardedRemoving = guarded(this, std::move(removing));
    const std::optional<bool> removed = co_await std::move(guardedRemoving);
    if (removed && *removed)
        changed_ = true;
}

// Shows the form for an existing row and follows whatever it saved. Closing it without saving
// returns nothing and leaves both the list and changed_ alone.
QCoro::Task<void> InstallmentListScreen::openInstallmentAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const InstallmentListItem row = rows().at(index);
    InstallmentFormRequest form{fundId()};
    form.row = row;
    form.readOnly = !installmentRowEditable(row, access());
    auto opening = openInstallmentForm(this, std::move(form));
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<InstallmentListItem> saved = co_await std::move(guardedOpening);
    if (!saved)
        co_return;
    changed_ = true;
    // The form may stay open for long, so the position is searched again by id. If the row is no
    // longer loaded there is no old version to compare with, and a reload brings the saved state.
    const int at = indexOfRow(row.id);
    if (at < 0) {
        renew(ListEvent::fullReload);
        co_return;
    }
    // The old side is the row the list holds now, not the copy taken before the form opened, so
    // the difference fits the total on display: 500 in the list and 700 saved adds 200.
    applyUpdate(*saved, afterInstallmentEdit(rows().at(at), *saved, filter_));
}

// The request carries no row, which makes the form start a new installment.
QCoro::Task<void> InstallmentListScreen::addInstallment() {
    auto opening = openInstallmentForm(this, InstallmentFormRequest{fundId()});
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<InstallmentListItem> saved = co_await std::move(guardedOpening);
    if (!saved)
        co_return;
    changed_ = true;
    // The rule answers with a reload or with nothing, so applyUpdate never searches for the new
    // row's id, which the list would not hold yet.
    applyUpdate(*saved, afterInstallmentAdded(*saved, filter_));
}

} // namespace pelvora
