/*
 * Feeds one parsed reply body to the readers of funds, accounts, banks, members, users and
 * sessions, and writes many of the results back to JSON. readReplyBytes is the way in from raw
 * bytes: it parses them once and hands the body to the reader it was given, which may be
 * readEveryRecordReply to run the whole table. Each reading sits in its own refusable, so a
 * ParseError ends that reading alone and the next one still sees the same body. The readers share
 * no state and leave the body unchanged, so the readings do not depend on their order.
 */
#include "record_readers.h"

#include "fuzz_input.h"
#include "reply_walk.h"

#include "api/account/account_wire.h"
#include "api/rest/api_reply.h"
#include "model/common/record_json.h"
#include "model/funds/bank.h"
#include "model/funds/fund.h"
#include "model/funds/fund_account.h"
#include "model/funds/fund_account_ref.h"
#include "model/members/member.h"
#include "model/members/member_brief.h"
#include "model/members/member_profile.h"
#include "model/members/member_ref.h"
#include "model/members/member_report.h"
#include "model/members/member_settings.h"
#include "model/members/member_statistics.h"
#include "model/requests/recipient_row.h"

#include <QStringList>

#include <algorithm>

namespace pelvora::fuzz {

void readFundReply(const Json& body) {
    // The fund object is read twice under separate refusals. A fund whose full record is refused
    // still has its logoURL read.
    refusable([&] {
        const auto fund = parseFund(requiredObject(replyData(body), "fund"));
        (void)toJsonBytes(toJson(*fund));
    });
    // The reply to a logo upload.
    refusable([&] { (void)required<QString>(requiredObject(replyData(body), "fund"), "logoURL"); });
}

void readMyFundsReply(const Json& body) {
    refusable([&] {
        auto funds = recordList(requiredArray(replyData(body), "funds"), "funds", parseMyFund);
        // Equal ids keep the order of the reply: ids 3, 1, 3 become 1, then the first 3, then the
        // second. The elements are pointers, so the comparison reads the id through them.
        std::stable_sort(funds.begin(), funds.end(),
                         [](const auto& a, const auto& b) { return a->id < b->id; });
        for (const auto& fund : funds)
            (void)toJsonBytes(toJson(*fund));
    });
}

void readFundAccountReply(const Json& body) {
    refusable([&] {
        const auto refs = parseFundAccountRefs(requiredArray(replyData(body), "fundAccounts"));
        (void)accountIdsOf(refs);
    });
    refusable([&] {
        const auto details = parseFundAccountDetails(requiredObject(replyData(body), "fundAccount"));
        (void)toJsonBytes(toJson(details));
    });
    // The accounts are parsed afresh for each pass, once with no list of checked ids and once with
    // the ids 1 and 2. A refusal in the first pass does not prevent the second.
    for (const auto& checked :
         {std::optional<QStringList>(), std::optional<QStringList>(QStringList{"1", "2"})})
        refusable([&] {
            const auto accounts = parseFundAccounts(requiredArray(replyData(body), "fundAccounts"), checked);
            (void)sumFundAccountStatistics(accounts);
        });
}

void readBankReply(const Json& body) {
    // As the bank list is fetched: the list is kept as text in the preferences and read from there.
    refusable([&] {
        // The array is written to bytes, held as a QString and parsed again, so parseBanks sees
        // what survives the text form and not the reply's own array.
        const QString text = QString::fromUtf8(toJsonBytes(requiredArray(replyData(body), "banks")));
        (void)parseBanks(parseJson(text.toUtf8()));
    });
    eachRecord(body, "bank", "banks", [](const Json& o) { (void)parseBank(o); });
}

void readMemberReply(const Json& body) {
    // A fixed month, not today's date, so a saved input gives the same result on every run.
    const JalaliDate month(1403, 1, 1);
    // One member object is tried as many different record shapes. Without the inner refusals, the
    // first shape to refuse it would skip the rest for that object.
    eachRecord(body, "member", "members", [&](const Json& o) {
        refusable([&] {
            // The details are compared with a Member parsed from the same object, so
            // memberUnchanged runs only when both parsers accept it.
            const MemberDetails details = parseMemberDetails(o);
            (void)toJsonBytes(toJson(details));
            (void)memberUnchanged(parseMember(o), details);
        });
        refusable([&] {
            const MemberListItem row = parseMemberListItem(o);
            (void)monthsSinceLastDeposit(row, month);
        });
        refusable([&] { (void)memberRefFrom(parseMemberBrief(o)); });
        refusable([&] { (void)parseMemberAbstract(o); });
        refusable([&] { (void)parseMemberRef(o); });
        refusable([&] { (void)parseLeaderRef(o); });
        refusable([&] { (void)parseMemberJoinRequest(o); });
        refusable([&] { (void)parseMemberRowStatistics(o); });
        refusable([&] { (void)memberProfileFullName(parseMemberProfile(o)); });
        refusable([&] { (void)toJsonBytes(toJson(parseMemberSettings(o))); });
        refusable([&] { (void)parseMemberReport(o, month); });
        refusable([&] { (void)parseMemberStatistics(o, 1); });
        refusable([&] { (void)parseMemberListStatistics(o); });
        refusable([&] { (void)parseRecipientRow(o); });
    });
}

void readUserReply(const Json& body) {
    // The qualification is needed: inside pelvora::fuzz the bare name finds this function itself,
    // which returns nothing to write.
    refusable([&] { (void)toJsonBytes(toJson(pelvora::readUserReply(body))); });
    refusable([&] { (void)readUserEmailReply(body); });
    refusable([&] { (void)readSmsNumbersReply(body); });
    refusable([&] {
        // A sign-in reply can be accepted and still give no user; then there is nothing to write.
        if (const auto user = readSignInReply(body))
            (void)toJsonBytes(toJson(*user));
    });
}

void readSessionReply(const Json& body) {
    refusable([&] { (void)readSessionsReply(body); });
}

void readEveryRecordReply(const Json& body) {
    // The table also holds the section readers, declared in the shared header. readCursor is left
    // out because it takes a cursor object and not a reply body.
    for (ReplyReader read :
         {readFundReply, readMyFundsReply, readFundAccountReply, readBankReply, readMemberReply,
          readUserReply, readSessionReply, readLedgerReply, readLoanReply, readInstallmentReply,
          readLoanTurnReply, readRequestReply, readNotificationReply, readMemberPageReply})
        read(body);
}

// Parsing happens inside the same refusal as reading, so bytes refused with ParseError end quietly
// and the reader is not called.
void readReplyBytes(const QByteArray& bytes, ReplyReader read) {
    refusable([&] { read(parseReplyBody(bytes)); });
}

} // namespace pelvora::fuzz
