/*
 * Turns a loaded loan turn into form texts and form texts back into a turn to send, without
 * touching a widget. loanTurnFormFill goes one way; loanTurnSaveBody goes the other, reading the
 * date with turnDateValue and settling the loan with turnLoanOf, then turnLoanIdToSend. Wherever a
 * date text is read, a day is tried before a month. Status texts are compared after their
 * zero-width non-joiners (U+200C) are removed.
 */
#include "features/loans/turns/loan_turn_form_body.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/validators.h"
#include "model/loans/loan_words.h"

#include <stdexcept>

namespace pelvora {

namespace {

QString turnTextWithoutJoiners(QString text) {
    return text.remove(QChar(0x200C));
}

std::optional<JalaliDate> readTurnDay(const QString& text) {
    try {
        return parseJalaliDateText(text.trimmed()).withoutTime();
    } catch (const FormatError&) {
    } catch (const std::out_of_range&) {
    }
    return std::nullopt;
}

std::optional<JalaliDate> readTurnMonth(const QString& text) {
    try {
        return parseMonthText(text.trimmed(), 31).withoutTime();
    } catch (const FormatError&) {
    } catch (const std::out_of_range&) {
    }
    return std::nullopt;
}

} // namespace

void readTurnDateText(const QString& text, TurnDateState& state) {
    if (text.trimmed().isEmpty())
        return;
    if (const auto day = readTurnDay(text)) {
        state.monthMode = false;
        if (!state.picked)
            state.picked = day;
        return;
    }
    if (const auto month = readTurnMonth(text)) {
        state.monthMode = true;
        // A picked day outlives month mode: with 1403/05/10 picked, toggling yields the month
        // text, reading that text leaves the pick alone, and toggling back yields 1403/05/10
        // again.
        if (!state.picked)
            state.picked = month;
    }
}

QString turnDateText(const JalaliDate& date, bool monthMode) {
    return monthMode ? monthText(date) : jalaliDateText(date.withoutTime(), false);
}

std::optional<QString> toggleTurnDayMode(TurnDateState& state) {
    state.monthMode = !state.monthMode;
    if (!state.picked)
        return std::nullopt;
    return turnDateText(*state.picked, state.monthMode);
}

std::optional<TurnDateValue> turnDateValue(const QString& text) {
    if (const auto day = readTurnDay(text))
        return TurnDateValue{*day, LoanTurn::dayOrder};
    if (const auto month = readTurnMonth(text))
        return TurnDateValue{*month, LoanTurn::monthOrder};
    return std::nullopt;
}

QStringList turnStatusChoices(bool loansShown, bool loanChosen) {
    QStringList out{loanwords::turnWaiting};
    // A chosen loan keeps the paid choice available to a user who is shown no loans, so a paid
    // turn's own status stays among the choices.
    if (loansShown || loanChosen)
        out << loanwords::turnPaid;
    out << loanwords::turnCancelled;
    return out;
}

std::optional<qint64> turnLoanOf(const QString& status, std::optional<qint64> chosenLoanId) {
    if (turnTextWithoutJoiners(status) != loanwords::turnPaid)
        return std::nullopt;
    return chosenLoanId;
}

std::optional<qint64> turnLoanIdToSend(std::optional<qint64> turnLoan, std::optional<qint64> loadedLoanId) {
    // Optionals are equal when both are empty. Loaded 7 and still 7 sends 0; loaded none and now 9
    // sends 9; loaded 7 and now none sends no value.
    if (turnLoan == loadedLoanId)
        return qint64(0);
    return turnLoan;
}

LoanTurnFormValues loanTurnFormFill(const LoanTurnDetails& d, Currency currency, bool readOnly) {
    LoanTurnFormValues v;
    v.applicant = makeMemberBrief(d.memberID, d.member.profile.value_or(PersonName{}),
                                  {d.member.membershipNumber, d.member.withdrawalDate});
    v.status = d.status;
    v.loadedLoanId = d.loanID;
    // Both are needed: the id comes from the turn itself, the type and amount from the nested
    // loan.
    if (d.loan && d.loanID) {
        MemberLoan loan;
        loan.id = *d.loanID;
        loan.type = d.loan->type;
        loan.amount = d.loan->amount;
        v.chosenLoan = loan;
    }
    v.date = turnDateText(d.date, !d.hasDay());
    const QString empty = readOnly ? QStringLiteral("—") : QString();
    v.amount = d.amount ? formatMoney(currency, *d.amount) : empty;
    v.description = d.description && !d.description->isEmpty() ? *d.description : empty;
    return v;
}

std::optional<LoanTurnSaveBody> loanTurnSaveBody(const LoanTurnFormValues& v, qint64 turnId) {
    const std::optional<TurnDateValue> date = turnDateValue(v.date);
    // Returns before the amount is parsed, so a missing applicant or date gives none even when the
    // amount text would throw.
    if (!v.applicant || !date)
        return std::nullopt;
    const QString status = v.status.value_or(loanwords::turnWaiting);
    LoanTurnSaveBody body;
    // Worked out first because the loanID to send derives from it; that one may be 0 for
    // "unchanged", which is not the row's loan.
    body.keptLoan = turnLoanOf(status, v.chosenLoan ? std::optional<qint64>(v.chosenLoan->id) : std::nullopt);
    LoanTurnListItem& t = body.turn;
    t.id = turnId;
    t.memberID = v.applicant->id;
    t.status = status;
    t.loanID = turnLoanIdToSend(body.keptLoan, v.loadedLoanId);
    t.date = date->date;
    t.dateOrder = date->dateOrder;
    t.amount = fieldAmountOrNull(v.amount);
    t.description = fieldTextOrNull(v.description);
    t.member = memberRefFrom(*v.applicant);
    return body;
}

TurnRowActions turnRowActions(const LoanTurnListItem& row, AccessLevel turns, AccessLevel loans) {
    TurnRowActions out;
    // Any withdrawal date on the applicant blocks editing and removing, even with readWrite
    // access.
    const bool editable = turns == AccessLevel::readWrite && !row.member.withdrawalDate;
    const bool pending = turnTextWithoutJoiners(row.status) == loanwords::turnWaiting;
    out.menu = turns != AccessLevel::none;
    if (editable && pending) {
        out.grantLoan = loans == AccessLevel::readWrite;
        out.chooseLoan = loans != AccessLevel::none;
        out.cancel = true;
    }
    out.edit = editable;
    out.remove = editable;
    return out;
}

TurnPill turnStatusPill(const QString& status) {
    const QString plain = turnTextWithoutJoiners(status);
    if (plain == loanwords::turnWaiting)
        return {TurnPillTone::pending, QStringLiteral(" \u200aدر انـتــظار  ")};
    if (plain == loanwords::turnPaid)
        return {TurnPillTone::paid, QStringLiteral("پرداخت شده")};
    if (plain == loanwords::turnCancelled)
        return {TurnPillTone::cancelled, QStringLiteral(" لغو شــــده ")};
    // An unknown status is returned as it came, joiners included; the stripped copy serves the
    // comparison alone.
    return {TurnPillTone::other, status};
}

} // namespace pelvora
