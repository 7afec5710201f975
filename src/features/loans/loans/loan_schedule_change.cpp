/*
 * Works out whether saving an edited loan would also alter its installments, and words the
 * question put to the user. The form's values are compared with the loaded loan and its plan, the
 * two resulting flags pick the subject, and the subject goes into the title and the question. A
 * separate comparison covers the loan's own fields.
 */
#include "features/loans/loans/loan_schedule_change.h"

#include "ui_kit/feedback/kit_texts.h"

namespace pelvora {

namespace {

// Two absent dates are equal and one absent date differs from any present one; otherwise only the
// day counts, not the time.
bool scheduleSameDay(const std::optional<JalaliDate>& a, const std::optional<JalaliDate>& b) {
    if (!a || !b)
        return !a && !b;
    return a->julianDay() == b->julianDay();
}

} // namespace

ScheduleChange decideScheduleChange(const LoanDetails& loaded, const LoanPlan& plan,
                                    const ScheduleFormValues& form) {
    ScheduleChange change;
    const auto n = loaded.installments.size();
    if (n == 0)
        return change;
    if (n == 1) {
        // With a loan of 1000, raising it to 1200 counts as a change if the single installment is
        // 1000, but not if it is 400.
        change.amounts = loaded.installments.first().amount >= loaded.amount && form.amount != loaded.amount;
        change.dates = !scheduleSameDay(form.lastDueDate, plan.lastDueDate);
        return change;
    }
    if (!form.regularVariable) {
        const bool sameAmounts = form.amount == loaded.amount && form.regular == plan.regularAmount;
        // When the regular amount covers the loan evenly, as in 4 × 250 = 1000, the odd fields are
        // not compared. With 3 × 300 they are. A missing regular amount counts as 0.
        const bool evenSplit =
            static_cast<__int128>(n) * plan.regularAmount.value_or(0) == static_cast<__int128>(loaded.amount);
        const bool sameOdd = form.odd == plan.oddAmount && form.position == plan.oddPosition;
        change.amounts = !(sameAmounts && (evenSplit || sameOdd));
    }
    // An absent interval also enters this comparison. The last due date is not looked at for two
    // or more installments.
    if (form.interval != LoanInstallmentInterval::variable)
        change.dates = !(form.interval == plan.interval &&
                         form.lendingDate.julianDay() == loaded.lendingDate.julianDay());
    return change;
}

QString scheduleChangeSubject(const ScheduleChange& change, int loadedCount) {
    const QString what = loadedCount == 1 ? QStringLiteral("قسط") : QStringLiteral("اقساط");
    if (change.amounts && change.dates)
        return QStringLiteral("مبلغ و سررسید ") + what;
    if (change.amounts)
        return kit_texts::amount + u' ' + what;
    if (change.dates)
        return QStringLiteral("سررسید ") + what;
    return {};
}

QString scheduleChangeTitle(const QString& subject) {
    return kit_texts::edit + u' ' + subject;
}

QString scheduleChangeQuestion(const QString& subject) {
    return QStringLiteral("در صورت ویرایش وام، %1 نیز ویرایش خواهد شد. آیا اطمینان دارید؟").arg(subject);
}

// Does not look at the plan: an edit of the last due date alone still returns true here, so the
// result of decideScheduleChange has to be considered too.
bool isLoanUnchanged(const Loan& edited, const Loan& loaded) {
    return edited.fundAccountID == loaded.fundAccountID &&
           edited.installmentsFundAccountID == loaded.installmentsFundAccountID &&
           edited.type == loaded.type && edited.amount == loaded.amount &&
           edited.contributionID == loaded.contributionID && edited.lendingDate == loaded.lendingDate &&
           edited.trackingCode == loaded.trackingCode && edited.description == loaded.description;
}

} // namespace pelvora
