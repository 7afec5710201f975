#pragma once

#include "core/l10n/jalali_date.h"
#include "model/loans/loan.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What the installment form offers when an edited installment's amount changes: carry the difference to the
// following installments, or into a new one. Pure: the form asks and sends what these give.
namespace pelvora {

// d = the loaded amount − the new amount; N = the installments that follow (in the server's order).
enum class AdjustmentKind {
    lowerNext, // d < 0: the raise is taken from the following installments
    raiseNext, // d > 0 and N not empty: the cut goes onto the next installment
    addNew,    // d > 0 and N empty: the cut becomes a new installment
};

struct AdjustmentCase {
    AdjustmentKind kind = AdjustmentKind::lowerNext;
    qint64 difference = 0; // d
    QString title;
    QString question;
};

// Asked when d ≠ 0 and either d > 0 or some installment of N has an amount above 0; absent otherwise.
// `formatMoney` writes |d|. For a raise the texts say "قسط" when N holds one installment or the first one
// can take the whole raise, else "اقساط".
std::optional<AdjustmentCase> adjustmentCase(qint64 loadedAmount, qint64 newAmount,
                                             const QList<ScheduledInstallment>& next,
                                             const std::function<QString(qint64)>& formatMoney);

// The signed changes that carry a raise (d < 0) over the following installments in order: each one drops
// by what the rest of the raise needs and at most to 0; installments at 0 or below are skipped. `unmoved`
// is what they could not absorb (it stays on the edited installment).
struct WalkedOthers {
    QList<ScheduledInstallment> others; // {id, signed change}
    qint64 unmoved = 0;                 // ≥ 0
};
WalkedOthers walkOthers(const QList<ScheduledInstallment>& next, qint64 difference);
// Shown after the save when part of a raise could not be moved (the server stays the judge of the rest).
QString unmovedRaiseMessage(const QString& formattedAmount);

// The answer "بله": the `others` for lowerNext (walkOthers) and raiseNext (one entry {first id, d}); none for
// addNew.
std::optional<QList<ScheduledInstallment>> othersForYes(const AdjustmentCase& adjustment,
                                                        const QList<ScheduledInstallment>& next);
// The `new` installment for addNew: {amount d, the chosen due date when one was picked}.
ScheduledInstallment newInstallmentForYes(const AdjustmentCase& adjustment,
                                          std::optional<JalaliDate> dueDate);
// Where the new installment's due date picker opens: the due-date field plus one month (the day clamped);
// absent (no picker) when the field is empty.
std::optional<JalaliDate> newInstallmentPickerDate(const std::optional<JalaliDate>& dueDate);

} // namespace pelvora
