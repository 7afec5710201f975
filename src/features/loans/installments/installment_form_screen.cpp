/*
 * Runs the form that adds, edits or shows one installment, from building the fields to closing
 * with the saved row. The constructor builds the fields first and then starts loading, because
 * fillRecord writes into those widgets. The chosen borrower and loan are held in currentMember_
 * and chosenLoan_, and setChosenLoan keeps the loan and account fields in step with them. Saving
 * reads the fields, asks about an amount difference against loaded_, sends the installment with
 * any adjustment, and closes. An empty answer along that path ends the save early and leaves the
 * form open.
 */
#include "features/loans/installments/installment_form_screen.h"

#include "core/base/di_container.h"
#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/money_input.h"
#include "features/loans/installments/installment_texts.h"
#include "features/loans/pickers/loan_picker_field.h"
#include "features/members/picker/member_select_field.h"
#include "model/funds/fund_account_category.h"
#include "ui_kit/dialogs/question_dialog.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/navigation/navigator.h"

#include <QLineEdit>
#include <QPointer>

namespace pelvora {

namespace {

namespace itx = installment_texts;

// clang-format off
const QString accountNote = QStringLiteral("ویرایش حساب اقساط از طریق ویرایش وام قابل انجام است.");
// clang-format on

// A request that names its installment (an id above 0) opens the form on that installment.
InstallmentFormRequest withRequestRow(InstallmentFormRequest request) {
    // An existing row wins over the request's id. An id that is absent, 0 or negative leaves the
    // row unset, so the form stays one for a new installment.
    if (!request.row && request.request && request.request->installmentID.value_or(0) > 0) {
        InstallmentListItem row;
        row.id = *request.request->installmentID;
        request.row = row;
    }
    return request;
}

// The title depends on the row first and the mode second: no row gives the add title even on a
// read-only form, and a row in a mode other than edit gives the details title.
FormPage::Options installmentFormOptions(const InstallmentFormRequest& request) {
    const FormMode mode = formModeOf(request.row.has_value(), request.readOnly);
    const QString title = !request.row             ? itx::addTitle
                          : mode == FormMode::edit ? itx::editTitle
                                                   : itx::detailsTitle;
    return recordFormOptions(mode, title, request.requestId, list_texts::add);
}

} // namespace

InstallmentFormUseCases InstallmentFormUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    // The values fill the struct by position, so their order must follow the field order of
    // InstallmentFormUseCases.
    return {*c.get<GetInstallmentFormDataUseCase>(),
            *c.get<SaveInstallmentUseCase>(),
            *c.get<GetCurrencyUseCase>(),
            AccountDropdownUseCases::fromContainer(),
            MemberLoanPickerServices::fromContainer(),
            MemberPickerUseCases::fromContainer()};
}

InstallmentFormScreen::InstallmentFormScreen(InstallmentFormUseCases useCases, InstallmentFormRequest request,
                                             QWidget* parent)
    : RecordFormPage(std::move(useCases), withRequestRow(std::move(request)), &installmentFormOptions,
                     parent) {
    setObjectName(QStringLiteral("installmentFormScreen"));
    // The list is filled before buildFields hands it to the member field, so a preset borrower is
    // there from the start.
    if (args_.presetMember)
        *members_ = {*args_.presetMember};
    currentMember_ = args_.presetMember;
    chosenLoan_ = args_.presetLoan;
    buildFields();
    // A new installment for a request loads the request's loan.
    start(args_.row || args_.request);
}

// Sends the installment id, the loan id or both, depending on what the form was opened with. A
// request for a new installment has no row, so just its loan id goes out.
QCoro::Task<InstallmentDetails> InstallmentFormScreen::fetchRecord() {
    const std::optional<qint64> installmentId = args_.row ? std::optional(args_.row->id) : std::nullopt;
    const std::optional<qint64> loanId = args_.request ? std::optional(args_.request->loanID) : std::nullopt;
    return useCases_.getFormData(args_.fundId, installmentId, loanId);
}

void InstallmentFormScreen::buildFields() {
    const bool readOnly = isReadOnly();
    // Borrower and loan are locked separately: a preset loan without a preset member fixes the
    // loan but still lets the borrower be chosen. A row or a request locks both.
    const bool memberChangeable = isNew() && !args_.presetMember && !args_.request;
    const bool loanChangeable = isNew() && !args_.presetLoan && !args_.request;
    ResponsiveGrid* grid = this->grid();
    QWidget* cells = grid->parentWidget();
    // The field callbacks hold this guarded pointer, which turns null when the screen is
    // destroyed, so a late callback does nothing.
    QPointer<InstallmentFormScreen> self(this);

    MemberSelectFieldOptions member;
    member.label = itx::borrower;
    member.fundId = args_.fundId.value();
    member.members = useCases_.members;
    member.filter.withdrawn = false;
    // The field and the form share this one list through the pointer, which is how memberChanged
    // can read the new choice from members_.
    member.selection = members_;
    member.single = true;
    member.readOnly = !memberChangeable;
    member.requiredMark = memberChangeable ? QStringLiteral(" *") : QString();
    member.onChanged = [self] {
        if (self)
            self->memberChanged();
    };
    member_ = new MemberSelectField(std::move(member), cells);
    member_->setObjectName(QStringLiteral("member"));
    if (memberChangeable)
        validator().add(member_->formField());
    grid->addWidget(member_);

    LoanPickerFieldOptions loan;
    loan.services = useCases_.loanPicker;
    loan.fundId = args_.fundId.value();
    loan.memberId = currentMember_ ? currentMember_->id : 0;
    loan.filter.notSettled = true;
    loan.readOnly = readOnly;
    loan.chosen = chosenLoan_;
    // A loan that is fixed gets neither the callback nor the validator below, so it can't replace
    // chosenLoan_ or block the save.
    if (loanChangeable)
        loan.onChanged = [self](const MemberLoan& picked) {
            if (self)
                self->setChosenLoan(picked);
        };
    loan_ = new LoanPickerField(std::move(loan), cells);
    loan_->setObjectName(QStringLiteral("loan"));
    if (loanChangeable)
        validator().add(loan_->formField());
    grid->addWidget(loan_);

    // Fixed to the loan's installments account: no change action, never validated.
    FormAccountField account;
    account.objectName = QStringLiteral("fundAccount");
    account.label = QStringLiteral("حساب قسط");
    account.validationMessage = QStringLiteral("حساب قسط را انتخاب کنید.");
    account.note = readOnly ? QString() : accountNote;
    account.fundId = args_.fundId.value();
    account.category = FundAccountCategory::installment;
    account.shownId = chosenLoan_ ? chosenLoan_->installmentsFundAccountID : 0;
    account_ = addAccountField(std::move(account));

    amount_ = addMoneyField(QStringLiteral("amount"), itx::amountField, currency_, true,
                            QStringLiteral("مبلغ قسط را وارد کنید."));
    grid->addWidget(amount_);
    dueDate_ = addDateField(QStringLiteral("dueDate"), itx::dueDate, true);
    paymentDate_ = addDateField(QStringLiteral("paymentDate"), itx::paymentDate, true);

    addEntryNotes(510);

    // Runs last because it needs both loan_ and account_ to exist. It sets their first visibility,
    // hiding the account while no loan is chosen.
    setChosenLoan(chosenLoan_);
}

// Compares borrowers by id, with 0 standing for none. Going from member 7 to member 12 drops the
// chosen loan, since it belonged to the earlier borrower, while picking member 7 again keeps it.
void InstallmentFormScreen::memberChanged() {
    const std::optional<MemberBrief> chosen =
        members_->isEmpty() ? std::nullopt : std::optional(members_->first());
    const bool other = (chosen ? chosen->id : 0) != (currentMember_ ? currentMember_->id : 0);
    // Must be set before setChosenLoan, which reads currentMember_ to decide whether the loan
    // field is visible.
    currentMember_ = chosen;
    loan_->setMemberId(chosen ? chosen->id : 0);
    if (other)
        setChosenLoan(std::nullopt);
    else
        setChosenLoan(chosenLoan_);
}

// The one place that changes chosenLoan_ after construction, so the field, the account and the
// visibility rules follow together. Clearing the loan hides the account field but leaves its last
// selected id in place.
void InstallmentFormScreen::setChosenLoan(const std::optional<MemberLoan>& loan) {
    chosenLoan_ = loan;
    loan_->setChosenLoan(loan);
    loan_->setVisible(args_.row.has_value() || currentMember_.has_value());
    account_->setVisible(loan.has_value());
    if (loan)
        account_->setSelectedId(loan->installmentsFundAccountID);
}

InstallmentFormValues InstallmentFormScreen::values() const {
    InstallmentFormValues v;
    v.member = currentMember_;
    v.loan = chosenLoan_;
    v.amount = amount_->lineEdit()->text();
    v.dueDate = dueDate_->text();
    v.paymentDate = paymentDate_->text();
    v.trackingCode = trackingCodeEdit()->text();
    v.description = descriptionEdit()->toPlainText();
    return v;
}

void InstallmentFormScreen::fillRecord(const InstallmentDetails& details) {
    const InstallmentFormValues v = installmentFormFill(details, args_.request, currency_, isReadOnly());
    // A new list: the field shows the loaded borrower (the same list would keep its text).
    members_ = std::make_shared<QList<MemberBrief>>(QList<MemberBrief>{*v.member});
    member_->setSelection(members_);
    currentMember_ = v.member;
    // The member id goes in before the loan, the same order memberChanged uses.
    loan_->setMemberId(v.member->id);
    setChosenLoan(v.loan);
    amount_->lineEdit()->setText(v.amount);
    dueDate_->setText(v.dueDate);
    paymentDate_->setText(v.paymentDate);
    setServerText(trackingCodeEdit(), v.trackingCode);
    setServerText(descriptionEdit(), v.description);
    // A record with id 0 leaves loaded_ empty. askAdjustment then has no earlier amount to compare
    // with and returns without asking.
    loaded_.reset();
    if (details.id != 0)
        loaded_ = details;
    setAuditStamps(details.audit);
}

// Has three outcomes: an empty optional calls the save off, an empty Adjustment saves this
// installment alone, and a filled one adds changes to other installments or a new installment.
QCoro::Task<std::optional<InstallmentFormScreen::Adjustment>>
InstallmentFormScreen::askAdjustment(const Installment& installment) {
    Adjustment none;
    if (!loaded_)
        co_return none;
    const QList<ScheduledInstallment> next =
        loaded_->nextInstallments.value_or(QList<ScheduledInstallment>());
    const Currency money = currency_;
    // For a loaded amount of 1000, a new amount of 1200 gives a difference of −200, to be taken
    // from the following installments. A new amount of 700 gives 300, which goes onto the next
    // installment or, when none follows, into a new one.
    const std::optional<AdjustmentCase> adjustment =
        adjustmentCase(loaded_->amount, installment.amount, next,
                       [money](qint64 rials) { return formatMoney(money, rials); });
    if (!adjustment)
        co_return none;
    auto asking = askQuestion(this, DialogType::warning, adjustment->title, adjustment->question);
    auto guardedAsking = guardedRoute(this, std::move(asking));
    const std::optional<bool> yes = co_await std::move(guardedAsking);
    if (!yes)
        co_return std::nullopt; // "انصراف", or the form has gone
    // Answering no still saves the edited amount and leaves the other installments as they are.
    if (!*yes)
        co_return none;
    Adjustment chosen;
    if (adjustment->kind != AdjustmentKind::addNew) {
        chosen.others = othersForYes(*adjustment, next);
        // othersForYes returns just the changes, so the walk is repeated for the remainder. A
        // raise of 500 over installments of 300 and 100 gives changes of −300 and −100 and leaves
        // 100 unmoved.
        if (adjustment->kind == AdjustmentKind::lowerNext)
            chosen.unmoved = walkOthers(next, adjustment->difference).unmoved;
        co_return chosen;
    }
    const std::optional<JalaliDate> opensAt = newInstallmentPickerDate(installment.dueDate);
    // With the due date field empty there is no date to open the picker at, so the new installment
    // is added without a due date.
    if (!opensAt) {
        chosen.added = newInstallmentForYes(*adjustment, std::nullopt);
        co_return chosen;
    }
    JalaliDatePickerOptions options;
    options.title = QStringLiteral("سررسید قسط بعدی");
    options.initial = opensAt;
    options.firstYear = 1300;
    options.lastYear = 1500;
    auto picking = pickJalaliDate(this, std::move(options));
    auto guardedPicking = guardedRoute(this, std::move(picking));
    const std::optional<JalaliDate> due = co_await std::move(guardedPicking);
    // Leaving the date picker without a date calls off the whole save, even though the question
    // was answered yes.
    if (!due)
        co_return std::nullopt;
    chosen.added = newInstallmentForYes(*adjustment, due->withoutTime());
    co_return chosen;
}

// The order matters: the fields are read and the question is answered before anything is sent, and
// the form closes after the server has returned the saved installment.
QCoro::Task<void> InstallmentFormScreen::save() {
    const InstallmentFormValues v = values();
    const std::optional<Installment> read =
        readEntry([&] { return installmentOfForm(v, args_.row ? args_.row->id : 0); });
    if (!read)
        co_return;
    // askAdjustment takes this by reference and reads its due date after waiting for an answer, so
    // it has to stay alive in this coroutine until then.
    const Installment installment = *read;
    auto asking = askAdjustment(installment);
    auto guardedAsking = guarded(this, std::move(asking));
    // The outer optional comes from guarded and the inner one from askAdjustment. If either is
    // empty, nothing is sent.
    const std::optional<std::optional<Adjustment>> answered = co_await std::move(guardedAsking);
    if (!answered || !*answered)
        co_return;
    const Adjustment adjustment = **answered;
    const SaveInstallmentUseCase saveInstallment = useCases_.save;
    auto saving =
        saveInstallment(args_.fundId, installment, adjustment.others, adjustment.added, args_.requestId);
    auto guardedSaving = guarded(this, std::move(saving));
    const std::optional<Installment> saved = co_await std::move(guardedSaving);
    if (!saved)
        co_return;
    // A new installment counts as a change to others too, so the closing row reports it in the
    // same flag.
    const bool changedOthers = adjustment.others.has_value() || adjustment.added.has_value();
    // Requested before the form closes, since the message is meant to appear after that. With 100
    // left unmoved, the text names 100 in the form's currency.
    if (adjustment.unmoved > 0)
        showErrorAfterRouteCloses(this, unmovedRaiseMessage(formatMoney(currency_, adjustment.unmoved)));
    // Uses the loan and member captured in v before the first wait, so the row matches what was
    // sent.
    closeWithResult(this, Result(installmentSavedRow(*saved, args_.row, v.loan, v.member, changedOthers)));
}

} // namespace pelvora
