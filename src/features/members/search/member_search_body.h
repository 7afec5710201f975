#pragma once

#include "core/l10n/currency.h"
#include "model/members/member_filter.h"

#include <QString>

#include <optional>

namespace pelvora {

// The pure half of the member search dialogs: the texts a filter shows in the fields, and the filter the
// fields give back.

struct MemberSearchTexts {
    QString firstName, lastName, membershipNumber, membershipDateFrom, membershipDateTo, withdrawalDateFrom,
        withdrawalDateTo, minDeposit, maxDeposit, minLoanBalance, maxLoanBalance, bankCardNumber,
        bankAccountNumber, bankSheba;
    std::optional<MemberBrief> group;
};

// The fields' start texts: the stored names and account, the number in decimal, the dates as the date field
// shows them, the amounts through formatMoney in the display currency, the card and IBAN through their masks,
// the filter's leader as the group.
MemberSearchTexts memberSearchTexts(const MemberFilter& filter, Currency currency);

// The date texts that cannot be read (each with its field's message); the search does not start with any.
struct MemberSearchErrors {
    std::optional<QString> membershipDateFrom, membershipDateTo, withdrawalDateFrom, withdrawalDateTo,
        minDeposit, maxDeposit, minLoanBalance, maxLoanBalance;
    bool any() const {
        return membershipDateFrom || membershipDateTo || withdrawalDateFrom || withdrawalDateTo ||
               minDeposit || maxDeposit || minLoanBalance || maxLoanBalance;
    }
};
MemberSearchErrors memberSearchErrors(const MemberSearchTexts& texts, bool withdrawn);

// The search of the member list: `hasPermissions` kept from the incoming filter; the group (only for a
// member who sees all members) as both `id` and `leaderID`; `withdrawn` false. Texts must be readable.
MemberFilter memberSearchFilter(const MemberSearchTexts& texts, const MemberFilter& incoming, bool seesAll);
// The search of the withdrawn list: the withdrawal dates, no groups, no amounts, `withdrawn` true.
MemberFilter withdrawnMemberSearchFilter(const MemberSearchTexts& texts, bool seesAll);
// "پاک‌کردن".
MemberFilter clearedMemberFilter(const MemberFilter& incoming);
MemberFilter clearedWithdrawnMemberFilter();

} // namespace pelvora
