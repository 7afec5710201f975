/*
 * Runs the form for one fund account, new, edited or read-only, on top of the record form base.
 * The constructor builds the fields and then starts the page; a loaded record goes from
 * fetchRecord into the fields through fillRecord, and save reads them back through values.
 * Conversion between texts and account is left to the form body functions. The chosen bank is kept
 * in bankId_ beside its widget, so code that changes the drop-down must keep that member in step.
 */
#include "features/ledger/accounts/fund_account_form_screen.h"

#include "core/base/di_container.h"
#include "core/l10n/mask_formatter.h"
#include "core/l10n/money_input.h"
#include "features/ledger/accounts/fund_account_texts.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/account_filter_chips.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/lists/list_texts.h"

#include <QLineEdit>
#include <QPointer>

namespace pelvora {

namespace {

namespace x = fund_account_texts;
constexpr int titleLength = 31;
constexpr int cardLength = 19;
constexpr int accountNumberLength = 22;
constexpr int shebaLength = 26;

FormPage::Options accountFormOptions(const FundAccountFormArgs& args) {
    const FormMode mode = formModeOf(args.accountId.has_value(), args.readOnly);
    const QString title = mode == FormMode::create ? x::addAccount
                          : mode == FormMode::edit ? x::editAccount
                                                   : x::accountDetails;
    return recordFormOptions(mode, title, std::nullopt, list_texts::add);
}

// A date without a user name gives no stamp.
std::optional<FormAuditStamp> accountAuditStamp(const JalaliDate& when, const std::optional<UserName>& who) {
    if (!who)
        return std::nullopt;
    return FormAuditStamp{when, *who};
}

} // namespace

FundAccountFormUseCases FundAccountFormUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    PictureSources pictures = PictureSources::fromContainer();
    return {*c.get<GetFundAccountUseCase>(), *c.get<SaveFundAccountUseCase>(), std::move(pictures.banks),
            pictures.images};
}

FundAccountFormScreen::FundAccountFormScreen(FundAccountFormUseCases useCases, FundAccountFormArgs args,
                                             QWidget* parent)
    : RecordFormPage(std::move(useCases), std::move(args), &accountFormOptions, parent) {
    setObjectName(QStringLiteral("fundAccountFormScreen"));
    // The fields must exist before the page starts, because fillRecord writes to them without a
    // null check.
    buildFields();
    start();
}

void FundAccountFormScreen::buildFields() {
    const bool readOnly = isReadOnly();
    ResponsiveGrid* grid = this->grid();
    QWidget* cells = grid->parentWidget();
    // The callbacks below are held by the fields, so they reach the screen through a pointer that
    // turns null once it is destroyed.
    QPointer<FundAccountFormScreen> self(this);

    title_ = makeLineEdit(QStringLiteral("title"), titleLength, !readOnly);
    attachInputFormatter(title_, std::make_shared<LatinDigitsInputFormatter>());
    FormField* titleField = addField(x::title, title_, true);
    titleField->setValidator([self]() -> std::optional<QString> {
        return self ? validateTitleRequired(self->title_->text()) : std::nullopt;
    });
    grid->addWidget(titleField);

    // The callback carries the user's choice into bankId_, which is what values() reads.
    bank_ = new BankDropdownField(
        x::bank, std::nullopt,
        [self](std::optional<qint64> id) {
            if (self)
                self->bankId_ = id;
        },
        readOnly, useCases_.banks, useCases_.images, cells);
    bank_->setObjectName(QStringLiteral("bank"));
    grid->addWidget(bank_);
    // Created just for the read-only form; elsewhere emptyBankField_ stays null, which fillRecord
    // tests.
    if (readOnly) {
        // Shown instead of the drop-down once the account turns out to have no bank.
        emptyBank_ = makeLineEdit(QStringLiteral("emptyReadOnlyBank"), 0, false);
        emptyBankField_ = addField(x::bank, emptyBank_);
        emptyBankField_->hide();
        grid->addWidget(emptyBankField_);
    }

    card_ = makeLineEdit(QStringLiteral("bankCardNumber"), cardLength, !readOnly);
    // Fixed left to right so that the digit groups keep their order whatever the page's direction;
    // the alignment then puts them at the right edge.
    card_->setLayoutDirection(Qt::LeftToRight);
    card_->setAlignment(Qt::AlignRight);
    card_->setInputMethodHints(Qt::ImhDigitsOnly);
    attachInputFormatter(card_, std::make_shared<MaskFormatter>(masks::bankCard));
    grid->addWidget(addField(x::cardNumber, card_));

    accountNumber_ = makeLineEdit(QStringLiteral("bankAccountNumber"), accountNumberLength, !readOnly);
    accountNumber_->setLayoutDirection(Qt::LeftToRight);
    accountNumber_->setAlignment(Qt::AlignRight);
    accountNumber_->setInputMethodHints(Qt::ImhDigitsOnly);
    // Digits only, held to the field's length also when pasted (the typed limit alone counts the pasted
    // text).
    attachInputFormatter(accountNumber_, std::make_shared<TypedNumberFormatter>(accountNumberLength));
    grid->addWidget(addField(x::accountNumber, accountNumber_));

    sheba_ = makeLineEdit(QStringLiteral("bankSheba"), shebaLength, !readOnly);
    sheba_->setLayoutDirection(Qt::LeftToRight);
    sheba_->setAlignment(Qt::AlignRight);
    sheba_->setInputMethodHints(Qt::ImhDigitsOnly);
    attachInputFormatter(sheba_, std::make_shared<MaskFormatter>(masks::iban));
    grid->addWidget(addField(x::sheba, sheba_));
}

FundAccountFormValues FundAccountFormScreen::values() const {
    return {title_->text(), bankId_, card_->text(), accountNumber_->text(), sheba_->text()};
}

QCoro::Task<FundAccountDetails> FundAccountFormScreen::fetchRecord() {
    // The account id is dereferenced unchecked, so this may run only for a form opened on an
    // existing account.
    return useCases_.getAccount(FundId(args_.fundId), *args_.accountId);
}

void FundAccountFormScreen::fillRecord(const FundAccountDetails& account) {
    const FundAccountFormValues v = fundAccountFormFill(account, isReadOnly());
    setServerText(title_, v.title);
    // Set here directly, since values() takes the bank from this member and not from the
    // drop-down.
    bankId_ = v.bankId;
    bank_->setSelectedId(v.bankId);
    // In the read-only form exactly one of the two bank fields is made visible: the drop-down for
    // an account with a bank, the marked line for one without.
    if (emptyBankField_) {
        const bool noBank = !v.bankId;
        bank_->setVisible(!noBank);
        emptyBankField_->setVisible(noBank);
        emptyBank_->setText(form_marks::empty);
    }
    setServerText(card_, v.cardNumber);
    setServerText(accountNumber_, v.accountNumber);
    setServerText(sheba_, v.sheba);
    std::optional<FormAuditStamp> created;
    // A creator id of 0 counts as no creator. Without a creation stamp the edit stamp is left out
    // too, even when an editor is recorded.
    if (account.audit.createdBy != 0)
        created = accountAuditStamp(account.audit.createdAt, account.audit.creator);
    std::optional<FormAuditStamp> edited;
    if (created && account.audit.updatedBy && account.audit.updatedAt)
        edited = accountAuditStamp(*account.audit.updatedAt, account.audit.updater);
    setAuditStamps(created, edited);
}

QCoro::Task<void> FundAccountFormScreen::save() {
    FundAccount account = fundAccountFromForm(values(), args_.fundId, args_.accountId);
    const SaveFundAccountUseCase saveAccount = useCases_.save;
    auto saving = saveAccount(account);
    // The closure owns a copy of the sent account and hands it back with the id the save returned:
    // a new account is sent with id 0 and closes the form with its real id, by which the list
    // screen later finds it.
    auto closing = closeWithSaved(std::move(saving), [account](qint64 savedId) mutable {
        account.id = savedId;
        return account;
    });
    co_await std::move(closing);
}

} // namespace pelvora
