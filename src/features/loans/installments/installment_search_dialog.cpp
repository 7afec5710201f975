#include "features/loans/installments/installment_search_dialog.h"

#include "core/l10n/format_error.h"
#include "core/l10n/money_input.h"
#include "features/loans/installments/installment_texts.h"
#include "features/members/picker/member_select_field.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/account_filter_chips.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/navigation/navigator.h"

#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

namespace pelvora {

namespace {

namespace itx = installment_texts;

const QString unreadableSearch = QStringLiteral("مقدار وارد شده نامعتبر است.");

} // namespace

InstallmentSearchDialog::InstallmentSearchDialog(GetCurrencyUseCase currency, TokenFundClaim claim,
                                                 InstallmentFilter filter,
                                                 std::shared_ptr<FundAccountRepository> accounts,
                                                 SearchDialogParts parts)
    : AppDialog(parts.setup(itx::searchTitle)), claim_(std::move(claim)), incoming_(std::move(filter)),
      currency_(currency()), readable_(claim_.permissions.loans != AccessLevel::none), parts_(parts),
      start_(installmentSearchFields(incoming_, currency_)), accounts_(start_.accounts),
      members_(std::make_shared<QList<MemberBrief>>()) {
    setObjectName(QStringLiteral("installmentSearchDialog"));
    QWidget* content = parts_.content;
    content->setObjectName(QStringLiteral("installmentSearchFields"));
    auto* grid = new ResponsiveGrid(searchGridGap, std::nullopt, content);
    if (readable_) {
        chips_ = new AccountFilterChips(claim_.fundId, &accounts_, std::move(accounts), content);
        chips_->setObjectName(QStringLiteral("fundAccounts"));
        grid->addWidget(chips_, 2);
    }

    if (start_.member)
        *members_ = {*start_.member};
    MemberSelectFieldOptions member;
    member.label = QStringLiteral("عضو");
    member.fundId = claim_.fundId;
    member.selection = members_;
    member.optional = true;
    if (readable_) {
        if (start_.member)
            group_ = start_.group;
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

    loanId_ = searchIdEdit(QStringLiteral("loanId"), start_.loanId, content);
    searchOnEnter(loanId_, parts_.search);
    grid->addWidget(new FormField(itx::loanId, loanId_, content));

    const SearchIdLine ids = searchIdLine(itx::installmentId, QStringLiteral("installmentId"),
                                          start_.installmentId, start_.trackingCode, parts_.search, content);
    installmentId_ = ids.id;
    trackingCode_ = ids.trackingCode;
    grid->addWidget(ids.line);

    dueFrom_ = searchDateField(QStringLiteral("سررسید قسط از"), QStringLiteral("dueDateFrom"), false,
                               start_.dueFrom, content);
    dueTo_ = searchDateField(QStringLiteral("سررسید قسط تا"), QStringLiteral("dueDateTo"), false,
                             start_.dueTo, content);
    grid->addWidget(searchFieldPair(dueFrom_, dueTo_, content));
    paymentFrom_ = searchDateField(QStringLiteral("تاریخ پرداخت از"), QStringLiteral("paymentDateFrom"),
                                   false, start_.paymentFrom, content);
    paymentTo_ = searchDateField(QStringLiteral("تاریخ پرداخت تا"), QStringLiteral("paymentDateTo"), false,
                                 start_.paymentTo, content);
    grid->addWidget(searchFieldPair(paymentFrom_, paymentTo_, content));

    const SearchAmountLine amounts =
        searchAmountLine(currency_, start_.minAmount, start_.maxAmount, parts_.search, content);
    minAmount_ = amounts.min;
    maxAmount_ = amounts.max;
    grid->addWidget(amounts.line);

    connect(parts_.search, &QPushButton::clicked, this, &InstallmentSearchDialog::search);
    connect(parts_.clear, &QPushButton::clicked, this,
            [this] { closeWithResult(this, Result(clearedInstallmentFilter(incoming_))); });
    connect(parts_.cancel, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
}

InstallmentSearchFields InstallmentSearchDialog::fields() const {
    InstallmentSearchFields f;
    f.accounts = accounts_;
    if (!members_->isEmpty())
        f.member = members_->first();
    f.group = f.member && group_.value_or(false);
    f.loanId = loanId_->text();
    f.installmentId = installmentId_->text();
    f.trackingCode = trackingCode_->text();
    f.dueFrom = dueFrom_->text();
    f.dueTo = dueTo_->text();
    f.paymentFrom = paymentFrom_->text();
    f.paymentTo = paymentTo_->text();
    f.minAmount = minAmount_->lineEdit()->text();
    f.maxAmount = maxAmount_->lineEdit()->text();
    return f;
}

void InstallmentSearchDialog::search() {
    InstallmentFilter filter;
    try {
        filter = applyInstallmentSearch(fields(), incoming_, readable_);
    } catch (const FormatError&) {
        showErrorSnackBar(this, unreadableSearch);
        return;
    } catch (const std::out_of_range&) {
        showErrorSnackBar(this, unreadableSearch);
        return;
    }
    closeWithResult(this, Result(std::move(filter)));
}

QCoro::Task<std::optional<InstallmentFilter>> openInstallmentSearch(const QWidget* context,
                                                                    GetCurrencyUseCase currency,
                                                                    TokenFundClaim claim,
                                                                    InstallmentFilter filter) {
    return showDialog<InstallmentSearchDialog>(
        context, [currency, claim, filter] { return new InstallmentSearchDialog(currency, claim, filter); });
}

} // namespace pelvora
