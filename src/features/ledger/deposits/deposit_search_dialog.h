#pragma once

#include "api/settings/settings_use_cases.h"
#include "core/session/session_store.h"
#include "features/ledger/deposits/deposit_search_body.h"
#include "features/members/picker/search_member_field.h"
#include "ui_kit/dialogs/search_dialog.h"

namespace pelvora {

class MemberSelectField;

// `DepositSearchDialog`: the manager view (read or readWrite on deposits: the account chips and the "گروه"
// box) or the own view (a member picks among the group they lead). "جست‌وجو" (or Enter in a text
// field) closes with the filter of the fields unless the months are in the wrong order, "پاک‌کردن"
// with the cleared filter, "انصراف" with nothing.
class DepositSearchDialog : public SearchDialog<DepositFilter, DepositSearchInput> {
    Q_OBJECT
public:
    DepositSearchDialog(const GetCurrencyUseCase& currency, AccountChipsUseCases accounts,
                        const TokenFundClaim& claim, const DepositFilter& filter, QWidget* parent = nullptr);

    bool isManagerView() const { return managerView_; }

    // Null in the own view.
    AccountFilterChips* accountChips() const { return chips_; }
    MemberSelectField* memberField() const { return members_.field(); }
    JalaliDateField* paymentDateFrom() const { return payment_.from; }
    JalaliDateField* paymentDateTo() const { return payment_.to; }
    JalaliDateField* forDateFrom() const { return months_.from; }
    JalaliDateField* forDateTo() const { return months_.to; }

private:
    std::variant<DepositFilter, QString> builtFilter(const DepositSearchInput& input) const override;
    DepositFilter clearedFilter() const override { return clearedDepositFilter(incoming()); }

    bool managerView_;
    SearchMemberChoice members_;
    AccountFilterChips* chips_ = nullptr;
    SearchPair<JalaliDateField> payment_{};
    SearchPair<JalaliDateField> months_{};
};

} // namespace pelvora
