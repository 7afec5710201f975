#pragma once

#include "api/settings/settings_use_cases.h"
#include "core/session/session_store.h"
#include "features/loans/loans/loan_search_body.h"
#include "features/members/picker/search_member_field.h"
#include "ui_kit/dialogs/search_dialog.h"

namespace pelvora {

class MemberSelectField;

// `LoanSearchDialog`: the manager view (read or readWrite on loans: the account chips and the "گروه" box) or
// the own view (the member picks among the group they lead). "جست‌وجو" (or Enter in a text field)
// closes with the filter of the fields unless a settlement date comes with a balance bound of 1 or more,
// "پاک‌کردن" with the cleared filter (the type chips kept), "انصراف" with nothing.
class LoanSearchDialog : public SearchDialog<LoanFilter, LoanSearchFields> {
    Q_OBJECT
public:
    LoanSearchDialog(const GetCurrencyUseCase& currency, AccountChipsUseCases accounts,
                     const TokenFundClaim& claim, const LoanFilter& filter, QWidget* parent = nullptr);

    bool isManagerView() const { return managerView_; }

    // Null in the own view.
    AccountFilterChips* accountChips() const { return chips_; }
    MemberSelectField* memberField() const { return members_.field(); }
    JalaliDateField* lendingDateFrom() const { return lending_.from; }
    JalaliDateField* lendingDateTo() const { return lending_.to; }
    JalaliDateField* loanDueDateFrom() const { return due_.from; }
    JalaliDateField* loanDueDateTo() const { return due_.to; }
    JalaliDateField* settlementDateFrom() const { return settlement_.from; }
    JalaliDateField* settlementDateTo() const { return settlement_.to; }
    MoneyField* minBalance() const { return balance_.from; }
    MoneyField* maxBalance() const { return balance_.to; }

private:
    std::variant<LoanFilter, QString> builtFilter(const LoanSearchFields& fields) const override;
    LoanFilter clearedFilter() const override { return clearedLoanFilter(incoming()); }

    bool managerView_;
    SearchMemberChoice members_;
    AccountFilterChips* chips_ = nullptr;
    SearchPair<JalaliDateField> lending_{};
    SearchPair<JalaliDateField> due_{};
    SearchPair<JalaliDateField> settlement_{};
    SearchPair<MoneyField> balance_{};
};

} // namespace pelvora
