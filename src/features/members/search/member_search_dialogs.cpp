/*
 * Lays out the fields of the two member searches and puts them into a search dialog. Texts made
 * from the incoming filter fill the fields; on a search the dialog reads them back, parse errors
 * are shown under their fields, and a filter is made only when there are none. The constructor
 * settles which cells exist from `withdrawn`, `seesAll` and the currency, and a cell left out is a
 * null pointer that texts() and showErrors() test for. The chosen group is held both in the list
 * shared with the select field and in group_, which setGroup and the change callback keep alike.
 */
#include "features/members/search/member_search_dialogs.h"

#include "core/l10n/mask_formatter.h"
#include "core/l10n/money.h"
#include "core/l10n/money_input.h"
#include "features/members/member_texts.h"
#include "features/members/picker/member_select_field.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/forms/typed_length_limit.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/style/app_style.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace pelvora {

namespace {

QString searchTitle(const QString& seen) {
    return list_texts::search + QStringLiteral("ی ") + seen;
}

} // namespace

// Compares with none instead of naming the levels that see the list, so a level added to
// AccessLevel would also count as seeing all.
bool seesAllMembers(const TokenFundClaim& claim) {
    return claim.permissions.members != AccessLevel::none;
}

MemberSearchFields::MemberSearchFields(bool withdrawn, bool seesAll, std::optional<Currency> currency,
                                       const MemberSearchTexts& start, const MemberPickerUseCases& members,
                                       qint64 fundId, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("memberSearchFields"));
    auto* grid = new ResponsiveGrid(searchGridGap, std::nullopt, this);

    firstName_ = line(QStringLiteral("firstName"), 31);
    lastName_ = line(QStringLiteral("lastName"), 31);
    setServerText(firstName_, start.firstName);
    setServerText(lastName_, start.lastName);
    grid->addWidget(searchFieldPair(new FormField(member_texts::firstName, firstName_, this),
                                    new FormField(member_texts::lastName, lastName_, this), this));

    // Without this cell groupSelect_ and groupField_ stay null, and texts() then gives no group,
    // whatever group_ holds.
    if (seesAll) {
        MemberSelectFieldOptions group;
        group.formKey = QStringLiteral("group");
        group.label = member_texts::group;
        group.fundId = fundId;
        group.members = members;
        group.filter.leader = true;
        group.selection = groupSelection_;
        group.optional = true;
        // Runs after the field has changed the shared list. The list is reached through `this`,
        // not captured, because setGroup puts a new one in its place. A clear leaves it empty, and
        // first() on an empty list is undefined, so that case gives none.
        group.onChanged = [this] {
            group_ = groupSelection_->isEmpty() ? std::nullopt
                                                : std::optional<MemberBrief>(groupSelection_->first());
        };
        groupSelect_ = new MemberSelectField(std::move(group), this);
        groupSelect_->setObjectName(QStringLiteral("group"));
        groupField_ = groupSelect_->formField();
        grid->addWidget(groupSelect_);
        // Has to come after groupSelect_ is set: without a select field setGroup returns before it
        // fills the list.
        setGroup(start.group);
    }

    membershipNumber_ = line(QStringLiteral("membershipNumber"), 18);
    membershipNumber_->setLayoutDirection(Qt::LeftToRight);
    attachInputFormatter(membershipNumber_, std::make_shared<DigitsInputFormatter>(1));
    membershipNumber_->setText(start.membershipNumber);
    grid->addWidget(new FormField(kit_texts::membershipNumber, membershipNumber_, this));

    membershipFrom_ =
        searchDateField(member_texts::membershipDate + QStringLiteral(" از"),
                        QStringLiteral("membershipDateFrom"), false, start.membershipDateFrom, this);
    membershipTo_ = searchDateField(member_texts::membershipDate + QStringLiteral(" تا"),
                                    QStringLiteral("membershipDateTo"), false, start.membershipDateTo, this);
    grid->addWidget(searchFieldPair(membershipFrom_, membershipTo_, this));

    if (withdrawn) {
        withdrawalFrom_ =
            searchDateField(member_texts::withdrawalDate + QStringLiteral(" از"),
                            QStringLiteral("withdrawalDateFrom"), false, start.withdrawalDateFrom, this);
        withdrawalTo_ =
            searchDateField(member_texts::withdrawalDate + QStringLiteral(" تا"),
                            QStringLiteral("withdrawalDateTo"), false, start.withdrawalDateTo, this);
        grid->addWidget(searchFieldPair(withdrawalFrom_, withdrawalTo_, this));
    }
    // The four amount cells are made together or not at all, so the loop below needs no null
    // check, and texts() and showErrors() test minDeposit_ alone.
    if (currency) {
        minDeposit_ = searchMoneyField(QStringLiteral("حداقل سپرده"), QStringLiteral("minDeposit"), *currency,
                                       start.minDeposit, this);
        maxDeposit_ = searchMoneyField(QStringLiteral("حداکثر سپرده"), QStringLiteral("maxDeposit"),
                                       *currency, start.maxDeposit, this);
        grid->addWidget(searchFieldPair(minDeposit_, maxDeposit_, this));
        minLoan_ = searchMoneyField(QStringLiteral("حداقل مانده وام"), QStringLiteral("minLoanBalance"),
                                    *currency, start.minLoanBalance, this);
        maxLoan_ = searchMoneyField(QStringLiteral("حداکثر مانده وام"), QStringLiteral("maxLoanBalance"),
                                    *currency, start.maxLoanBalance, this);
        grid->addWidget(searchFieldPair(minLoan_, maxLoan_, this));
        for (MoneyField* money : {minDeposit_, maxDeposit_, minLoan_, maxLoan_})
            connect(money->lineEdit(), &QLineEdit::returnPressed, this, &MemberSearchFields::searchRequested);
    }

    bankCard_ = line(QStringLiteral("bankCardNumber"), 19);
    bankCard_->setLayoutDirection(Qt::LeftToRight);
    bankCard_->setAlignment(Qt::AlignRight);
    // The same mask memberSearchTexts put on the start text, so a stored and a typed number take
    // one form.
    attachInputFormatter(bankCard_, std::make_shared<MaskFormatter>(masks::bankCard));
    bankCard_->setText(start.bankCardNumber);
    grid->addWidget(new FormField(member_texts::bankCardNumber, bankCard_, this));

    bankAccount_ = line(QStringLiteral("bankAccountNumber"), 22);
    bankAccount_->setLayoutDirection(Qt::LeftToRight);
    attachInputFormatter(bankAccount_, std::make_shared<DigitsInputFormatter>());
    setServerText(bankAccount_, start.bankAccountNumber);
    grid->addWidget(new FormField(member_texts::bankAccountNumber, bankAccount_, this));

    bankSheba_ = line(QStringLiteral("bankSheba"), 26);
    bankSheba_->setLayoutDirection(Qt::LeftToRight);
    attachInputFormatter(bankSheba_, std::make_shared<MaskFormatter>(masks::iban));
    bankSheba_->setText(start.bankSheba);
    grid->addWidget(new FormField(member_texts::bankSheba, bankSheba_, this));

    // line() ties Enter to the search only for the edits it makes, so the date fields are
    // connected here. The withdrawal pair is null in the plain search.
    for (JalaliDateField* date : {membershipFrom_, membershipTo_, withdrawalFrom_, withdrawalTo_})
        if (date)
            connect(date->lineEdit(), &QLineEdit::returnPressed, this, &MemberSearchFields::searchRequested);
}

// The name, number and bank fields all come from here, so Enter starts the search in each of them
// without a separate connection.
QLineEdit* MemberSearchFields::line(const QString& key, int maxLength) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(key);
    setTypedLengthLimit(edit, maxLength);
    connect(edit, &QLineEdit::returnPressed, this, &MemberSearchFields::searchRequested);
    return edit;
}

void MemberSearchFields::setGroup(std::optional<MemberBrief> group) {
    group_ = std::move(group);
    if (!groupSelect_)
        return;
    // A new list object is needed, because setSelection makes its text again only for another
    // list; filling the old one in place would leave the former group on show. Storing it in
    // groupSelection_ as well keeps the change callback reading the list the field writes to.
    groupSelection_ = std::make_shared<QList<MemberBrief>>();
    if (group_)
        groupSelection_->append(*group_);
    groupSelect_->setSelection(groupSelection_);
}

MemberSearchTexts MemberSearchFields::texts() const {
    MemberSearchTexts t;
    t.firstName = firstName_->text();
    t.lastName = lastName_->text();
    t.membershipNumber = membershipNumber_->text();
    t.membershipDateFrom = membershipFrom_->text();
    t.membershipDateTo = membershipTo_->text();
    if (withdrawalFrom_) {
        t.withdrawalDateFrom = withdrawalFrom_->text();
        t.withdrawalDateTo = withdrawalTo_->text();
    }
    if (minDeposit_) {
        t.minDeposit = minDeposit_->lineEdit()->text();
        t.maxDeposit = maxDeposit_->lineEdit()->text();
        t.minLoanBalance = minLoan_->lineEdit()->text();
        t.maxLoanBalance = maxLoan_->lineEdit()->text();
    }
    t.bankCardNumber = bankCard_->text();
    t.bankAccountNumber = bankAccount_->text();
    t.bankSheba = bankSheba_->text();
    if (groupField_)
        t.group = group_;
    return t;
}

// Each shown date and amount field is given its result, none included, not just those that failed.
// The errors must be made with the same `withdrawn` flag as the fields: one for a field that does
// not exist would make the answer false with no message to see.
bool MemberSearchFields::showErrors(const MemberSearchErrors& e) {
    membershipFrom_->formField()->setError(e.membershipDateFrom);
    membershipTo_->formField()->setError(e.membershipDateTo);
    if (withdrawalFrom_) {
        withdrawalFrom_->formField()->setError(e.withdrawalDateFrom);
        withdrawalTo_->formField()->setError(e.withdrawalDateTo);
    }
    if (minDeposit_) {
        minDeposit_->setError(e.minDeposit);
        maxDeposit_->setError(e.maxDeposit);
        minLoan_->setError(e.minLoanBalance);
        maxLoan_->setError(e.maxLoanBalance);
    }
    return !e.any();
}

namespace {

// Either search over MemberSearchFields: the withdrawn one without a currency (no amount cells), its
// clearing and filter its own.
SearchDialogBase* memberSearchDialogOf(bool withdrawn, std::optional<Currency> currency,
                                       const MemberPickerUseCases& members, const TokenFundClaim& claim,
                                       const MemberFilter& filter, QWidget* parent) {
    const bool seesAll = seesAllMembers(claim);
    // The withdrawn search has no currency. Rial then only serves to format amount texts that
    // reach no field, since the amount cells are left out.
    const MemberSearchTexts start = memberSearchTexts(filter, currency.value_or(Currency::rial));
    // Made before the dialog, because `build` keeps this pointer and the dialog's constructor
    // takes `build`. The fields must live as long as a search can be started.
    auto* fields = new MemberSearchFields(withdrawn, seesAll, currency, start, members, claim.fundId);
    // The incoming filter is captured by value, since `build` runs on a later search, when the
    // caller's object may be gone.
    auto build = [withdrawn, seesAll, filter,
                  fields](const MemberSearchTexts& texts) -> std::variant<MemberFilter, QString> {
        // The messages are already under their fields, so the text alternative only says that
        // there is no filter.
        if (!fields->showErrors(memberSearchErrors(texts, withdrawn)))
            return QString();
        return withdrawn ? withdrawnMemberSearchFilter(texts, seesAll)
                         : memberSearchFilter(texts, filter, seesAll);
    };
    const QString who = withdrawn ? (seesAll ? member_texts::withdrawnTitle : member_texts::myWithdrawnTitle)
                                  : (seesAll ? member_texts::membersTitle : member_texts::myMembersTitle);
    // The cleared filter is worked out now, from the filter the dialog opens with, not from what
    // the fields hold later.
    auto* dialog = new SearchDialog<MemberFilter, MemberSearchTexts>(
        withdrawn ? QStringLiteral("withdrawnMemberSearchDialog") : QStringLiteral("memberSearchDialog"),
        searchTitle(who), start,
        {build, withdrawn ? clearedWithdrawnMemberFilter() : clearedMemberFilter(filter)}, parent);
    dialog->setFields(fields);
    // Replaces the texts whole, so no start text survives for a cell that is not shown.
    dialog->onRead([fields](MemberSearchTexts& texts) { texts = fields->texts(); });
    QObject::connect(fields, &MemberSearchFields::searchRequested, dialog, [dialog] { dialog->search(); });
    return dialog;
}

} // namespace

SearchDialogBase* memberSearchDialog(const GetCurrencyUseCase& currency, const MemberPickerUseCases& members,
                                     const TokenFundClaim& claim, const MemberFilter& filter,
                                     QWidget* parent) {
    // The currency is asked for once, as the dialog is made; that one value formats the start
    // texts and sets up the amount fields.
    return memberSearchDialogOf(false, currency(), members, claim, filter, parent);
}

SearchDialogBase* withdrawnMemberSearchDialog(const MemberPickerUseCases& members,
                                              const TokenFundClaim& claim, const MemberFilter& filter,
                                              QWidget* parent) {
    return memberSearchDialogOf(true, std::nullopt, members, claim, filter, parent);
}

} // namespace pelvora
