#include "features/loans/loans/loan_search_dialog.h"

#include "core/l10n/format_error.h"
#include "core/l10n/money_input.h"
#include "features/loans/loan_texts.h"
#include "features/members/picker/member_select_field.h"
#include "ui_kit/dialogs/search_dialog_parts.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/account_filter_chips.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"

#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

namespace pelvora {

namespace {

namespace ltx = loan_texts;

} // namespace

struct LoanSearchDialog::Parts : SearchDialogParts {
    Currency currency = Currency::rial;
    std::shared_ptr<FundAccountRepository> accounts;

    AppDialogSetup setup() const { return SearchDialogParts::setup(ltx::search); }
};

LoanSearchDialog::LoanSearchDialog(GetCurrencyUseCase currency, TokenFundClaim claim, LoanFilter filter,
                                   std::shared_ptr<FundAccountRepository> accounts, QWidget* parent)
    : LoanSearchDialog(
          std::move(claim), std::move(filter),
          [&] {
              auto parts = std::make_unique<Parts>();
              parts->currency = currency();
              parts->accounts = std::move(accounts);
              return parts;
          }(),
          parent) {}

LoanSearchDialog::LoanSearchDialog(TokenFundClaim claim, LoanFilter filter, std::unique_ptr<Parts> parts,
                                   QWidget* parent)
    : AppDialog(parts->setup(), parent), claim_(std::move(claim)), incoming_(std::move(filter)),
      managerView_(claim_.permissions.loans != AccessLevel::none),
      state_(std::make_shared<LoanSearchFields>(loanSearchFields(incoming_, parts->currency))),
      members_(std::make_shared<QList<MemberBrief>>()), search_(parts->search), clear_(parts->clear),
      cancel_(parts->cancel) {
    setObjectName(QStringLiteral("loanSearchDialog"));
    if (state_->member)
        *members_ << *state_->member;
    QWidget* content = parts->content;
    content->setObjectName(QStringLiteral("loanSearchFields"));
    auto* grid = new ResponsiveGrid(searchGridGap, std::nullopt, content);
    if (managerView_) {
        chips_ = new AccountFilterChips(claim_.fundId, &state_->accounts, parts->accounts, content);
        chips_->setObjectName(QStringLiteral("fundAccounts"));
        grid->addWidget(chips_, 2);
    }

    MemberSelectFieldOptions member;
    member.label = QStringLiteral("عضو");
    member.fundId = claim_.fundId;
    member.selection = members_;
    member.optional = true;
    if (managerView_) {
        member.groupValue = state_->group;
        member.onGroupChanged = [this](std::optional<bool> value) {
            state_->group = value;
            member_->setGroupValue(value);
        };
    } else {
        member.filter.leaderID = claim_.memberId;
    }
    member_ = new MemberSelectField(std::move(member), content);
    member_->setObjectName(QStringLiteral("member"));
    grid->addWidget(member_);

    const SearchIdLine ids =
        searchIdLine(ltx::id, QStringLiteral("loanId"), state_->id, state_->trackingCode, search_, content);
    id_ = ids.id;
    trackingCode_ = ids.trackingCode;
    grid->addWidget(ids.line);

    struct DateSpec {
        const char* label;
        const char* key;
        QString text;
    };
    const DateSpec dates[6] = {
        {"تاریخ اعطا از", "lendingDateFrom", state_->lendingFrom},
        {"تاریخ اعطا تا", "lendingDateTo", state_->lendingTo},
        {"سررسید وام از", "loanDueDateFrom", state_->dueFrom},
        {"سررسید وام تا", "loanDueDateTo", state_->dueTo},
        {"تاریخ تسویه از", "settlementDateFrom", state_->settlementFrom},
        {"تاریخ تسویه تا", "settlementDateTo", state_->settlementTo},
    };
    for (int i = 0; i < 6; ++i) {
        dates_[i] = searchDateField(QString::fromUtf8(dates[i].label), QLatin1String(dates[i].key), false,
                                    dates[i].text, content);
        if (i % 2 == 1)
            grid->addWidget(searchFieldPair(dates_[i - 1], dates_[i], content));
    }

    struct MoneySpec {
        const char* label;
        const char* key;
        QString text;
    };
    const MoneySpec money[4] = {
        {"حداقل مبلغ وام", "minAmount", state_->minAmount},
        {"حداکثر مبلغ وام", "maxAmount", state_->maxAmount},
        {"حداقل مانده وام", "minBalance", state_->minBalance},
        {"حداکثر مانده وام", "maxBalance", state_->maxBalance},
    };
    for (int i = 0; i < 4; ++i) {
        money_[i] = searchMoneyField(QString::fromUtf8(money[i].label), QLatin1String(money[i].key),
                                     parts->currency, money[i].text, content);
        searchOnEnter(money_[i]->lineEdit(), search_);
        if (i % 2 == 1)
            grid->addWidget(searchFieldPair(money_[i - 1], money_[i], content));
    }

    connect(search_, &QPushButton::clicked, this, &LoanSearchDialog::search);
    connect(clear_, &QPushButton::clicked, this,
            [this] { closeWithResult(this, Result(clearedLoanFilter(incoming_))); });
    connect(cancel_, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
}

LoanSearchFields LoanSearchDialog::fields() const {
    LoanSearchFields f;
    f.accounts = state_->accounts;
    if (!members_->isEmpty())
        f.member = members_->first();
    f.group = f.member ? std::optional<bool>(state_->group.value_or(false)) : std::nullopt;
    f.id = id_->text();
    f.trackingCode = trackingCode_->text();
    f.lendingFrom = dates_[0]->text();
    f.lendingTo = dates_[1]->text();
    f.dueFrom = dates_[2]->text();
    f.dueTo = dates_[3]->text();
    f.settlementFrom = dates_[4]->text();
    f.settlementTo = dates_[5]->text();
    f.minAmount = money_[0]->lineEdit()->text();
    f.maxAmount = money_[1]->lineEdit()->text();
    f.minBalance = money_[2]->lineEdit()->text();
    f.maxBalance = money_[3]->lineEdit()->text();
    return f;
}

void LoanSearchDialog::search() {
    LoanSearchOutcome outcome;
    try {
        outcome = applyLoanSearch(fields(), incoming_, managerView_);
    } catch (const FormatError&) {
        showErrorSnackBar(this, QStringLiteral("تاریخ یا مبلغ وارد شده نامعتبر است."));
        return;
    } catch (const std::out_of_range&) {
        showErrorSnackBar(this, QStringLiteral("تاریخ یا مبلغ وارد شده نامعتبر است."));
        return;
    }
    if (outcome.error) {
        showErrorSnackBar(this, *outcome.error);
        return;
    }
    if (outcome.filter)
        closeWithResult(this, Result(std::move(*outcome.filter)));
}

} // namespace pelvora
