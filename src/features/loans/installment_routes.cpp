/*
 * Opens the installment form and routes to one loan's installments. installmentFormForLoan
 * prepares a request from a loans-list row, which openInstallmentForm can then take to show the
 * form and hand back its result.
 */
#include "features/loans/installment_routes.h"

#include "features/lists/list_action_dialog.h"
#include "features/lists/section_page_state.h"
#include "features/loans/installments/installment_form_screen.h"
#include "model/members/member_ref.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora {

QCoro::Task<std::optional<InstallmentListItem>> openInstallmentForm(const QWidget* context,
                                                                    InstallmentFormRequest request) {
    // Looked up before the form is created, so without a navigator no form is allocated and the
    // caller gets the same empty answer as for leaving without saving.
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
        co_return std::nullopt;
    auto* form = new InstallmentFormScreen(InstallmentFormUseCases::fromContainer(), std::move(request));
    auto pushing = pushScreen(navigator, form);
    co_return co_await std::move(pushing);
}

// Copies the borrower and loan fields out of the list row; `row` and `requestId` stay empty, which
// makes this a new installment.
InstallmentFormRequest installmentFormForLoan(FundId fundId, const LoanListItem& loan) {
    InstallmentFormRequest request{fundId};
    MemberBrief member;
    member.id = loan.memberID;
    member.membershipNumber = loan.member.membershipNumber;
    member.withdrawalDate = loan.member.withdrawalDate;
    member.leaderID = loan.member.leaderID;
    // The row's profile is optional, so it is dereferenced only when present; otherwise the brief
    // keeps its default one.
    if (loan.member.profile)
        member.profile = *loan.member.profile;
    request.presetMember = member;
    MemberLoan memberLoan;
    memberLoan.id = loan.id;
    memberLoan.installmentsFundAccountID = loan.installmentsFundAccountID;
    memberLoan.type = loan.type;
    memberLoan.amount = loan.amount;
    memberLoan.balance = loan.balance;
    memberLoan.lendingDate = loan.lendingDate;
    request.presetLoan = memberLoan;
    return request;
}

void openInstallmentsOfLoan(const QWidget* context, const SectionPageRequest& section,
                            const LoanListItem& loan) {
    if (section.openInstallmentsOfLoan)
        section.openInstallmentsOfLoan(loan);
    else
        openNotAvailable(context, QStringLiteral("اقساط"));
}

} // namespace pelvora
