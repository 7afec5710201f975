/*
 * Runs the loan form for creating, editing and viewing a loan. The text of the plan fields lives
 * in plan_: an edit changes it there, the plan functions derive what depends on it, and showPlan
 * writes the result back to the widgets. syncing_ is a counter raised around such writes, so that
 * the signals they cause are not taken for user edits. On an existing loan, fillRecord replaces
 * the plan with one inferred from the loaded installments. Saving gathers the fields with input,
 * lets loanFormSave decide what to send, and asks first when that names a confirmation subject.
 */
#include "features/loans/loans/loan_form_screen.h"
#include "ui_kit/feedback/kit_texts.h"

#include "core/base/di_container.h"
#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/money_input.h"
#include "core/l10n/persian_text.h"
#include "features/lists/list_action_dialog.h"
#include "features/loans/loan_texts.h"
#include "features/loans/loans/loan_amount_validation.h"
#include "features/members/picker/member_select_field.h"
#include "model/funds/fund_account_category.h"
#include "model/loans/loan_words.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/field_pair.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/theme.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace pelvora {

namespace {

namespace ltx = loan_texts;

// Begins with a space because it is appended directly to a label.
const QString enterSuffix = QStringLiteral(" را وارد کنید.");
const QString installmentAmountLabel = QStringLiteral("مبلغ قسط");

bool openedOnLoan(const LoanFormRequest& args) {
    return args.loan.has_value() || args.loanId.has_value();
}

// The list row wins over the bare id; 0 means that neither was given.
qint64 loanIdOf(const LoanFormRequest& args) {
    return args.loan ? args.loan->id : args.loanId.value_or(0);
}

// The request id is passed on only in create mode; a form opened on a loan passes none, even if
// args holds one.
FormPage::Options loanFormOptions(const LoanFormRequest& args) {
    const FormMode mode = formModeOf(openedOnLoan(args), args.readOnly);
    const QString title = mode == FormMode::create ? ltx::newLoan
                          : mode == FormMode::edit ? ltx::editLoan
                                                   : ltx::loanDetails;
    return recordFormOptions(mode, title, mode == FormMode::create ? args.requestId : std::nullopt);
}

// Makes the picker's kind of member from the reference inside the loan. A missing profile becomes
// an empty name, and leaderID is set afterwards because the call above it does not receive it.
MemberBrief briefOfRef(qint64 id, const MemberRef& ref) {
    MemberBrief brief =
        makeMemberBrief(id, ref.profile.value_or(PersonName{}), {ref.membershipNumber, ref.withdrawalDate});
    brief.leaderID = ref.leaderID;
    return brief;
}

// Plain text is set explicitly, as QLabel would otherwise guess the format and could read a text
// as markup.
QLabel* noteLabel(const QString& text, QWidget* parent) {
    auto* note = new QLabel(text, parent);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setFont(theme::text::subtitle.font());
    return note;
}

// Stacks the parts in one cell. The layout reparents them to that cell, so it owns them, and
// hiding the cell hides them all, which updateShape relies on for the odd installment.
QWidget* column(const QList<QWidget*>& parts, QWidget* parent) {
    auto* cell = new QWidget(parent);
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QWidget* part : parts)
        layout->addWidget(part);
    return cell;
}

} // namespace

// The pointers from the container are dereferenced unchecked, so these use cases must be
// registered before a form is opened.
LoanFormUseCases LoanFormUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {*c.get<GetLoanUseCase>(), *c.get<SaveLoanUseCase>(), *c.get<GetCurrencyUseCase>(),
            AccountDropdownUseCases::fromContainer(), MemberPickerUseCases::fromContainer()};
}

// The presets are put into members_, plan_ and emergency_ before buildFields, which reads them
// when it creates the widgets. An explicit preset wins over the request's value for both the
// borrower and the amount. start comes last, because a loaded record is written into widgets that
// must already exist.
LoanFormScreen::LoanFormScreen(LoanFormUseCases useCases, LoanFormRequest args, QWidget* parent)
    : RecordFormPage(std::move(useCases), std::move(args), &loanFormOptions, parent) {
    setObjectName(QStringLiteral("loanFormScreen"));
    // Today is the starting date; on an existing loan fillRecord replaces it.
    plan_.lendingDate = jalaliDateText(jalaliToday(), false);
    if (isNew()) {
        if (args_.presetMember)
            *members_ << *args_.presetMember;
        else if (args_.request)
            *members_ << memberBriefFromRequestRef(args_.request->member);
        if (args_.presetAmount)
            plan_.loanAmount = formatMoney(currency_, *args_.presetAmount);
        else if (args_.request && args_.request->amount > 0)
            plan_.loanAmount = formatMoney(currency_, args_.request->amount);
        // Both sides are compared without zero-width non-joiners, so a type spelled with or
        // without them still matches.
        emergency_ =
            args_.request && withoutZwnj(args_.request->loanType) == withoutZwnj(loanwords::emergency);
    }
    buildFields();
    start();
}

// Each builder appends its cells to the grid, so the order of these calls is the order on screen.
// showPlan has to wait until the end, since it writes to widgets made by several of the builders.
void LoanFormScreen::buildFields() {
    ++syncing_;
    buildBorrowerField();
    buildAmountFields();
    buildLoanAccountFields();
    buildDateAndFeeFields();
    buildInstallmentFields();
    buildOddInstallmentField();
    buildPlanFields();
    addEntryNotes(510);
    rebuildIntervals();
    --syncing_;
    showPlan();
}

// The borrower can be chosen only on a new loan with neither a preset member nor a loan turn; one
// taken from a request alone stays open to change. The field is handed the members_ pointer, not a
// copy of the list, and input later reads the borrower from that list.
void LoanFormScreen::buildBorrowerField() {
    MemberSelectFieldOptions member;
    member.label = ltx::borrower;
    member.fundId = args_.fundId.value();
    member.members = useCases_.members;
    member.filter.withdrawn = false;
    member.selection = members_;
    member.readOnly = !isNew() || args_.presetMember.has_value() || args_.loanTurnId.has_value();
    member.requiredMark = member.readOnly ? QString() : QStringLiteral(" *");
    member_ = new MemberSelectField(std::move(member), grid()->parentWidget());
    member_->setObjectName(QStringLiteral("member"));
    validator().add(member_->formField());
    grid()->addWidget(member_);
}

// The loan amount, with the emergency box under it.
void LoanFormScreen::buildAmountFields() {
    const bool readOnly = isReadOnly();
    QWidget* cells = grid()->parentWidget();
    // The check box callbacks have no receiver object that would disconnect them, so this pointer
    // tells them whether the screen still exists.
    QPointer<LoanFormScreen> self(this);
    amount_ = new MoneyField(ltx::loanAmount, currency_, false, cells);
    amount_->setObjectName(QStringLiteral("loanAmount"));
    addField(amount_, true);
    // Both refusals show the same message; the second one gets it by validating an empty string.
    amount_->setValidator([this]() -> std::optional<QString> {
        const QString text = amount_->lineEdit()->text();
        if (std::optional<QString> empty = validateLoanAmount(text))
            return empty;
        // What is sent must be an amount: a text that reads as none is asked for again.
        if (planMoney(text) <= 0)
            return validateLoanAmount(QString());
        return std::nullopt;
    });
    amount_->lineEdit()->setReadOnly(readOnly);
    amount_->lineEdit()->setText(plan_.loanAmount);
    // textEdited is emitted for typing but not for setText, so the writes of showPlan do not start
    // another round of suggestions.
    connect(amount_->lineEdit(), &QLineEdit::textEdited, this, &LoanFormScreen::editLoanAmount);
    std::function<void(bool)> toggleEmergency;
    if (!readOnly)
        toggleEmergency = [self](bool on) {
            if (!self)
                return;
            self->emergency_ = on;
            self->emergencyBox_->setValue(on);
        };
    emergencyBox_ = new CheckboxRow(loanwords::emergency, emergency_, toggleEmergency, cells);
    emergencyBox_->setObjectName(QStringLiteral("emergency"));
    grid()->addWidget(column({amount_, emergencyBox_}, cells));
}

// The accounts the loan is paid from and its installments are paid into.
void LoanFormScreen::buildLoanAccountFields() {
    // The whole reference is kept, not just the id, because loanFormSave builds the returned row
    // from it. The note on the amount being taken from the account is given for a new loan only.
    loanAccount_ = addAccountField(loanAccountField(
        QStringLiteral("loanAccount"), QStringLiteral("حساب وام"),
        isNew() ? QStringLiteral("مبلغ وام از این حساب کم خواهد شد.") : QString(), FundAccountCategory::loan,
        [this](std::optional<FundAccountRef> chosen) { loanAccountRef_ = std::move(chosen); }));
    installmentsAccount_ = addAccountField(
        loanAccountField(QStringLiteral("installmentsAccount"), QStringLiteral("حساب اقساط"),
                         QStringLiteral("مبلغ اقساط پرداختی به این حساب اضافه خواهد شد."),
                         FundAccountCategory::installment, [this](std::optional<FundAccountRef> chosen) {
                             // Clearing the choice clears the id, which input then hands on as 0.
                             installmentsAccountId_ = chosen ? std::optional(chosen->id) : std::nullopt;
                         }));
}

// The lending date, then the fee and the account it is paid into.
void LoanFormScreen::buildDateAndFeeFields() {
    lendingDate_ = addDateField(QStringLiteral("lendingDate"), ltx::lendingDate);
    // Set before the signal is connected, so the starting date does not run the handler below.
    lendingDate_->setText(plan_.lendingDate);
    // showPlan writes to this field too; the syncing_ check keeps that write from running the date
    // logic again and calling showPlan from within itself.
    connect(lendingDate_, &JalaliDateField::textChanged, this, [this](const QString& text) {
        if (syncing_)
            return;
        plan_.lendingDate = text;
        onLendingDateChanged(plan_);
        showPlan();
    });

    fee_ = addMoneyField(QStringLiteral("contributionAmount"), ltx::fee, currency_, true);
    // The fee is not part of plan_: updateShape and input read it straight from the field, so a
    // change only needs the visibility refreshed.
    connect(fee_->lineEdit(), &QLineEdit::textChanged, this, [this] { updateShape(); });
    grid()->addWidget(fee_);

    // The fee account proposes the remembered account (else the first) until one is chosen or loaded, also
    // on an existing loan; checked only while it is shown (checkForm).
    FormAccountField fee =
        loanAccountField(QStringLiteral("contributionAccount"), QStringLiteral("حساب کارمزد"),
                         QStringLiteral("مبلغ کارمزد به این حساب اضافه خواهد شد."),
                         FundAccountCategory::loanContribution, [this](std::optional<FundAccountRef> chosen) {
                             feeAccountId_ = chosen ? std::optional(chosen->id) : std::nullopt;
                         });
    fee.proposedOnRecord = true;
    fee.checked = false;
    feeAccount_ = addAccountField(std::move(fee));
}

// Gathers what the loan, installments and fee accounts have in common. The label also opens the
// validation message, and the caller may still alter the returned value before adding it, as the
// fee account does.
FormAccountField LoanFormScreen::loanAccountField(const QString& objectName, const QString& label,
                                                  const QString& note, FundAccountCategory category,
                                                  AccountListener chosen) const {
    FormAccountField account;
    account.objectName = objectName;
    account.label = label;
    account.validationMessage = label + kit_texts::chooseSuffix;
    account.note = note;
    account.fundId = args_.fundId.value();
    account.category = category;
    account.onChosen = std::move(chosen);
    return account;
}

// The installments' count and regular amount.
void LoanFormScreen::buildInstallmentFields() {
    const bool readOnly = isReadOnly();
    ResponsiveGrid* grid = this->grid();
    QWidget* cells = grid->parentWidget();
    count_ = makeLineEdit(QStringLiteral("installmentCount"), 3, isNew());
    // Keeps the number left to right whatever the direction of the form around it.
    count_->setLayoutDirection(Qt::LeftToRight);
    count_->setInputMethodHints(Qt::ImhDigitsOnly);
    attachInputFormatter(count_, std::make_shared<DigitsInputFormatter>());
    connect(count_, &QLineEdit::textEdited, this, &LoanFormScreen::editCount);
    countField_ = addField(QStringLiteral("تعداد اقساط"), count_, false, isNew());
    QWidget* countCell = countField_;
    // Only in edit mode does the count get a note, telling the user that installments are added or
    // removed through the lists.
    if (mode() == FormMode::edit)
        countCell = column({countField_,
                            // clang-format off
             noteLabel(QStringLiteral("حذف یا افزودن قسط از طریق لیست اقساط یا وام‌ها قابل انجام است."), cells)},
                           // clang-format on
                           cells);
    regular_ = new MoneyField(QStringLiteral("مبلغ هر قسط"), currency_, false, cells);
    regular_->setObjectName(QStringLiteral("installmentAmount"));
    addField(regular_, true);
    regular_->setValidatesOnChange(true);
    // A hidden field must not block saving: with one installment updateShape hides this amount,
    // and its blank text is then no error.
    regular_->setValidator([this]() -> std::optional<QString> {
        if (regular_->isVisible() && regular_->lineEdit()->text().trimmed().isEmpty())
            return installmentAmountLabel + enterSuffix;
        return std::nullopt;
    });
    regular_->lineEdit()->setReadOnly(readOnly);
    connect(regular_->lineEdit(), &QLineEdit::textEdited, this, &LoanFormScreen::editRegular);
    grid->addWidget(fieldPair(countCell, regular_, 12, cells));
}

// The odd installment's amount, with the box that puts it last.
void LoanFormScreen::buildOddInstallmentField() {
    const bool readOnly = isReadOnly();
    QWidget* cells = grid()->parentWidget();
    QPointer<LoanFormScreen> self(this);
    odd_ = new MoneyField(oddAmountLabel(plan_.position), currency_, false, cells);
    odd_->setObjectName(QStringLiteral("exceptionInstallmentAmount"));
    addField(odd_, true);
    odd_->setValidatesOnChange(true);
    // The same rule as for the regular amount. It is oddCell_ that gets hidden, and isVisible is
    // false for a child of a hidden parent.
    odd_->setValidator([this]() -> std::optional<QString> {
        if (odd_->isVisible() && odd_->lineEdit()->text().trimmed().isEmpty())
            return installmentAmountLabel + enterSuffix;
        return std::nullopt;
    });
    odd_->lineEdit()->setReadOnly(readOnly);
    connect(odd_->lineEdit(), &QLineEdit::textEdited, this, &LoanFormScreen::editOdd);
    std::function<void(bool)> toggleLast;
    if (!readOnly)
        toggleLast = [self](bool on) {
            if (self)
                self->setOddLast(on);
        };
    // Starts unticked whatever the plan says; showPlan sets it from plan_.position once the fields
    // are built.
    lastBox_ = new CheckboxRow(QStringLiteral("\u200Aآخـریــن"), false, toggleLast, cells);
    lastBox_->setObjectName(QStringLiteral("oddLast"));
    oddCell_ = column({odd_, lastBox_}, cells);
    grid()->addWidget(oddCell_);
}

// The installments' interval, with the single due date or the last one.
void LoanFormScreen::buildPlanFields() {
    const bool readOnly = isReadOnly();
    QWidget* cells = grid()->parentWidget();
    interval_ = new QComboBox(cells);
    interval_->setObjectName(QStringLiteral("installmentInterval"));
    interval_->setEnabled(!readOnly);
    intervalField_ = new FormField(QStringLiteral("فاصله اقساط"), interval_, cells);
    // activated is emitted for a user's choice and not for setCurrentIndex, so rebuildIntervals
    // does not end up here. The entry is read by its text because the variable entry, when
    // present, shifts the indexes by one.
    connect(interval_, &QComboBox::activated, this, [this](int index) {
        if (const std::optional<LoanInstallmentInterval> chosen =
                loanIntervalOfText(interval_->itemText(index)))
            chooseInterval(*chosen);
    });
    singleDue_ = new JalaliDateField({ltx::loanDueDate, false, readOnly, true}, cells);
    singleDue_->setObjectName(QStringLiteral("loanDueDate"));
    connect(singleDue_, &JalaliDateField::textChanged, this, [this](const QString& text) {
        if (!syncing_)
            plan_.lastDueDate = text;
    });
    // Fixed as read-only through the third option and connected to nothing: with several
    // installments the field only displays plan_.lastDueDate, while singleDue_ above can write to
    // it.
    lastDue_ = new JalaliDateField({ltx::lastDueDate, false, true, true}, cells);
    lastDue_->setObjectName(QStringLiteral("lastInstallmentDueDate"));
    auto* dueColumn = column({singleDue_, lastDue_}, cells);
    planRow_ = fieldPair(intervalField_, dueColumn, 12, cells);
    grid()->addWidget(planRow_);
}

// The variable entry is put first only if the plan holds that interval at this moment.
// chooseInterval does not rebuild the list, so the entry can still be picked again after another
// choice. With no interval, index -1 leaves the box without a selection.
void LoanFormScreen::rebuildIntervals() {
    ++syncing_;
    interval_->clear();
    if (plan_.interval == LoanInstallmentInterval::variable)
        interval_->addItem(loanIntervalText(LoanInstallmentInterval::variable));
    interval_->addItems(loanIntervalTexts());
    interval_->setCurrentIndex(plan_.interval ? interval_->findText(loanIntervalText(*plan_.interval)) : -1);
    --syncing_;
}

// Writes plan_ into the widgets. A text is set only where it differs, because setText moves the
// cursor to the end and would disturb the field being typed in. The visibility follows last, from
// the same plan.
void LoanFormScreen::showPlan() {
    ++syncing_;
    const auto put = [](QLineEdit* edit, const QString& text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    put(amount_->lineEdit(), plan_.loanAmount);
    if (lendingDate_->text() != plan_.lendingDate)
        lendingDate_->setText(plan_.lendingDate);
    put(count_, plan_.count);
    put(regular_->lineEdit(), plan_.regular);
    put(odd_->lineEdit(), plan_.odd);
    odd_->setLabel(oddAmountLabel(plan_.position));
    lastBox_->setValue(plan_.position == OddPosition::last);
    if (singleDue_->text() != plan_.lastDueDate)
        singleDue_->setText(plan_.lastDueDate);
    if (lastDue_->text() != plan_.lastDueDate)
        lastDue_->setText(plan_.lastDueDate);
    --syncing_;
    updateShape();
}

// Shows the fields that the current plan needs. A count of 0 hides the regular amount and the
// whole plan row; 1 shows the single due date; 12 shows the regular amount and the interval, and
// the last due date once an interval is set. It must run again whenever plan_, loaded_ or the fee
// changes.
void LoanFormScreen::updateShape() {
    const int n = planCount(plan_.count);
    const qint64 fee = planMoney(fee_->lineEdit()->text());
    // A loaded loan of one installment smaller than its amount shows no due date row.
    bool smallSingle = false;
    // A loan of 1,000 with a single installment of 300 counts as such; with one of 1,000 it does
    // not.
    if (loaded_ && loaded_->details.installments.size() == 1)
        smallSingle = loaded_->details.installments.first().amount < loaded_->details.amount;
    regular_->setVisible(n > 1);
    regular_->setEnabled(planMoney(plan_.loanAmount) > 0);
    oddCell_->setVisible(oddFieldShown(plan_));
    // This row contains the interval and both due dates, so hiding it wins over the visibility set
    // for them below.
    planRow_->setVisible(n > 0 && !smallSingle);
    intervalField_->setVisible(n > 1);
    singleDue_->setVisible(n == 1);
    lastDue_->setVisible(n > 1 && plan_.interval.has_value());
    feeAccount_->setVisible(fee > 0);
    // The note stays only while nothing has come off the balance: shown at 1,000 of 1,000, hidden
    // at 900 of 1,000.
    installmentsAccount_->setNoteShown(!loaded_ || loaded_->details.balance == loaded_->details.amount);
    // Once a fee is recorded, the note that it will be added to the account no longer applies.
    feeAccount_->setNoteShown(!loaded_ || !loaded_->details.contribution);
}

// The new text has to be in plan_ before the suggestion runs, because the plan is what the
// suggestion works on; the other edit handlers keep the same order.
void LoanFormScreen::editLoanAmount(const QString& text) {
    if (syncing_)
        return;
    plan_.loanAmount = text;
    suggestInstallmentAmounts(plan_, currency_);
    showPlan();
}

void LoanFormScreen::editCount(const QString& text) {
    if (syncing_)
        return;
    const QString digits = text.trimmed();
    // Caps the count at 120: for 200 the plan gets "120", and showPlan then replaces the differing
    // text in the field.
    plan_.count = digits.toInt() > 120 ? QStringLiteral("120") : digits;
    onInstallmentCountChanged(plan_, currency_);
    showPlan();
}

// The regular and the odd amount depend on each other: typing one derives the other. Both handlers
// listen to textEdited, so writing the derived amount does not bounce back.
void LoanFormScreen::editRegular(const QString& text) {
    if (syncing_)
        return;
    plan_.regular = text;
    deriveOddFromRegular(plan_, currency_);
    showPlan();
}

void LoanFormScreen::editOdd(const QString& text) {
    if (syncing_)
        return;
    plan_.odd = text;
    deriveRegularFromOdd(plan_, currency_);
    showPlan();
}

// Reached only from a user's choice in the box, hence no syncing_ check.
void LoanFormScreen::chooseInterval(LoanInstallmentInterval interval) {
    onIntervalChanged(plan_, interval);
    showPlan();
}

// Only the position changes here; both amounts stay as typed, and showPlan renames the odd field
// to match.
void LoanFormScreen::setOddLast(bool last) {
    plan_.position = last ? OddPosition::last : OddPosition::first;
    showPlan();
}

QCoro::Task<LoanDetails> LoanFormScreen::fetchRecord() {
    return useCases_.getLoan(args_.fundId, loanIdOf(args_));
}

// Fills the form from the loaded loan. plan_ and loaded_ must both be set before showPlan, because
// updateShape reads them, and rebuildIntervals needs the new plan to select its interval.
void LoanFormScreen::fillRecord(const LoanDetails& details) {
    const bool readOnly = isReadOnly();
    // A new list replaces the old one, so the picker is given the new pointer as well; otherwise
    // it and input would look at different lists.
    members_ = std::make_shared<QList<MemberBrief>>(
        QList<MemberBrief>{briefOfRef(details.memberID, details.member)});
    member_->setSelection(members_);
    emergency_ = withoutZwnj(details.type) == withoutZwnj(loanwords::emergency);
    emergencyBox_->setValue(emergency_);
    // Only the id is selected here. If loanAccountRef_ stays empty, input finds the account
    // through the loaded record.
    loanAccount_->setSelectedId(details.fundAccountID);
    installmentsAccount_->setSelectedId(details.installmentsFundAccountID);
    installmentsAccountId_ = details.installmentsFundAccountID;
    if (details.contribution) {
        feeAccountId_ = details.contribution->fundAccountID;
        feeAccount_->setSelectedId(details.contribution->fundAccountID);
    }
    ++syncing_;
    fee_->lineEdit()->setText(
        formatMoney(currency_, details.contribution ? details.contribution->amount : 0));
    setServerText(trackingCodeEdit(), shownValue(details.trackingCode, readOnly));
    setServerText(descriptionEdit(), shownValue(details.description, readOnly));
    --syncing_;

    // The plan fields are worked back from the amount, the lending date and the loaded
    // installments.
    const InferredLoanPlan inferred =
        inferLoanPlan(details.amount, details.lendingDate, details.installments);
    // Starts from an empty plan, so that nothing of the constructor's defaults survives where no
    // value is inferred.
    plan_ = LoanPlanFields{};
    plan_.loanAmount = formatMoney(currency_, details.amount);
    plan_.lendingDate = jalaliDateText(details.lendingDate, false);
    applyInferredPlan(plan_, inferred, currency_);
    // Keeps the plan as it was inferred, apart from later edits: loanFormSave compares the fields
    // with it to decide whether the schedule changed.
    loaded_ = LoadedLoan{details, inferred.plan, inferred.regularVariable, args_.loan};
    rebuildIntervals();
    showPlan();
    // Has to follow showPlan, which would put the plan's empty date back over the mark.
    if (readOnly && plan_.lastDueDate.isEmpty()) {
        singleDue_->setText(form_marks::empty);
        lastDue_->setText(form_marks::empty);
    }

    setAuditStamps(details.audit);
}

// Collects what loanFormSave needs. With no loaded loan the id is 0 and in.loaded is empty, which
// sends the save down the path for a new loan.
LoanFormInput LoanFormScreen::input() const {
    LoanFormInput in;
    in.loanId = loaded_ ? loaded_->details.id : 0;
    // An account chosen in the field wins. Otherwise the loaded id is used, completed from the
    // field's accounts when one matches; without a match only the id is filled in.
    if (loanAccountRef_)
        in.loanAccount = *loanAccountRef_;
    else if (loaded_) {
        in.loanAccount.id = loaded_->details.fundAccountID;
        for (const FundAccountRef& account : loanAccount_->accounts())
            if (account.id == in.loanAccount.id)
                in.loanAccount = account;
    }
    in.installmentsAccountId = installmentsAccountId_.value_or(0);
    in.feeAccountId = feeAccountId_;
    // An empty selection leaves the default borrower, as first() must not be called on an empty
    // list.
    if (!members_->isEmpty())
        in.borrower = members_->first();
    in.emergency = emergency_;
    in.plan = plan_;
    // The amount as the field shows it: what the user sees is what is sent.
    in.plan.loanAmount = amount_->lineEdit()->text();
    in.feeAmount = fee_->lineEdit()->text();
    in.trackingCode = typedValue(trackingCodeEdit()->text());
    in.description = typedValue(descriptionEdit()->toPlainText());
    in.loaded = loaded_;
    return in;
}

// The fee account was left out of the form's own checks, so it is validated here while it is
// shown. It is checked even if validateForm has failed, so its error appears along with the
// others. isVisibleTo ignores whether the screen itself is currently shown.
bool LoanFormScreen::checkForm() {
    bool valid = validateForm();
    if (feeAccount_->isVisibleTo(this) && !feeAccount_->formField()->validate())
        valid = false;
    return valid;
}

// Leaves early without sending when the fields cannot be read, when nothing changed, or when the
// user declines the question. loanFormSave can throw, so it runs inside readEntry, and an empty
// result ends the save.
QCoro::Task<void> LoanFormScreen::save() {
    const std::optional<LoanFormSave> read =
        readEntry([this] { return loanFormSave(input(), jalaliToday()); });
    if (!read)
        co_return;
    // Refers to a local of this coroutine, so it stays valid across the awaits below.
    const LoanFormSave& body = *read;
    if (body.closeWithoutResult) {
        closeCurrentRoute(this);
        co_return;
    }
    if (!body.confirmSubject.isEmpty()) {
        ListActionDialogSetup question;
        question.type = DialogType::warning;
        question.title = scheduleChangeTitle(body.confirmSubject);
        question.message = scheduleChangeQuestion(body.confirmSubject);
        question.confirmLabel = kit_texts::edit;
        auto asking = confirmListAction(this, std::move(question));
        auto guardedAsking = guarded(this, std::move(asking));
        const std::optional<bool> confirmed = co_await std::move(guardedAsking);
        // An empty answer counts as a refusal, just like false.
        if (!confirmed || !*confirmed)
            co_return;
    }
    // A local copy, so the use case lives in the coroutine's frame during the awaits and not only
    // in the screen.
    const SaveLoanUseCase saveLoan = useCases_.save;
    const bool editing = mode() == FormMode::edit;
    try {
        // The loan turn is named only when the loan is new; an edit sends none.
        auto saving = saveLoan(args_.fundId, body.row, body.contribution, body.installments,
                               handOverRequestId(), isNew() ? args_.loanTurnId : std::nullopt);
        // The reply already is the row to return, so the converter passes it on unchanged.
        auto closing = closeWithSaved(std::move(saving), [](LoanListItem saved) { return saved; });
        co_await std::move(closing);
    } catch (const ApiException& e) {
        // With this status an edited record is loaded again, provided there is a loader. The
        // exception is rethrown in either case, so the caller still learns of the failure.
        if (e.statusCode == 434 && editing && loader())
            loader()->reload();
        throw;
    }
}

} // namespace pelvora
