/*
 * Translates the loan-turn filter into the plain fields of the search dialog and back, with no
 * widgets involved. The status set is not among the fields, so both functions that build a filter
 * copy it from the current one.
 */
#include "features/loans/turns/loan_turn_search_body.h"

#include "core/l10n/date_text.h"
#include "core/l10n/validators.h"
#include "model/lists/date_rules.h"

namespace pelvora {

LoanTurnSearchFields loanTurnSearchFields(const LoanTurnFilter& filter) {
    LoanTurnSearchFields f;
    if (filter.member) {
        f.member = filter.member->member;
        // The group box is not stored in the filter: a set leader stands for it, and applying the
        // search writes the chosen member as that leader.
        f.group = filter.member->leader.has_value();
    }
    f.turnId = filter.id ? QString::number(*filter.id) : QString();
    f.loanId = filter.loanID ? QString::number(*filter.loanID) : QString();
    if (filter.date) {
        f.dateFrom = filter.date->from ? monthText(*filter.date->from) : QString();
        f.dateTo = filter.date->to ? monthText(*filter.date->to) : QString();
    }
    return f;
}

LoanTurnFilter applyLoanTurnSearch(const LoanTurnSearchFields& f, const LoanTurnFilter& current,
                                   bool turnsReadable) {
    LoanTurnFilter out;
    out.id = fieldIntOrNull(f.turnId);
    out.loanID = fieldIntOrNull(f.loanId);
    if (f.member) {
        LoanTurnMemberFilter member{*f.member, std::nullopt};
        // Without read access a ticked group is dropped, and the filter keeps the member with no
        // leader.
        if (f.group && turnsReadable)
            member.leader = *f.member;
        out.member = member;
    }
    out.date = monthSearchRange(fieldMonthOrNull(f.dateFrom, 1), fieldMonthOrNull(f.dateTo, 31));
    // The status set is chosen outside the dialog; without this copy a search would reset it.
    out.status = current.status;
    return makeLoanTurnFilter(out);
}

LoanTurnFilter clearedLoanTurnFilter(const LoanTurnFilter& current) {
    LoanTurnFilter out;
    out.status = current.status;
    return out;
}

} // namespace pelvora
