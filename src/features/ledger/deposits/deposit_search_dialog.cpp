#include "features/ledger/deposits/deposit_search_dialog.h"

#include "features/ledger/ledger_texts.h"
#include "features/members/picker/member_select_field.h"
#include "ui_kit/dialogs/search_dialog_parts.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/account_filter_chips.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/navigation/navigator.h"

#include <QLineEdit>
#include <QPushButton>

namespace pelvora {

namespace {

namespace ltx = ledger_texts;

} // namespace

struct DepositSearchDialog::Parts : SearchDialogParts {
    Currency currency = Currency::rial;
    std::shared_ptr<FundAccountRepository> accounts;

    AppDialogSetup setup() const { return SearchDialogParts::setup(ltx::depositSearch); }
};

DepositSearchDialog::DepositSearchDialog(GetCurrencyUseCase currency, TokenFundClaim claim,
                                         DepositFilter filter,
                                         std::shared_ptr<FundAccountRepository> accounts, QWidget* parent)
    : DepositSearchDialog(
          std::move(claim), std::move(filter),
          [&] {
              auto parts = std::make_unique<Parts>();
              parts->currency = currency();
              parts->accounts = std::move(accounts);
              return parts;
          }(),
          parent) {}

DepositSearchDialog::DepositSearchDialog(TokenFundClaim claim, DepositFilter filter,
                                         std::unique_ptr<Parts> parts, QWidget* parent)
    : AppDialog(parts->setup(), parent), claim_(std::move(claim)), incoming_(std::move(filter)),
      managerView_(claim_.permissions.deposits != AccessLevel::none),
      state_(std::make_shared<DepositSearchInput>(depositSearchInput(incoming_, parts->currency))),
      members_(std::make_shared<QList<MemberBrief>>(state_->members)), search_(parts->search),
      clear_(parts->clear), cancel_(parts->cancel) {
    setObjectName(QStringLiteral("depositSearchDialog"));
    QWidget* content = parts->content;
    content->setObjectName(QStringLiteral("depositSearchFields"));
    auto* grid = new ResponsiveGrid(searchGridGap, std::nullopt, content);
    if (managerView_) {
        chips_ = new AccountFilterChips(claim_.fundId, &state_->accounts, parts->accounts, content);
        chips_->setObjectName(QStringLiteral("fundAccounts"));
        grid->addWidget(chips_, 2);
    }

    if (!members_->isEmpty())
        group_ = state_->group;
    MemberSelectFieldOptions member;
    member.label = QStringLiteral("عضو");
    member.fundId = claim_.fundId;
    member.selection = members_;
    member.optional = true;
    if (managerView_) {
        member.groupValue = group_;
        member.onGroupChanged = [this](std::optional<bool> value) {
            group_ = value;
            member_->setGroupValue(value);
        };
    } else {
        member.filter.leaderID = claim_.memberId;
    }
    member_ = new MemberSelectField(std::move(member), content);
    member_->setObjectName(QStringLiteral("member"));
    grid->addWidget(member_);

    const SearchIdLine ids = searchIdLine(ltx::id, QStringLiteral("depositId"), state_->id,
                                          state_->trackingCode, search_, content);
    id_ = ids.id;
    trackingCode_ = ids.trackingCode;
    grid->addWidget(ids.line);

    paymentFrom_ = searchDateField(QStringLiteral("تاریخ از"), QStringLiteral("paymentDateFrom"), false,
                                   state_->paymentDateFrom, content);
    paymentTo_ = searchDateField(QStringLiteral("تاریخ تا"), QStringLiteral("paymentDateTo"), false,
                                 state_->paymentDateTo, content);
    grid->addWidget(searchFieldPair(paymentFrom_, paymentTo_, content));
    monthFrom_ = searchDateField(QStringLiteral("بابت از"), QStringLiteral("forDateFrom"), true,
                                 state_->forDateFrom, content);
    monthTo_ = searchDateField(QStringLiteral("بابت تا"), QStringLiteral("forDateTo"), true,
                               state_->forDateTo, content);
    grid->addWidget(searchFieldPair(monthFrom_, monthTo_, content));

    const SearchAmountLine amounts =
        searchAmountLine(parts->currency, state_->minAmount, state_->maxAmount, search_, content);
    minAmount_ = amounts.min;
    maxAmount_ = amounts.max;
    grid->addWidget(amounts.line);

    connect(search_, &QPushButton::clicked, this, &DepositSearchDialog::search);
    connect(clear_, &QPushButton::clicked, this,
            [this] { closeWithResult(this, Result(clearedDepositFilter(incoming_))); });
    connect(cancel_, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
}

DepositSearchInput DepositSearchDialog::input() const {
    DepositSearchInput in;
    in.accounts = state_->accounts;
    in.members = *members_;
    in.group = group_.value_or(false);
    in.id = id_->text();
    in.trackingCode = trackingCode_->text();
    in.paymentDateFrom = paymentFrom_->text();
    in.paymentDateTo = paymentTo_->text();
    in.forDateFrom = monthFrom_->text();
    in.forDateTo = monthTo_->text();
    in.minAmount = minAmount_->lineEdit()->text();
    in.maxAmount = maxAmount_->lineEdit()->text();
    return in;
}

void DepositSearchDialog::search() {
    std::variant<DepositFilter, QString> built = buildDepositFilter(input(), incoming_, managerView_);
    if (const QString* message = std::get_if<QString>(&built)) {
        showErrorSnackBar(this, *message);
        return;
    }
    closeWithResult(this, Result(std::get<DepositFilter>(std::move(built))));
}

} // namespace pelvora
