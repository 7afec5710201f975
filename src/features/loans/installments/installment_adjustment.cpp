/*
 * Works out how a changed installment amount is passed on to the loan's later installments.
 * adjustmentCase picks the case and its dialog text; if the user agrees, othersForYes gives the
 * changes to existing installments and newInstallmentForYes the one to add. The difference is
 * loaded minus new amount, so it is negative when the installment was raised. Nothing is stored
 * between calls: the caller passes the same `next` list, in order, to each step.
 */
#include "features/loans/installments/installment_adjustment.h"

#include "core/l10n/signed_amount.h"
#include "model/loans/installment_plan.h"

#include <algorithm>

namespace pelvora {

std::optional<AdjustmentCase> adjustmentCase(qint64 loadedAmount, qint64 newAmount,
                                             const QList<ScheduledInstallment>& next,
                                             const std::function<QString(qint64)>& formatMoney) {
    const qint64 d = saturatedDifference(loadedAmount, newAmount);
    if (d == 0)
        return std::nullopt;
    const bool someAboveZero =
        std::any_of(next.begin(), next.end(), [](const ScheduledInstallment& i) { return i.amount > 0; });
    // A raise can only be taken from later installments that still hold something. Past this check
    // a negative difference also guarantees that `next` is not empty, which the first() call below
    // relies on.
    if (d < 0 && !someAboveZero)
        return std::nullopt;
    const QString amount = formatMoney(d < 0 ? negatedAmount(d) : d);
    AdjustmentCase out;
    out.difference = d;
    if (d < 0) {
        // Singular wording when one installment is enough. Raising 100 to 150 gives -50: a first
        // amount of 60 covers it, while 30 followed by 40 needs the plural.
        const bool single = next.size() == 1 || next.first().amount >= negatedAmount(d);
        const QString installment = single ? QStringLiteral("قسط") : QStringLiteral("اقساط");
        out.kind = AdjustmentKind::lowerNext;
        out.title = QStringLiteral("کاهش مبلغ %1 بعدی").arg(installment);
        out.question =
            QStringLiteral("آیا می\u200cخواهید مبلغ افزوده\u200cشده به این قسط (%1) از %2 بعد کم شود؟")
                .arg(amount, installment);
    } else if (!next.isEmpty()) {
        out.kind = AdjustmentKind::raiseNext;
        out.title = QStringLiteral("افزایش مبلغ قسط بعدی");
        out.question =
            QStringLiteral("آیا می\u200cخواهید مبلغ کم\u200cشده از این قسط (%1) به قسط بعد افزوده شود؟")
                .arg(amount);
    } else {
        out.kind = AdjustmentKind::addNew;
        out.title = QStringLiteral("افزودن قسط");
        out.question =
            QStringLiteral("آیا می\u200cخواهید به میزان مبلغ کم\u200cشده از آخرین قسط (%1) یک قسط به "
                           "اقساط وام افزوده شود؟")
                .arg(amount);
    }
    return out;
}

// Spreads a negative difference over the later installments in order, taking each down to zero at
// most. The amounts in `others` are changes, not new totals. With -50 over 30 and 40 the changes
// are -30 and -20 and nothing is unmoved; over 30 alone, 20 stays unmoved. A difference of zero or
// more yields no changes.
WalkedOthers walkOthers(const QList<ScheduledInstallment>& next, qint64 difference) {
    WalkedOthers out;
    qint64 r = std::min<qint64>(difference, 0);
    for (const ScheduledInstallment& i : next) {
        if (r == 0)
            break;
        if (saturatedSum(i.amount, r) >= 0) {
            out.others << ScheduledInstallment{i.id, r, std::nullopt};
            r = 0;
            break;
        }
        // An installment without a positive amount has nothing to give, so it is skipped and the
        // remainder passes on.
        if (i.amount <= 0)
            continue;
        out.others << ScheduledInstallment{i.id, negatedAmount(i.amount), std::nullopt};
        r = saturatedSum(r, i.amount);
    }
    out.unmoved = negatedAmount(r);
    return out;
}

QString unmovedRaiseMessage(const QString& formattedAmount) {
    return QStringLiteral(
               "اقساط بعدی برای کم شدن %1 از مبلغ افزوده\u200cشده کافی نبود؛ این مبلغ روی همین قسط ماند.")
        .arg(formattedAmount);
}

std::optional<QList<ScheduledInstallment>> othersForYes(const AdjustmentCase& adjustment,
                                                        const QList<ScheduledInstallment>& next) {
    switch (adjustment.kind) {
    case AdjustmentKind::lowerNext:
        return walkOthers(next, adjustment.difference).others;
    case AdjustmentKind::raiseNext:
        // The whole positive difference goes to the first later installment; `next` must not be
        // empty, as was so when this case was chosen.
        return QList<ScheduledInstallment>{ScheduledInstallment{next.first().id, adjustment.difference, {}}};
    case AdjustmentKind::addNew:
        // None, unlike an empty list, says that no existing installment changes and one has to be
        // added.
        return std::nullopt;
    }
    return std::nullopt;
}

ScheduledInstallment newInstallmentForYes(const AdjustmentCase& adjustment,
                                          std::optional<JalaliDate> dueDate) {
    return ScheduledInstallment{0, adjustment.difference,
                                dueDate ? std::optional(dueDate->withoutTime()) : dueDate};
}

// Suggests a date one Jalali month after the given due date, with the time dropped; no due date
// gives no suggestion.
std::optional<JalaliDate> newInstallmentPickerDate(const std::optional<JalaliDate>& dueDate) {
    if (!dueDate)
        return std::nullopt;
    return addJalaliMonths(dueDate->withoutTime(), 1);
}

} // namespace pelvora
