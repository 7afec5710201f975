#pragma once

// The records of a reply as the screens get them: every page, record and content the reply can be read as
// (a refusal of one reading is swallowed and the next is tried), for the targets that show, fill, report and
// write them.

#include "model/funds/fund_account.h"
#include "model/ledger/deposit.h"
#include "model/ledger/income_expense.h"
#include "model/ledger/transfer.h"
#include "model/loans/installment.h"
#include "model/loans/loan.h"
#include "model/loans/loan_turn.h"
#include "model/members/member.h"
#include "model/members/member_brief.h"
#include "model/members/member_report.h"
#include "model/members/member_statistics.h"
#include "model/requests/fund_notification.h"
#include "model/requests/fund_request.h"
#include "model/requests/notification_recipient.h"
#include "model/requests/request_contents.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <optional>

namespace pelvora::fuzz {

struct ScreenRecords {
    // list rows
    QList<DepositListItem> deposits;
    QList<IncomeExpenseListItem> incomeExpenses;
    QList<TransferListItem> transfers;
    QList<LoanListItem> loans;
    QList<InstallmentListItem> installments;
    QList<LoanTurnListItem> turns;
    QList<FundRequestItem> requests;
    QList<std::shared_ptr<NotificationListItem>> notifications;
    QList<std::shared_ptr<InboxItem>> inbox;
    QList<MemberListItem> members;
    QList<FundAccount> accounts;
    QList<MemberAbstract> memberAbstracts;
    // single records, as the forms and the member report read them
    QList<DepositDetails> depositDetails;
    QList<IncomeExpenseDetails> incomeExpenseDetails;
    QList<TransferDetails> transferDetails;
    std::optional<LoanDetails> loanDetails;
    std::optional<InstallmentDetails> installmentDetails;
    std::optional<LoanTurnDetails> turnDetails;
    QList<MemberDetails> memberDetails;
    QList<DepositRequestContent> depositRequests;
    QList<InstallmentRequestContent> installmentRequests;
    QList<LoanRequestContent> loanRequests;
    std::optional<MemberReport> memberReport;
    std::optional<MemberStatistics> memberStatistics;
};

// Reply bytes through parseReplyBody, then every reading above; a body that is no JSON gives no records.
ScreenRecords screenRecordsOf(const QByteArray& bytes);

} // namespace pelvora::fuzz
