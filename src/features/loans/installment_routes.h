#pragma once

#include "model/funds/fund_id.h"
#include "model/loans/installment.h"
#include "model/loans/loan.h"
#include "model/members/member_brief.h"
#include "model/requests/request_contents.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace pelvora {

struct SectionPageRequest;

// The installment form, opened
//   - on a row of the installments list (edit, or read-only when the row may not be changed): `row`;
//   - for a new installment of any loan: nothing else;
//   - for a new installment of one loan (the loans list's "افزودن قسط"): installmentFormForLoan(fundId, row);
//   - approving an installment request: `requestId` and `request`; when the content names an installment
//     the form loads and edits it, else it adds one to the content's loan.
// Answers the saved row (its changedOtherInstallments set when the save also changed other installments of
// the loan); none when left without saving.
struct InstallmentFormRequest {
    FundId fundId;
    std::optional<InstallmentListItem> row = std::nullopt;
    bool readOnly = false;
    std::optional<MemberBrief> presetMember = std::nullopt;
    std::optional<MemberLoan> presetLoan = std::nullopt;
    std::optional<qint64> requestId = std::nullopt;
    std::optional<InstallmentRequestContent> request = std::nullopt;
};
QCoro::Task<std::optional<InstallmentListItem>> openInstallmentForm(const QWidget* context,
                                                                    InstallmentFormRequest request);

// A new installment of the loan of a loans-list row: its borrower and the loan preset and locked.
InstallmentFormRequest installmentFormForLoan(FundId fundId, const LoanListItem& loan);

// The installments of one loan ("لیست اقساط" of the loans list): the fund home lays the installments list,
// narrowed to that loan, over the section page that asks (its `section` request); the back action returns
// to it. Without the shell's callback a plain page says the list is not available.
void openInstallmentsOfLoan(const QWidget* context, const SectionPageRequest& section,
                            const LoanListItem& loan);

} // namespace pelvora
