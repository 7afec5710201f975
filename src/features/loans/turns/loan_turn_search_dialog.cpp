#include "features/loans/turns/loan_turn_search_dialog.h"

#include "features/loans/turns/loan_turn_texts.h"
#include "features/members/picker/member_select_field.h"
#include "ui_kit/dialogs/search_field_reading.h"
#include "ui_kit/forms/form_field.h"

namespace pelvora {

namespace ttx = loan_turn_texts;

LoanTurnSearchDialog::LoanTurnSearchDialog(const TokenFundClaim& claim, const LoanTurnFilter& filter,
                                           QWidget* parent)
    : SearchDialog(ttx::searchTitle, filter, loanTurnSearchFields(filter), parent, Width::narrow),
      readable_(claim.permissions.loanTurns != AccessLevel::none) {
    setObjectName(QStringLiteral("loanTurnSearchDialog"));
    useFieldGrid(QStringLiteral("loanTurnSearchFields"));

    addField(members_.makeField(claim.fundId, state().member, state().group, readable_, claim.memberId,
                                fieldsWidget()));
    onRead([this](LoanTurnSearchFields& f) {
        f.member = members_.member();
        f.group = members_.group().value_or(false);
    });

    turnId_ = makeIdEdit(QStringLiteral("turnId"), &LoanTurnSearchFields::turnId);
    loanId_ = makeIdEdit(QStringLiteral("loanId"), &LoanTurnSearchFields::loanId);
    addField(searchFieldPair(new FormField(ttx::turnId, turnId_, fieldsWidget()),
                             new FormField(ttx::loanId, loanId_, fieldsWidget()), fieldsWidget()));
    dates_ = addDatePair({QStringLiteral("تاریخ نوبت از"), QStringLiteral("dateFrom")},
                         {QStringLiteral("تاریخ نوبت تا"), QStringLiteral("dateTo")}, true,
                         &LoanTurnSearchFields::dateFrom, &LoanTurnSearchFields::dateTo);
}

std::variant<LoanTurnFilter, QString>
LoanTurnSearchDialog::builtFilter(const LoanTurnSearchFields& fields) const {
    return searchFilterOr<LoanTurnFilter>(QStringLiteral("شناسه یا تاریخ وارد شده نامعتبر است."),
                                          [&] { return applyLoanTurnSearch(fields, incoming(), readable_); });
}

} // namespace pelvora
