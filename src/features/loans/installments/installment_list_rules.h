#pragma once

#include "core/session/fund_permissions.h"
#include "model/lists/list_placement.h"
#include "model/loans/installment.h"
#include "model/loans/installment_filter.h"

#include <QString>

#include <optional>

// The installments list's non-UI rules: what a row's due status looks like, who may act on a row, the
// texts of its two questions, and how the list follows a payment, a delete or the form (a full reload, a
// removal or a replacement in place; the list never computes a new position).
namespace pelvora {

// ---- due status ----

// How the due date cell is drawn; the rows builder maps these to the theme's colours.
enum class DueDateTone {
    plain,   // grey
    arrived, // brown: due today
    passed,  // orange: overdue
};
struct DueDateLook {
    DueDateStatus status = DueDateStatus::notArrived; // also picks the narrow layout's icon
    DueDateTone wideText = DueDateTone::plain;        // the date's colour in the wide layout
    bool narrowLabelPassed = false;                   // label and icon orange, else the primary colour
};
// None for a row without a due date (the cell stays empty). Today comes from the installed Clock.
std::optional<DueDateLook> installmentDueLook(const Installment& row);

// ---- rights and questions ----

// Loans readWrite and the borrower not withdrawn.
bool installmentRowEditable(const InstallmentListItem& row, AccessLevel loans);
// "حذف پرداخت قسط": with an amount, the question names what goes back onto the loan's balance.
QString removePaymentQuestion(const QString& formattedAmount, qint64 amount);
// "حذف قسط": only a paid installment with an amount names it; an unpaid one gets the plain question.
QString deleteInstallmentQuestion(const QString& formattedAmount, const Installment& row);

// ---- local updates ----

enum class InstallmentListAction {
    nothing,
    fullReload, // new keys for the paged list and the statistics header
    remove,     // the row goes; count − 1, total − its amount
    replace,    // the returned row takes the old one's place; total + new − old
};

struct InstallmentListUpdate {
    InstallmentListAction action = InstallmentListAction::nothing;
    StatisticsDelta statistics; // the count and the one total "جمع"
    friend bool operator==(const InstallmentListUpdate&, const InstallmentListUpdate&) = default;
};

// After a payment was recorded or removed (the row already carries its new payment date): a full reload
// while the row still passes the filter without its loan and member parts, else its removal.
InstallmentListUpdate afterInstallmentPayment(const InstallmentListItem& row,
                                              const InstallmentFilter& filter);
// After a delete: its removal.
InstallmentListUpdate afterInstallmentDelete(const InstallmentListItem& row);
// After the form returned `edited` for `old`: removed when it no longer passes (loan and member parts left
// out); replaced in place when its due and payment dates are the old ones and no other installment changed;
// otherwise a full reload.
InstallmentListUpdate afterInstallmentEdit(const InstallmentListItem& old, const InstallmentListItem& edited,
                                           const InstallmentFilter& filter);
// After the form returned a new row: a full reload when it passes the whole filter, else nothing.
InstallmentListUpdate afterInstallmentAdded(const InstallmentListItem& added,
                                            const InstallmentFilter& filter);

} // namespace pelvora
