#include "features/loans/turns/loan_turn_search_dialog.h"

#include "core/l10n/format_error.h"
#include "core/l10n/money_input.h"
#include "features/loans/turns/loan_turn_texts.h"
#include "features/members/picker/member_select_field.h"
#include "ui_kit/dialogs/search_dialog_parts.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/navigation/navigator.h"

#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

namespace pelvora {

namespace {

namespace ttx = loan_turn_texts;

} // namespace

struct LoanTurnSearchDialog::Parts : SearchDialogParts {
    AppDialogSetup setup() const {
        AppDialogSetup s = SearchDialogParts::setup(ttx::searchTitle);
        s.maxWidth = 400;
        return s;
    }
};

LoanTurnSearchDialog::LoanTurnSearchDialog(TokenFundClaim claim, LoanTurnFilter filter, QWidget* parent)
    : LoanTurnSearchDialog(std::move(claim), std::move(filter), std::make_unique<Parts>(), parent) {}

LoanTurnSearchDialog::LoanTurnSearchDialog(TokenFundClaim claim, LoanTurnFilter filter,
                                           std::unique_ptr<Parts> parts, QWidget* parent)
    : AppDialog(parts->setup(), parent), claim_(std::move(claim)), incoming_(std::move(filter)),
      readable_(claim_.permissions.loanTurns != AccessLevel::none), search_(parts->search),
      clear_(parts->clear), cancel_(parts->cancel) {
    setObjectName(QStringLiteral("loanTurnSearchDialog"));
    const LoanTurnSearchFields start = loanTurnSearchFields(incoming_);
    QWidget* content = parts->content;
    content->setObjectName(QStringLiteral("loanTurnSearchFields"));
    auto* grid = new ResponsiveGrid(searchGridGap, std::nullopt, content);

    if (start.member) {
        *members_ = {*start.member};
        if (readable_)
            group_ = start.group;
    }
    MemberSelectFieldOptions member;
    member.label = QStringLiteral("عضو");
    member.fundId = claim_.fundId;
    member.selection = members_;
    member.optional = true;
    if (readable_) {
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

    turnId_ = searchIdEdit(QStringLiteral("turnId"), start.turnId, content);
    loanId_ = searchIdEdit(QStringLiteral("loanId"), start.loanId, content);
    connect(turnId_, &QLineEdit::returnPressed, this, &LoanTurnSearchDialog::search);
    connect(loanId_, &QLineEdit::returnPressed, this, &LoanTurnSearchDialog::search);
    grid->addWidget(searchFieldPair(new FormField(ttx::turnId, turnId_, content),
                                    new FormField(ttx::loanId, loanId_, content), content));

    dateFrom_ = searchDateField(QStringLiteral("تاریخ نوبت از"), QStringLiteral("dateFrom"), true,
                                start.dateFrom, content);
    dateTo_ = searchDateField(QStringLiteral("تاریخ نوبت تا"), QStringLiteral("dateTo"), true, start.dateTo,
                              content);
    grid->addWidget(searchFieldPair(dateFrom_, dateTo_, content));

    connect(search_, &QPushButton::clicked, this, &LoanTurnSearchDialog::search);
    connect(clear_, &QPushButton::clicked, this,
            [this] { closeWithResult(this, Result(clearedLoanTurnFilter(incoming_))); });
    connect(cancel_, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
}

LoanTurnSearchFields LoanTurnSearchDialog::fields() const {
    LoanTurnSearchFields f;
    if (!members_->isEmpty())
        f.member = members_->first();
    f.group = group_.value_or(false);
    f.turnId = turnId_->text();
    f.loanId = loanId_->text();
    f.dateFrom = dateFrom_->text();
    f.dateTo = dateTo_->text();
    return f;
}

void LoanTurnSearchDialog::search() {
    try {
        closeWithResult(this, Result(applyLoanTurnSearch(fields(), incoming_, readable_)));
    } catch (const FormatError&) {
        showErrorSnackBar(this, QStringLiteral("شناسه یا تاریخ وارد شده نامعتبر است."));
    } catch (const std::out_of_range&) {
        showErrorSnackBar(this, QStringLiteral("شناسه یا تاریخ وارد شده نامعتبر است."));
    }
}

} // namespace pelvora
