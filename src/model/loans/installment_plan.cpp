/*
 * Turns a loan's amount, installment count and interval into amounts and due dates, and reads such
 * a plan back from stored installments. planStepOf maps an interval to days or months, and
 * addIntervalSteps applies it from the lending date, both when planning and when inferLoanPlan
 * tests which step a stored schedule follows. The two schedule builders take planned amounts from
 * plannedAmounts, which throws when they don't add up to the loan, and hand the finished list to
 * planFiguresOf. No state is kept between calls.
 */
#include "model/loans/installment_plan.h"

#include "core/net/api_exception.h"

#include <array>
#include <limits>

namespace pelvora {

namespace {

// One member is above 0 and the other is 0; addIntervalSteps picks month or day arithmetic by
// testing months.
struct PlanIntervalStep {
    int days = 0;
    int months = 0;
};

// `variable` is left out because it has no step to try. The choice list, the text lookup and the
// step search of inferLoanPlan walk this table in order.
constexpr std::array<LoanInstallmentInterval, 9> kPlanSteps{
    LoanInstallmentInterval::week1,  LoanInstallmentInterval::week2,  LoanInstallmentInterval::week3,
    LoanInstallmentInterval::month1, LoanInstallmentInterval::month2, LoanInstallmentInterval::month3,
    LoanInstallmentInterval::month4, LoanInstallmentInterval::month5, LoanInstallmentInterval::month6,
};

// The choice at index i is a week step of 7·(i+1) days for i ≤ 2, a month step of i−2 months after.
std::optional<PlanIntervalStep> planStepOf(LoanInstallmentInterval interval) {
    // Relies on the enum starting at 0 and keeping its order: week2 has value 1 and gives 14 days,
    // month3 has value 5 and gives 5 − 2 = 3 months. An enumerator inserted among them shifts the
    // steps after it.
    const int i = static_cast<int>(interval);
    if (interval == LoanInstallmentInterval::variable)
        return std::nullopt;
    if (i <= 2)
        return PlanIntervalStep{7 * (i + 1), 0};
    return PlanIntervalStep{0, i - 2};
}

// a·b compared with c without overflow.
bool planProductEquals(qint64 a, qint64 b, qint64 c) {
    // One factor is widened before the multiplication; widening the result would come after the
    // overflow.
    return static_cast<__int128>(a) * b == c;
}

// A − (n−1)·x, or absent when it does not fit.
std::optional<qint64> planAmountLess(qint64 amount, int count, qint64 x) {
    // The product can pass the 64-bit range for a large x, so the rest is worked out in 128 bits
    // and checked before narrowing. A negative rest that fits is returned as it is; oddFromRegular
    // turns it away by its own limit.
    const __int128 rest = static_cast<__int128>(amount) - static_cast<__int128>(count - 1) * x;
    if (rest > std::numeric_limits<qint64>::max() || rest < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return static_cast<qint64>(rest);
}

JalaliDate planDateOnly(const JalaliDate& d) {
    return d.withoutTime();
}

bool planSameDay(const std::optional<JalaliDate>& a, const std::optional<JalaliDate>& b) {
    // Two absent dates count as the same day, one absent date as a different day. Present dates
    // compare by day number, so the time of day plays no part.
    if (!a || !b)
        return !a && !b;
    return a->julianDay() == b->julianDay();
}

bool planDueBefore(const std::optional<JalaliDate>& due, const JalaliDate& today) {
    // Strictly before: an installment due today is not deferred yet, nor is one without a due
    // date.
    return due && due->julianDay() < today.julianDay();
}

} // namespace

QString loanIntervalText(LoanInstallmentInterval interval) {
    switch (interval) {
    case LoanInstallmentInterval::week1:
        return QStringLiteral("۱ هفته");
    case LoanInstallmentInterval::week2:
        return QStringLiteral("۲ هفته");
    case LoanInstallmentInterval::week3:
        return QStringLiteral("۳ هفته");
    case LoanInstallmentInterval::month1:
        return QStringLiteral("۱ ماه");
    case LoanInstallmentInterval::month2:
        return QStringLiteral("۲ ماه");
    case LoanInstallmentInterval::month3:
        return QStringLiteral("۳ ماه");
    case LoanInstallmentInterval::month4:
        return QStringLiteral("۴ ماه");
    case LoanInstallmentInterval::month5:
        return QStringLiteral("۵ ماه");
    case LoanInstallmentInterval::month6:
        return QStringLiteral("۶ ماه");
    case LoanInstallmentInterval::variable:
        return QStringLiteral("متغیر");
    }
    return {};
}

QStringList loanIntervalTexts() {
    QStringList out;
    for (LoanInstallmentInterval i : kPlanSteps)
        out << loanIntervalText(i);
    return out;
}

// Compares with the texts loanIntervalText produces, so both directions follow one set of labels.
// The labels must stay distinct, as the first match wins.
std::optional<LoanInstallmentInterval> loanIntervalOfText(const QString& text) {
    for (LoanInstallmentInterval i : kPlanSteps)
        if (loanIntervalText(i) == text)
            return i;
    if (text == loanIntervalText(LoanInstallmentInterval::variable))
        return LoanInstallmentInterval::variable;
    return std::nullopt;
}

JalaliDate addJalaliMonths(const JalaliDate& date, int months) {
    return date.addMonths(months);
}

JalaliDate addIntervalSteps(const JalaliDate& lendingDate, LoanInstallmentInterval interval, int steps) {
    const auto step = planStepOf(interval);
    if (!step)
        return lendingDate;
    // The months are multiplied first and added once: three steps of month2 are one addition of 6
    // months. Adding step by step would lose the day after a clamp, since a 31st cut to the 30th
    // would stay the 30th in later months.
    if (step->months > 0)
        return addJalaliMonths(lendingDate, steps * step->months);
    return lendingDate.addDays(qint64(steps) * step->days);
}

std::optional<PlanAmounts> suggestedPlanAmounts(qint64 amount, int count) {
    if (count < 2)
        return std::nullopt;
    const qint64 q = amount / count;
    if (q < 10)
        return std::nullopt;
    qint64 regular = 0;
    // For 1,000 over 7, q is 142: units 10,000 and 1,000 give 0, unit 100 gives 100, and the odd
    // amount becomes 1,000 − 6 × 100 = 400. As q is at least 10 here, the last unit leaves at
    // least 10, so regular never ends as 0.
    for (qint64 p : {10000, 1000, 100, 10}) {
        regular = (q / p) * p;
        if (regular != 0)
            break;
    }
    const auto odd = planAmountLess(amount, count, regular);
    if (!odd)
        return std::nullopt;
    return PlanAmounts{regular, *odd};
}

std::optional<qint64> oddFromRegular(qint64 amount, int count, qint64 regular) {
    if (count < 2)
        return std::nullopt;
    // 1,000 over 3 with a regular 300 gives 400. 1,000 over 4 with 250 gives 250 again, an even
    // split with no odd amount, so the result is absent.
    const auto g = planAmountLess(amount, count, regular);
    if (!g || *g < 10 || *g == regular)
        return std::nullopt;
    return g;
}

std::optional<qint64> regularFromOdd(qint64 amount, int count, qint64 odd) {
    if (count < 2)
        return std::nullopt;
    const __int128 d = static_cast<__int128>(amount) - odd;
    // The division must come out even: 1,000 over 4 with an odd 100 leaves 900 ÷ 3 = 300, while an
    // odd 101 leaves 899, and 299 × 3 = 897 fails the test below.
    const __int128 r = d / (count - 1);
    if (r <= 9 || r * (count - 1) != d || r > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return static_cast<qint64>(r);
}

std::optional<JalaliDate> planLastDueDate(const JalaliDate& lendingDate, int count,
                                          LoanInstallmentInterval interval) {
    if (interval == LoanInstallmentInterval::variable)
        return std::nullopt;
    return addIntervalSteps(planDateOnly(lendingDate), interval, count);
}

QString scheduleSumMismatchMessage() {
    return QStringLiteral("مجموع مبلغ اقساط با مبلغ وام برابر نیست.");
}

QList<qint64> plannedAmounts(const LoanPlanInput& plan) {
    const int n = plan.count;
    if (n <= 0)
        return {};
    if (n == 1)
        return {plan.amount};
    // For an even split oddFromRegular gives no odd amount, so plan.odd may be 0; the regular
    // amount then stands in and the sum check still holds.
    const qint64 odd = planProductEquals(n, plan.regular, plan.amount) ? plan.regular : plan.odd;
    const __int128 sum = static_cast<__int128>(odd) + static_cast<__int128>(n - 1) * plan.regular;
    if (sum != plan.amount)
        throw ApiException(0, scheduleSumMismatchMessage());
    QList<qint64> out;
    // One of the two position tests holds, so the list has n entries. The schedule builders index
    // it by installment and depend on that length.
    if (plan.position == OddPosition::first)
        out << odd;
    for (int k = 0; k < n - 1; ++k)
        out << plan.regular;
    if (plan.position == OddPosition::last)
        out << odd;
    return out;
}

// k counts from 1, so the first installment falls one step after the lending date, not on it.
std::optional<JalaliDate> plannedDueDate(const LoanPlanInput& plan, int k) {
    if (!plan.interval || *plan.interval == LoanInstallmentInterval::variable)
        return std::nullopt;
    return addIntervalSteps(planDateOnly(plan.lendingDate), *plan.interval, k);
}

namespace {

// The row figures of a schedule whose k-th entry is paid when paid(k).
template <class Paid>
LoanScheduleFigures planFiguresOf(qint64 amount, const QList<LoanInstallment>& entries, Paid paid,
                                  const JalaliDate& today) {
    // Goes through the entries once, in list order; paid receives the zero-based index, unlike the
    // 1-based k of the builders.
    LoanScheduleFigures f;
    f.balance = amount;
    bool nextFound = false;
    for (int k = 0; k < entries.size(); ++k) {
        const LoanInstallment& e = entries[k];
        // Stands before the paid test so that paid entries count towards the latest due date too.
        if (e.dueDate && (!f.lastInstallmentDueDate || *e.dueDate > *f.lastInstallmentDueDate))
            f.lastInstallmentDueDate = e.dueDate;
        if (paid(k)) {
            f.balance -= e.amount;
            continue;
        }
        if (planDueBefore(e.dueDate, today))
            ++f.deferredInstallmentCount;
        // The next installment is the first unpaid one by position, even if a later entry is due
        // earlier.
        if (!nextFound) {
            nextFound = true;
            // An entry not stored yet has id 0; the next id then stays absent while its amount and
            // due date are still reported.
            if (e.id != 0)
                f.nextInstallmentID = e.id;
            f.nextInstallmentAmount = e.amount;
            f.nextInstallmentDueDate = e.dueDate;
        }
    }
    return f;
}

} // namespace

LoanSchedule buildNewLoanSchedule(const LoanPlanInput& plan, const JalaliDate& today) {
    LoanSchedule out;
    // Set before the early return so that a loan without installments still shows its whole amount
    // as balance.
    out.figures.balance = plan.amount;
    if (plan.count <= 0)
        return out;
    QList<LoanInstallment> list;
    const QList<qint64> amounts = plannedAmounts(plan);
    for (int k = 1; k <= plan.count; ++k) {
        LoanInstallment e;
        e.amount = amounts[k - 1];
        e.dueDate = plan.count == 1
                        ? (plan.lastDueDate ? std::optional(planDateOnly(*plan.lastDueDate)) : std::nullopt)
                        : plannedDueDate(plan, k);
        list << e;
    }
    out.figures = planFiguresOf(
        plan.amount, list, [](int) { return false; }, today);
    // Overrides the latest date found by planFiguresOf. The list can't be empty here because of
    // the count check above.
    out.figures.lastInstallmentDueDate = list.last().dueDate; // the last one's, as planned
    out.installments = list;
    return out;
}

LoanSchedule rebuildLoanSchedule(const LoanPlanInput& plan, const QList<LoanInstallment>& loaded,
                                 bool amountsChanged, bool datesChanged, const JalaliDate& today) {
    LoanSchedule out;
    out.figures.balance = plan.amount;
    const int n = plan.count;
    if (n <= 0) {
        // An empty list, where buildNewLoanSchedule leaves the list absent; LoanSchedule gives the
        // absent one its own meaning on saving.
        out.installments = QList<LoanInstallment>{};
        return out;
    }
    // The planned amounts are computed (and checked) only when they are used.
    QList<qint64> planned;
    // Added entries have no loaded amount to keep, so a grown count needs the planned amounts, and
    // their sum check, even when amountsChanged is false.
    if (amountsChanged || n > loaded.size())
        planned = plannedAmounts(plan);
    QList<LoanInstallment> list;
    for (int k = 1; k <= n; ++k) {
        // Old and new entries are matched by position alone, so loaded must keep the server's
        // order or ids and paid flags land on other installments.
        const LoanInstallment* old = k <= loaded.size() ? &loaded[k - 1] : nullptr;
        LoanInstallment e;
        e.id = old ? old->id : 0;
        e.paid = old && old->paid;
        // planned is indexed just in the cases that filled it above; the two conditions must
        // change together, or this reads an empty list.
        e.amount = (amountsChanged || !old) ? planned[k - 1] : old->amount;
        if (datesChanged || !old) {
            if (n == 1)
                e.dueDate = plan.lastDueDate ? std::optional(planDateOnly(*plan.lastDueDate)) : std::nullopt;
            else
                e.dueDate = plannedDueDate(plan, k);
        } else {
            e.dueDate = old->dueDate;
        }
        list << e;
    }
    // Must run before the paid flags are cleared below, since the lambda reads them; afterwards
    // the balance would ignore the paid amounts.
    out.figures = planFiguresOf(
        plan.amount, list, [&list](int k) { return list[k].paid; }, today);
    for (LoanInstallment& e : list)
        e.paid = false; // never sent
    out.installments = list;
    return out;
}

InferredLoanPlan inferLoanPlan(qint64 amount, const JalaliDate& lendingDate,
                               const QList<LoanInstallment>& installments) {
    InferredLoanPlan out;
    const int n = static_cast<int>(installments.size());
    out.count = n;
    out.plan.interval = LoanInstallmentInterval::month1;
    if (n == 0)
        return out;
    out.plan.lastDueDate = installments.last().dueDate;
    if (n == 1) {
        return out;
    }
    const JalaliDate l = planDateOnly(lendingDate);
    const auto dueAt = [&](LoanInstallmentInterval interval, int k) {
        return addIntervalSteps(l, interval, k);
    };

    // The interval from E1's due date.
    std::optional<LoanInstallmentInterval> interval;
    const auto& d1 = installments[0].dueDate;
    // With a first due date the search starts from `variable`, which stays if no step matches;
    // without one the interval stays absent.
    if (d1) {
        interval = LoanInstallmentInterval::variable;
        for (LoanInstallmentInterval step : kPlanSteps)
            if (planSameDay(dueAt(step, 1), d1)) {
                interval = step;
                break;
            }
    }
    // The later installments must follow it (or, without one, have no due date).
    if (!interval || *interval != LoanInstallmentInterval::variable) {
        // Each later date is checked against k steps from the lending date, not against its
        // neighbour. A missing date breaks a found step, and a present date breaks an absent
        // interval; either ends as `variable`.
        for (int k = 2; k <= n; ++k) {
            const auto& due = installments[k - 1].dueDate;
            const bool follows = interval ? planSameDay(due, dueAt(*interval, k)) : !due;
            if (!follows) {
                interval = LoanInstallmentInterval::variable;
                break;
            }
        }
    }
    out.plan.interval = interval;

    const qint64 e1 = installments[0].amount;
    const qint64 en = installments[n - 1].amount;
    // With two installments there is no middle one to show the regular amount, so the first is
    // taken: 300 and 700 read as regular 300 with an odd 700 last.
    if (n == 2) {
        out.plan.regularAmount = e1;
        if (en != e1) {
            out.plan.oddAmount = en;
            out.plan.oddPosition = OddPosition::last;
        }
        return out;
    }
    const qint64 r = installments[1].amount;
    // Compares the middle installments only, leaving out the first and the last; for n = 3 there
    // is nothing to compare.
    for (int k = 3; k <= n - 1; ++k)
        if (installments[k - 1].amount != r) {
            out.regularVariable = true;
            out.plan.regularAmount = 0;
            return out;
        }
    const auto sumIs = [&](qint64 oddOne) {
        return static_cast<__int128>(n - 1) * r + oddOne == static_cast<__int128>(amount);
    };
    // For 1,000 stored as 400, 300, 300, the first test fails and the second finds 2 × 300 + 400 =
    // 1,000, so 400 is odd and first. An even split takes the first branch, with an odd amount
    // equal to the regular one.
    if (e1 == r && sumIs(en)) {
        out.plan.regularAmount = r;
        out.plan.oddAmount = en;
        out.plan.oddPosition = OddPosition::last;
    } else if (en == r && sumIs(e1)) {
        out.plan.regularAmount = r;
        out.plan.oddAmount = e1;
        out.plan.oddPosition = OddPosition::first;
    } else {
        out.regularVariable = true;
        out.plan.regularAmount = 0;
    }
    return out;
}

} // namespace pelvora
