/*
 * Lays out the fields for the mode, fills them from defaults or a loaded record, and sends what
 * they hold when saving. The base page drives the flow through fetchRecord, fillRecord and save,
 * while the conversions between texts and records are left to the form body functions. The chosen
 * account and the loan are kept beside the widgets, because the saved row needs them and the field
 * texts do not carry them. The borrower and title fields exist in some modes only, so code that
 * touches them checks for null first.
 */
#include "features/ledger/income_expense/income_expense_form_screen.h"
#include "ui_kit/feedback/kit_texts.h"

#include "core/base/di_container.h"
#include "core/l10n/money_input.h"
#include "features/ledger/ledger_texts.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/forms/server_text.h"

#include <QLineEdit>

namespace pelvora {

namespace {

namespace ltx = ledger_texts;

// Handed to the base constructor as a function of the arguments alone, since no member of this
// screen exists at that point.
FormPage::Options incomeExpenseFormOptions(const IncomeExpenseFormArgs& args) {
    const FormMode mode = formModeOf(args.entryId.has_value(), args.readOnly);
    return recordFormOptions(mode, incomeExpenseFormTitle(mode, args.mode));
}

} // namespace

IncomeExpenseFormUseCases IncomeExpenseFormUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {*c.get<GetIncomeExpenseUseCase>(), *c.get<SaveIncomeExpenseUseCase>(),
            *c.get<GetCurrencyUseCase>(), AccountDropdownUseCases::fromContainer()};
}

IncomeExpenseFormScreen::IncomeExpenseFormScreen(IncomeExpenseFormUseCases useCases,
                                                 IncomeExpenseFormArgs args, QWidget* parent)
    : RecordFormPage(std::move(useCases), std::move(args), &incomeExpenseFormOptions, parent) {
    setObjectName(QStringLiteral("incomeExpenseFormScreen"));
    // The order matters: applyValues uses the amount and date fields without a null check, so they
    // must be built first, and start comes last, when the screen is complete and its overrides are
    // in force.
    buildFields();
    if (isNew())
        applyValues(newIncomeExpenseFormValues(jalaliToday()));
    start();
}

void IncomeExpenseFormScreen::buildFields() {
    const bool readOnly = isReadOnly();
    ResponsiveGrid* grid = this->grid();

    if (args_.mode == SaveIncomeExpenseScreenMode::loanContribution) {
        borrower_ = makeLineEdit(QStringLiteral("borrower"), 200, false);
        // Disabled in every form mode, not just read-only, because the borrower comes from the
        // loan and saving does not send it.
        borrower_->setEnabled(false);
        grid->addWidget(addField(ltx::borrower, borrower_, false, false));
    }

    FormAccountField account;
    account.objectName = QStringLiteral("fundAccount");
    account.label = ltx::account;
    account.validationMessage = kit_texts::chooseAccount;
    account.fundId = args_.fundId;
    account.category = incomeExpenseAccountCategory(args_.mode);
    // Keeps account_ in step with the dropdown, including an empty choice; save reads account_ and
    // not the field.
    account.onChosen = [this](std::optional<FundAccountRef> chosen) { account_ = std::move(chosen); };
    accountField_ = addAccountField(std::move(account));

    if (incomeExpenseFormHasTitle(args_.mode)) {
        title_ = makeLineEdit(QStringLiteral("title"), 55, !readOnly);
        attachInputFormatter(title_, std::make_shared<LatinDigitsInputFormatter>());
        FormField* titleField = addField(ltx::title, title_, true);
        // The validator captures this local pointer, so it needs the line edit only and not the
        // whole screen.
        QLineEdit* title = title_;
        titleField->setValidator([title] { return validateTitleRequired(title->text()); });
        grid->addWidget(titleField);
    }

    amount_ =
        addMoneyField(QStringLiteral("amount"), kit_texts::amount, currency_, false, kit_texts::enterAmount);
    grid->addWidget(amount_);
    // No clear button: it always holds a date.
    date_ = addDateField(QStringLiteral("date"), ltx::date);

    addEntryNotes(510);
}

IncomeExpenseFormValues IncomeExpenseFormScreen::values() const {
    IncomeExpenseFormValues v;
    if (borrower_)
        v.borrower = borrower_->text();
    if (title_)
        v.title = title_->text();
    v.amount = amount_->lineEdit()->text();
    v.date = date_->text();
    v.trackingCode = trackingCodeEdit()->text();
    v.description = descriptionEdit()->toPlainText();
    return v;
}

void IncomeExpenseFormScreen::applyValues(const IncomeExpenseFormValues& v) {
    if (borrower_)
        setServerText(borrower_, v.borrower);
    if (title_)
        setServerText(title_, v.title);
    amount_->lineEdit()->setText(v.amount);
    date_->setText(v.date);
    setServerText(trackingCodeEdit(), v.trackingCode);
    setServerText(descriptionEdit(), v.description);
}

QCoro::Task<IncomeExpenseDetails> IncomeExpenseFormScreen::fetchRecord() {
    // Dereferences entryId, so it may run only for a form opened on an existing record.
    return useCases_.getEntry(FundId(args_.fundId), *args_.entryId);
}

void IncomeExpenseFormScreen::fillRecord(const IncomeExpenseDetails& details) {
    // No field can change the loan, so it is kept here to be put back on the row that save
    // returns.
    loan_ = details.loan;
    applyValues(incomeExpenseFormFill(details, currency_, isReadOnly()));
    // Only the id is known at this point, so the title stays empty. Setting account_ directly lets
    // a save work even when the user never touches the dropdown; a later choice replaces it
    // through onChosen.
    account_ = FundAccountRef(details.fundAccountID, QString());
    accountField_->setSelectedId(details.fundAccountID);
    setAuditStamps(details.audit);
}

QCoro::Task<void> IncomeExpenseFormScreen::save() {
    // Copies taken before the wait, so the returned row describes what was sent even if the fields
    // change while the save is running.
    const std::optional<FundAccountRef> account = account_;
    const std::optional<IncomeExpenseLoanRef> loan = loan_;
    // The texts are parsed inside the callback, where a bad amount or date throws; an empty result
    // ends the save before any request is made. With no account chosen, the id sent is 0.
    std::optional<IncomeExpense> record = readEntry([&] {
        return incomeExpenseSaveRecord(values(), args_.mode, args_.entryId, account ? account->id : 0);
    });
    if (!record)
        co_return;
    const SaveIncomeExpenseUseCase saveEntry = useCases_.save;
    // The record is passed to the request before the callback below moves it away; swapping the
    // two would send a moved-from record.
    auto saving = saveEntry(FundId(args_.fundId), *record);
    auto closing = closeWithSaved(std::move(saving),
                                  [record = std::move(*record), account, loan](qint64 savedId) mutable {
                                      return incomeExpenseSavedRow(std::move(record), savedId, account, loan);
                                  });
    co_await std::move(closing);
}

} // namespace pelvora
