#pragma once

#include "core/session/fund_permissions.h"
#include "model/loans/loan.h"

#include <QString>

#include <functional>
#include <optional>

// The loans list's non-UI rules: the row menu by access and loan state, the confirmation of paying the next
// installment, and the one or two questions of a delete.
namespace pelvora {

struct LoanRowActions {
    bool payNext = false;        // "ثبت پرداخت قسط بعدی"
    bool settle = false;         // "ثبت تسویه وام"
    bool addInstallment = false; // "افزودن قسط"
    bool installments = true;    // "لیست اقساط": always
    bool editOrDetails = false;  // a divider, then "ویرایش" or "جزییات" (read or readWrite)
    bool edit = false;           // "ویرایش" rather than "جزییات"
    bool remove = false;         // "حذف"
    friend bool operator==(const LoanRowActions&, const LoanRowActions&) = default;
};
// Write right: loans readWrite and the borrower not withdrawn. Paying the next installment needs one and a
// loan that is not a lump sum; settling and adding an installment need a balance.
LoanRowActions loanRowActions(const LoanListItem& row, AccessLevel loans);

// "آیا برای ثبت پرداخت قسط {paid+1} از {count} به مبلغ {amount}{ و سررسید due} اطمینان دارید؟"
QString nextPaymentQuestion(const LoanListItem& row, const std::function<QString(qint64)>& formatMoney);

// The delete: one question for a loan without installments and fee (its "حذف" deletes), else a second one
// named by what goes with the loan.
struct LoanDeleteSecondStep {
    QString title;
    QString question;
};
QString loanDeleteTitle();    // "حذف وام"
QString loanDeleteQuestion(); // the first question
std::optional<LoanDeleteSecondStep> loanDeleteSecondStep(const LoanListItem& row);

} // namespace pelvora
