/*
 * Turns an installment row into decisions without touching any widget: how its due date looks,
 * whether it may be edited, which question is asked, and what the list does after a change. The
 * after... functions return an action together with a statistics delta, and the caller applies
 * both. They compare rows against the list's current filter, so the row passed in has to carry its
 * new values already.
 */
#include "features/loans/installments/installment_list_rules.h"

#include "core/l10n/signed_amount.h"

namespace pelvora {

namespace {

// Two absent dates count as the same and one absent date as a change, so an edit that first sets
// or clears a date leads to a reload.
bool installmentSameDate(const std::optional<JalaliDate>& a, const std::optional<JalaliDate>& b) {
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

} // namespace

std::optional<DueDateLook> installmentDueLook(const Installment& row) {
    const auto status = installmentDueStatus(row);
    if (!status)
        return std::nullopt;
    DueDateLook look;
    look.status = *status;
    look.wideText = *status == DueDateStatus::arrived  ? DueDateTone::arrived
                    : *status == DueDateStatus::passed ? DueDateTone::passed
                                                       : DueDateTone::plain;
    look.narrowLabelPassed = *status == DueDateStatus::passed;
    return look;
}

// row.loan has to be set when access is readWrite; with a lower level the && stops before it is
// read.
bool installmentRowEditable(const InstallmentListItem& row, AccessLevel loans) {
    return loans == AccessLevel::readWrite && !row.loan->member.withdrawalDate;
}

QString removePaymentQuestion(const QString& formattedAmount, qint64 amount) {
    if (amount == 0)
        return QStringLiteral("آیا برای حذف پرداخت این قسط اطمینان دارید؟");
    return QStringLiteral("با حذف پرداخت این قسط، %1 به مانده وام افزوده خواهد شد. آیا اطمینان دارید؟")
        .arg(formattedAmount);
}

QString deleteInstallmentQuestion(const QString& formattedAmount, const Installment& row) {
    // Deleting an unpaid or zero installment moves nothing onto the balance, so formattedAmount is
    // ignored here.
    if (!row.paymentDate || row.amount == 0)
        return QStringLiteral("آیا برای حذف این قسط اطمینان دارید؟");
    return QStringLiteral("با حذف این قسط، %1 به مانده وام افزوده خواهد شد. آیا اطمینان دارید؟")
        .arg(formattedAmount);
}

InstallmentListUpdate afterInstallmentPayment(const InstallmentListItem& row,
                                              const InstallmentFilter& filter) {
    if (installmentMatchesFilter(row, filter, false))
        return {InstallmentListAction::fullReload, {}};
    return afterInstallmentDelete(row);
}

InstallmentListUpdate afterInstallmentDelete(const InstallmentListItem& row) {
    // A row of 500 gives a count of -1 and a total of -500.
    return {InstallmentListAction::remove, {-1, {negatedAmount(row.amount)}}};
}

InstallmentListUpdate afterInstallmentEdit(const InstallmentListItem& old, const InstallmentListItem& edited,
                                           const InstallmentFilter& filter) {
    // The old amount is subtracted, because that is the one the total still holds: an edit from
    // 500 to 700 that drops out takes away 500.
    if (!installmentMatchesFilter(edited, filter, false))
        return {InstallmentListAction::remove, {-1, {negatedAmount(old.amount)}}};
    // Position depends on more than the amount, so only unchanged dates allow staying in place;
    // 500 edited to 700 gives a count change of 0 and a total change of +200.
    if (installmentSameDate(edited.dueDate, old.dueDate) &&
        installmentSameDate(edited.paymentDate, old.paymentDate) && !edited.changedOtherInstallments)
        return {InstallmentListAction::replace, {0, {saturatedDifference(edited.amount, old.amount)}}};
    return {InstallmentListAction::fullReload, {}};
}

InstallmentListUpdate afterInstallmentAdded(const InstallmentListItem& added,
                                            const InstallmentFilter& filter) {
    if (installmentMatchesFilter(added, filter, true))
        return {InstallmentListAction::fullReload, {}};
    return {};
}

} // namespace pelvora
