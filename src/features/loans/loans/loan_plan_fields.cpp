/*
 * Keeps the loan form's plan texts consistent with one another. Each change handler reads the
 * texts it needs as numbers or dates, asks the installment plan functions for a result and writes
 * it back as formatted text. All state lives in the LoanPlanFields passed in, so a result depends
 * on what earlier calls left there. Unreadable text reads as 0 or as no date, which makes the
 * handlers skip a step or clear a field while the user is still typing.
 */
#include "features/loans/loans/loan_plan_fields.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/persian_text.h"

#include <algorithm>
#include <stdexcept>

namespace pelvora {

QString variableAmountText() {
    return QStringLiteral("متغیر");
}

QString oddAmountLabel(OddPosition position) {
    return position == OddPosition::first ? QStringLiteral("مبلغ اولین قسط")
                                          : QStringLiteral("مبلغ آخرین قسط");
}

qint64 planMoney(const QString& text) {
    try {
        return parseMoneyText(text);
    } catch (const FormatError&) {
        return 0;
    }
}

// Text that does not parse, a negative number or one too large for 64 bits reads 0; a readable
// large one is capped before the cast to int. So "200" gives 120, "-3" gives 0 and an empty field
// gives 0.
int planCount(const QString& text) {
    bool ok = false;
    const qint64 value = toLatinDigits(text.trimmed()).toLongLong(&ok);
    if (!ok || value < 0)
        return 0;
    return static_cast<int>(std::min<qint64>(value, 120));
}

std::optional<JalaliDate> planDate(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    try {
        return parseJalaliDateText(text.trimmed()).withoutTime();
    } catch (const FormatError&) {
        return std::nullopt;
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

// The variable state has no flag of its own: it is this exact text in the regular field, so
// whoever sets it must write variableAmountText() unchanged.
bool regularIsVariable(const LoanPlanFields& fields) {
    return fields.regular == variableAmountText();
}

void suggestInstallmentAmounts(LoanPlanFields& fields, Currency currency) {
    if (regularIsVariable(fields))
        return;
    const int n = planCount(fields.count);
    if (n <= 1)
        return;
    // Without a suggestion both fields are emptied, so amounts worked out for an earlier count or
    // loan amount do not stay on screen.
    const auto amounts = suggestedPlanAmounts(planMoney(fields.loanAmount), n);
    if (!amounts) {
        fields.regular.clear();
        fields.odd.clear();
        return;
    }
    fields.regular = formatMoney(currency, amounts->regular);
    fields.odd = formatMoney(currency, amounts->odd);
}

// Writes only the odd field, so the typed regular amount stays as it is. A loan of 1000 in 3
// installments with a regular amount of 300 leaves 1000 − 2·300 = 400.
void deriveOddFromRegular(LoanPlanFields& fields, Currency currency) {
    const int n = planCount(fields.count);
    if (n <= 1)
        return;
    const auto odd = oddFromRegular(planMoney(fields.loanAmount), n, planMoney(fields.regular));
    fields.odd = odd ? formatMoney(currency, *odd) : QString();
}

// The mirror of deriveOddFromRegular: with 1000 in 3 installments and an odd amount of 400, the
// regular one becomes 600 ÷ 2 = 300.
void deriveRegularFromOdd(LoanPlanFields& fields, Currency currency) {
    const int n = planCount(fields.count);
    if (n <= 1)
        return;
    const auto regular = regularFromOdd(planMoney(fields.loanAmount), n, planMoney(fields.odd));
    fields.regular = regular ? formatMoney(currency, *regular) : QString();
}

// Each early return leaves the present text in place; a missing interval or lending date does not
// clear the last due date.
void fillLastDueDate(LoanPlanFields& fields) {
    if (!fields.interval || *fields.interval == LoanInstallmentInterval::variable)
        return;
    const auto lending = planDate(fields.lendingDate);
    if (!lending)
        return;
    try {
        const auto last = planLastDueDate(*lending, planCount(fields.count), *fields.interval);
        if (last)
            fields.lastDueDate = jalaliDateText(*last, false);
    } catch (const std::out_of_range&) {
        // Beyond the calendar's range: the field keeps its text.
    }
}

void onInstallmentCountChanged(LoanPlanFields& fields, Currency currency) {
    const int c = planCount(fields.count);
    if (c == 1 && !fields.interval)
        fields.lastDueDate.clear();
    else if (c > 0 && fields.interval)
        fillLastDueDate(fields);
    // Runs for every count, but returns at once for 0 or 1, so going from 12 to 1 keeps the
    // amounts already shown.
    suggestInstallmentAmounts(fields, currency);
}

void onIntervalChanged(LoanPlanFields& fields, LoanInstallmentInterval interval) {
    // Must be stored first, since fillLastDueDate reads the interval from the fields.
    fields.interval = interval;
    fillLastDueDate(fields);
}

void onLendingDateChanged(LoanPlanFields& fields) {
    if (planCount(fields.count) > 1 && fields.interval)
        fillLastDueDate(fields);
}

bool oddFieldShown(const LoanPlanFields& fields) {
    const int n = planCount(fields.count);
    if (n <= 1 || regularIsVariable(fields))
        return false;
    // The product is taken in 128 bits because up to 120 times a 64-bit amount can overflow. With
    // a loan of 1000, 4 × 250 hides the odd field and 3 × 300 shows it.
    return static_cast<__int128>(n) * planMoney(fields.regular) != planMoney(fields.loanAmount);
}

void applyInferredPlan(LoanPlanFields& fields, const InferredLoanPlan& inferred, Currency currency) {
    const LoanPlan& plan = inferred.plan;
    fields.count = QString::number(inferred.count);
    // Cleared before the conditions below, so an amount the plan lacks ends up empty instead of
    // keeping the previous text.
    fields.regular.clear();
    fields.odd.clear();
    if (inferred.regularVariable)
        fields.regular = variableAmountText();
    else if (plan.regularAmount)
        fields.regular = formatMoney(currency, *plan.regularAmount);
    if (plan.oddAmount && !inferred.regularVariable)
        fields.odd = formatMoney(currency, *plan.oddAmount);
    fields.position = plan.oddPosition;
    fields.interval = plan.interval;
    fields.lastDueDate = plan.lastDueDate ? jalaliDateText(*plan.lastDueDate, false) : QString();
}

LoanPlanInput loanPlanInput(const LoanPlanFields& fields) {
    LoanPlanInput p;
    p.amount = planMoney(fields.loanAmount);
    p.count = planCount(fields.count);
    p.regular = regularIsVariable(fields) ? 0 : planMoney(fields.regular);
    p.odd = planMoney(fields.odd);
    p.position = fields.position;
    p.interval = fields.interval;
    // Parsed directly, not through planDate, so an unreadable lending date throws to the caller;
    // an unreadable last due date merely becomes absent.
    p.lendingDate = parseJalaliDateText(fields.lendingDate.trimmed()).withoutTime();
    p.lastDueDate = planDate(fields.lastDueDate);
    return p;
}

} // namespace pelvora
