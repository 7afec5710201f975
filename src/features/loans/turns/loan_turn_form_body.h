#pragma once

#include "core/l10n/currency.h"
#include "core/l10n/jalali_date.h"
#include "core/session/fund_permissions.h"
#include "model/loans/loan.h"
#include "model/loans/loan_turn.h"
#include "model/members/member_brief.h"

#include <QString>
#include <QStringList>

#include <optional>

// The pure half of the loan-turn form and its date field (a day, or a whole month), and the rights of the
// loan-turn list's rows.
namespace pelvora {

// ---- the turn date field ----

struct TurnDateState {
    bool monthMode = false;
    std::optional<JalaliDate> picked; // none until a date is picked or read
};

// Reads the field's text (at start and after every change): an empty or unreadable text changes nothing; a
// day ("yyyy/mm/dd") switches to day mode, a month ("month-name year") to month mode on that month's last
// day; either becomes the picked date when none is picked yet.
void readTurnDateText(const QString& text, TurnDateState& state);
// The text of a date in a mode: monthText in month mode, else "yyyy/mm/dd".
QString turnDateText(const JalaliDate& date, bool monthMode);
// The "روز" box toggled: the mode flips, and the new text of the picked date (none when nothing is picked).
std::optional<QString> toggleTurnDayMode(TurnDateState& state);

// What a saved turn carries for the field's text: a day with dateOrder −2^30, or a whole month on its last
// day with +2^30; absent when the text is neither.
struct TurnDateValue {
    JalaliDate date;
    qint64 dateOrder = 0;
};
std::optional<TurnDateValue> turnDateValue(const QString& text);
// Whether a saved turn names a day: the next new form starts in day mode when it does.
inline bool turnHasDay(qint64 dateOrder) {
    return dateOrder < 0;
}

// ---- the turn form ----

// The status choices of an existing turn: "در انتظار", "پرداخت شده" (only when loans are shown or a loan is
// chosen), "لغو شده".
QStringList turnStatusChoices(bool loansShown, bool loanChosen);
// The loan of the saved turn: the chosen loan only while the status is "پرداخت شده".
std::optional<qint64> turnLoanOf(const QString& status, std::optional<qint64> chosenLoanId);
// The `loanID` to send: 0 when the turn's loan equals the loaded one (both none included), else the new
// loan's id, or absent (no key) when the new loan is none.
std::optional<qint64> turnLoanIdToSend(std::optional<qint64> turnLoan, std::optional<qint64> loadedLoanId);

// What the form holds: the applicant, the status (none for a new turn), the loan as loaded and as chosen,
// and the texts of date, amount and description.
struct LoanTurnFormValues {
    std::optional<MemberBrief> applicant;
    std::optional<QString> status;
    std::optional<qint64> loadedLoanId;
    std::optional<MemberLoan> chosenLoan;
    QString date;
    QString amount;
    QString description;
};
// The form of a loaded turn: the applicant from `member`, status, loan as loaded (and chosen, when the reply
// names it), the date in the turn's mode, amount and description ("—" for empty ones when read-only).
LoanTurnFormValues loanTurnFormFill(const LoanTurnDetails& details, Currency currency, bool readOnly);

// What a save sends and what the form then answers.
struct LoanTurnSaveBody {
    LoanTurnListItem turn;          // loanID as turnLoanIdToSend; the applicant as its member
    std::optional<qint64> keptLoan; // the row's loanID once saved
};
// The turn to send for the values (turn id 0 for a new one; the status "در انتظار" when none is set): none
// without an applicant or a readable date. Throws FormatError for an unreadable amount.
std::optional<LoanTurnSaveBody> loanTurnSaveBody(const LoanTurnFormValues& values, qint64 turnId);

// ---- the list's rows ----

struct TurnRowActions {
    bool grantLoan = false;  // "ثبت وام"
    bool chooseLoan = false; // "انتخاب وام"
    bool cancel = false;     // "لغو"
    bool edit = false;       // "ویرایش", else "جزییات"
    bool remove = false;     // "حذف"
    bool menu = false;       // the actions button and long press
    friend bool operator==(const TurnRowActions&, const TurnRowActions&) = default;
};
// Editable: loan-turn access readWrite and the applicant not withdrawn. The three status entries only on an
// editable pending turn: "ثبت وام" with loans readWrite, "انتخاب وام" with loans read or readWrite, "لغو".
TurnRowActions turnRowActions(const LoanTurnListItem& row, AccessLevel turns, AccessLevel loans);

// The status pill: pending orange, paid green, cancelled grey, any other status the primary colour with its
// own text.
enum class TurnPillTone { pending, paid, cancelled, other };
struct TurnPill {
    TurnPillTone tone = TurnPillTone::other;
    QString text;
};
TurnPill turnStatusPill(const QString& status);

} // namespace pelvora
