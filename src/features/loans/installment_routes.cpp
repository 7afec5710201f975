#include "features/loans/installment_routes.h"

#include "features/funds/shell/section_page.h"
#include "features/lists/list_action_dialog.h"
#include "model/members/member_ref.h"

namespace pelvora {

QCoro::Task<std::optional<InstallmentListItem>> openInstallmentForm(const QWidget* context,
                                                                    InstallmentFormRequest request) {
    (void)request;
    openNotAvailable(context, QStringLiteral("قسط"));
    co_return std::nullopt;
}

InstallmentFormRequest installmentFormForLoan(FundId fundId, const LoanListItem& loan) {
    InstallmentFormRequest request{fundId};
    MemberBrief member;
    member.id = loan.memberID;
    member.membershipNumber = loan.member.membershipNumber;
    member.withdrawalDate = loan.member.withdrawalDate;
    member.leaderID = loan.member.leaderID;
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
