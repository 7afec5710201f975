#include "features/ledger/income_expense/income_expense_form_screen.h"
#include "ui_kit/feedback/kit_texts.h"

#include "core/base/di_container.h"
#include "core/l10n/format_error.h"
#include "core/l10n/money_input.h"
#include "features/ledger/ledger_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/navigation/navigator.h"

#include <QLineEdit>
#include <QPointer>

#include <stdexcept>

namespace pelvora {

namespace {

namespace ltx = ledger_texts;

FormPage::Options incomeExpenseFormOptions(const IncomeExpenseFormArgs& args) {
    const FormMode mode = formModeOf(args.entryId.has_value(), args.readOnly);
    return {mode, incomeExpenseFormTitle(mode, args.mode),
            mode == FormMode::edit ? kit_texts::edit : QStringLiteral("ثبت"), std::nullopt};
}

} // namespace

IncomeExpenseFormUseCases IncomeExpenseFormUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {*c.get<GetIncomeExpenseUseCase>(), *c.get<SaveIncomeExpenseUseCase>(),
            *c.get<GetCurrencyUseCase>(), AccountDropdownUseCases::fromContainer()};
}

IncomeExpenseFormScreen::IncomeExpenseFormScreen(IncomeExpenseFormUseCases useCases,
                                                 IncomeExpenseFormArgs args, QWidget* parent)
    : FormPage(incomeExpenseFormOptions(args), parent), useCases_(std::move(useCases)),
      args_(std::move(args)) {
    setObjectName(QStringLiteral("incomeExpenseFormScreen"));
    currency_ = useCases_.getCurrency();
    buildFields();
    if (isNew()) {
        applyValues(newIncomeExpenseFormValues(jalaliToday()));
        finishForm();
        return;
    }
    const GetIncomeExpenseUseCase getEntry = useCases_.getEntry;
    const FundId fundId(args_.fundId);
    const qint64 entryId = *args_.entryId;
    finishLoadingForm<IncomeExpenseDetails>(
        [getEntry, fundId, entryId] { return getEntry(fundId, entryId); },
        [this](const IncomeExpenseDetails& details) { fillIncomeExpenseForm(details); });
}

IncomeExpenseFormScreen::~IncomeExpenseFormScreen() = default;

void IncomeExpenseFormScreen::buildFields() {
    const bool readOnly = isReadOnly();
    ResponsiveGrid* grid = this->grid();
    QWidget* cells = grid->parentWidget();
    QPointer<IncomeExpenseFormScreen> self(this);

    if (args_.mode == SaveIncomeExpenseScreenMode::loanContribution) {
        borrower_ = makeLineEdit(QStringLiteral("borrower"), 200, false);
        borrower_->setEnabled(false);
        grid->addWidget(addField(ltx::borrower, borrower_, false, false));
    }

    AccountDropdownField::Options account;
    account.label = ltx::account;
    account.validationMessage = kit_texts::chooseAccount;
    account.fundId = args_.fundId;
    account.category = incomeExpenseAccountCategory(args_.mode);
    // An existing record gives its own account once loaded; until then none (0), so nothing is remembered.
    if (!isNew())
        account.selectedId = 0;
    account.readOnly = readOnly;
    if (!readOnly)
        account.listener = [self](std::optional<FundAccountRef> chosen) {
            if (self)
                self->account_ = std::move(chosen);
        };
    accountField_ = new AccountDropdownField(std::move(account), useCases_.accounts, cells);
    accountField_->setObjectName(QStringLiteral("fundAccount"));
    accountField_->formField()->setRequired(!isReadOnly());
    validator().add(accountField_->formField());
    grid->addWidget(accountField_);

    if (incomeExpenseFormHasTitle(args_.mode)) {
        title_ = makeLineEdit(QStringLiteral("title"), 55, !readOnly);
        attachInputFormatter(title_, std::make_shared<LatinDigitsInputFormatter>());
        FormField* titleField = addField(ltx::title, title_, true);
        QLineEdit* title = title_;
        titleField->setValidator([title] { return validateTitleRequired(title->text()); });
        grid->addWidget(titleField);
    }

    amount_ = new MoneyField(kit_texts::amount, currency_, false, cells);
    amount_->setObjectName(QStringLiteral("amount"));
    amount_->setRequiredMessage(kit_texts::enterAmount);
    addField(amount_, true);
    amount_->lineEdit()->setReadOnly(readOnly);
    grid->addWidget(amount_);

    // Changed through the picker only: no clear button, so it always holds a date.
    date_ = new JalaliDateField({ltx::date, false, readOnly, false}, cells);
    date_->setObjectName(QStringLiteral("date"));
    date_->formField()->setRequired(!isReadOnly());
    grid->addWidget(date_);

    const EntryNotes notes = addTrackingCodeAndDescription(510);
    trackingCode_ = notes.trackingCode;
    description_ = notes.description;
}

IncomeExpenseFormValues IncomeExpenseFormScreen::values() const {
    IncomeExpenseFormValues v;
    if (borrower_)
        v.borrower = borrower_->text();
    if (title_)
        v.title = title_->text();
    v.amount = amount_->lineEdit()->text();
    v.date = date_->text();
    v.trackingCode = trackingCode_->text();
    v.description = description_->toPlainText();
    return v;
}

void IncomeExpenseFormScreen::applyValues(const IncomeExpenseFormValues& v) {
    if (borrower_)
        setServerText(borrower_, v.borrower);
    if (title_)
        setServerText(title_, v.title);
    amount_->lineEdit()->setText(v.amount);
    date_->setText(v.date);
    setServerText(trackingCode_, v.trackingCode);
    setServerText(description_, v.description);
}

void IncomeExpenseFormScreen::fillIncomeExpenseForm(const IncomeExpenseDetails& details) {
    loan_ = details.loan;
    applyValues(incomeExpenseFormFill(details, currency_, isReadOnly()));
    account_ = FundAccountRef(details.fundAccountID, QString());
    accountField_->setSelectedId(details.fundAccountID);
    setAuditStamps(details.audit);
}

QCoro::Task<void> IncomeExpenseFormScreen::save() {
    const std::optional<FundAccountRef> account = account_;
    const std::optional<IncomeExpenseLoanRef> loan = loan_;
    IncomeExpense record;
    try {
        record = incomeExpenseSaveRecord(values(), args_.mode, args_.entryId, account ? account->id : 0);
    } catch (const FormatError&) {
        showErrorSnackBar(this, kit_texts::unreadableAmountOrDate);
        co_return;
    } catch (const std::out_of_range&) {
        showErrorSnackBar(this, kit_texts::unreadableAmountOrDate);
        co_return;
    }
    const SaveIncomeExpenseUseCase saveEntry = useCases_.save;
    auto saving = saveEntry(FundId(args_.fundId), record);
    auto guardedSaving = guarded(this, std::move(saving));
    const std::optional<qint64> savedId = co_await std::move(guardedSaving);
    if (!savedId)
        co_return;
    closeWithResult(this, Result(incomeExpenseSavedRow(std::move(record), *savedId, account, loan)));
}

} // namespace pelvora
