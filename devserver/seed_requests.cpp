// The demo records of requests, join requests, notifications and the inbox.
#include "request_wire.h"

#include "server_state.h"
#include <algorithm>

namespace pelvora::devserver {

namespace {

// Returns the stored record, not the local one, so what a caller changes through the reference
// lands in the state. An empty userId makes a member that no user holds.
Member& addMember(ServerState& state, std::int64_t fundId, std::optional<std::int64_t> userId,
                  std::int64_t number, const Json& name, std::int64_t by) {
    Member m;
    m.id = state.nextId("member");
    m.fundId = fundId;
    m.userId = userId;
    m.membershipNumber = number;
    m.membershipDate = tehranDate(unixNow() - 200 * kDay);
    m.profile = name;
    m.audit = {isoInstant(unixNow()), by, std::nullopt, std::nullopt};
    return state.members[m.id] = m;
}

// Stores a request without content; the caller fills in the rest through the returned reference.
// ageDays counts back from now.
FundRequestRecord& addRequest(ServerState& state, std::int64_t fundId, const char* type, const char* status,
                              std::int64_t createdBy, std::int64_t ageDays) {
    FundRequestRecord r;
    r.id = state.nextId("request");
    r.fundId = fundId;
    r.type = type;
    r.status = status;
    r.createdAt = isoInstant(unixNow() - ageDays * kDay);
    r.createdBy = createdBy;
    return state.requests.requests[r.id] = r;
}

// Goes by the status, which has to be set first. A pending request stays without an answer; a
// rejected one also gets a text about the fund's balance, which suits money requests.
void answered(ServerState& state, FundRequestRecord& r, std::int64_t by, std::int64_t ageDays) {
    if (r.status == kStatusPending)
        return;
    r.respondedAt = isoInstant(unixNow() - ageDays * kDay);
    r.respondedBy = by;
    if (r.status == kStatusRejected)
        r.response = "موجودی صندوق کافی نیست.";
    (void)state;
}

} // namespace

void seedRequests(ServerState& state) {
    const std::int64_t fundId = state.demoFundId;
    // Both pointers are used down to the last loop, after createUser may have added users, so the
    // users must keep their place in memory until then.
    User* demo = state.userByMobile(989120000000);
    User* second = state.userByMobile(989120000001);
    if (!demo || !second || !state.funds.count(fundId))
        return;
    Member* demoMember = state.membership(fundId, demo->id);
    Member* secondMember = state.membership(fundId, second->id);
    if (!demoMember || !secondMember)
        return;
    const std::int64_t demoMemberId = demoMember->id;
    const std::int64_t secondMemberId = secondMember->id;

    // Money requests of the second member: each type pending, approved and rejected.
    const char* const statuses[] = {kStatusPending, kStatusApproved, kStatusRejected};
    // Goes down by one with every request, so each has its own day. addRequest gets the value
    // before the decrement, answered the value after it: a request made 30 days ago is answered 29
    // days ago. The twelve money requests use 30 to 19, and the join requests go on from 18.
    std::int64_t age = 30;
    for (const char* status : statuses) {
        FundRequestRecord& deposit = addRequest(state, fundId, kTypeDeposit, status, second->id, age--);
        deposit.memberIds = {secondMemberId, demoMemberId};
        // "m" is a list for deposits and withdrawals, and Json::array keeps it one even with a
        // single member. Installment and loan requests hold one member object there instead.
        deposit.content = Json{{"m", Json::array({requestMemberJson(state.members.at(secondMemberId)),
                                                  requestMemberJson(state.members.at(demoMemberId))})},
                               {"a", 5000000},
                               {"p", isoInstant(tehranNoon(unixNow() - age * kDay))},
                               {"t", "123456"}};
        answered(state, deposit, demo->id, age);

        FundRequestRecord& withdrawal = addRequest(state, fundId, kTypeWithdrawal, status, second->id, age--);
        withdrawal.memberIds = {secondMemberId};
        // The amount of a withdrawal is negative, as in the ledger.
        withdrawal.content = Json{{"m", Json::array({requestMemberJson(state.members.at(secondMemberId))})},
                                  {"a", -2000000},
                                  {"d", "برای هزینه درمان"}};
        answered(state, withdrawal, demo->id, age);

        FundRequestRecord& installment =
            addRequest(state, fundId, kTypeInstallment, status, second->id, age--);
        installment.memberIds = {secondMemberId};
        installment.content = Json{{"m", requestMemberJson(state.members.at(secondMemberId))},
                                   {"l", 1},
                                   {"a", 1500000},
                                   {"p", isoInstant(tehranNoon(unixNow() - age * kDay))}};
        answered(state, installment, demo->id, age);

        FundRequestRecord& loan = addRequest(state, fundId, kTypeLoan, status, second->id, age--);
        loan.memberIds = {secondMemberId};
        loan.content = Json{{"m", requestMemberJson(state.members.at(secondMemberId))},
                            {"y", "عادی"},
                            {"a", 50000000},
                            {"d", "خرید لوازم خانه"}};
        answered(state, loan, demo->id, age);
    }

    // Join requests of users who are not yet members: pending, approved (now a member) and rejected.
    const struct {
        std::int64_t mobile;
        const char* first;
        const char* last;
        const char* status;
    } joiners[] = {{989120000002, "رضا", "کریمی", kStatusPending},
                   {989120000003, "زهرا", "حسینی", kStatusApproved},
                   {989120000004, "حسن", "رضایی", kStatusRejected}};
    std::int64_t number = 1; // after the fund's highest membership number
    // Withdrawn members count too, so that their numbers are not given out again. With 41 as the
    // highest, the approved joiner becomes 42 and the member without a user 43.
    for (const auto& [id, m] : state.members)
        if (m.fundId == fundId)
            number = std::max(number, m.membershipNumber + 1);
    for (const auto& j : joiners) {
        User* user = state.userByMobile(j.mobile);
        if (!user)
            user = &state.createUser(j.mobile, Json{{"firstName", j.first}, {"lastName", j.last}});
        // The user asks for themselves, so createdBy and createdFor are the same; the invitation
        // further down is created by one user for another.
        FundRequestRecord& join = addRequest(state, fundId, kTypeJoin, j.status, user->id, age--);
        join.createdFor = user->id;
        answered(state, join, demo->id, age);
        // Takes away the text that answered gave to the rejected one, as it speaks of the fund's
        // balance.
        join.response.reset();
        // Setting the status adds nobody to the fund, so the approved user's member is made here.
        if (join.status == kStatusApproved)
            addMember(state, fundId, user->id, number++, Json{{"firstName", j.first}, {"lastName", j.last}},
                      demo->id);
    }

    // A member that no user holds yet, whom a manager may invite.
    addMember(state, fundId, std::nullopt, number++, Json{{"firstName", "محمود"}, {"lastName", "صادقی"}},
              demo->id);

    // An invitation for the demo user from a second fund, whose manager belongs to no other fund.
    User* inviter = state.userByMobile(989120000009);
    if (!inviter)
        inviter = &state.createUser(989120000009, Json{{"firstName", "سارا"}, {"lastName", "نوری"}});
    const std::int64_t inviterId = inviter->id;
    // Looks for a fund that the inviter belongs to and the demo user does not; if several fit, the
    // last one visited wins. A new fund is made only when none is found, so 0 must not be a real
    // id.
    std::int64_t otherFundId = 0;
    for (const auto& [id, fund] : state.funds)
        if (id != fundId && !state.membership(id, demo->id) && state.membership(id, inviterId))
            otherFundId = id;
    if (otherFundId == 0)
        otherFundId = state.createFund(inviterId, "صندوق دوستان", Json{{"identifier", "friends1403"}}).id;
    Member& invited = addMember(state, otherFundId, std::nullopt, 2,
                                Json{{"firstName", "علی"}, {"lastName", "محمدی"}}, inviterId);
    FundRequestRecord& invitation = addRequest(state, otherFundId, kTypeJoin, kStatusPending, inviterId, 1);
    invitation.createdFor = demo->id;
    // The link runs both ways: the request names the member and the member names the request. The
    // member has no user yet; createdFor tells whom the invitation is meant for.
    invitation.memberId = invited.id;
    invited.joinRequestId = invitation.id;

    // Notifications of both priorities to the demo and second users; some read.
    const struct {
        const char* title;
        const char* content;
        const char* priority;
        bool demoRead;
    } notes[] = {{"جلسه سالانه",
                  "جلسه سالانه صندوق جمعه ساعت ۱۰ برگزار می‌شود.",
                  "بالا", false},
                 {"قرعه‌کشی وام", "قرعه‌کشی وام این ماه انجام شد.",
                  "متوسط", true},
                 {"یادآوری واریز", "لطفا سپرده این ماه را تا پایان ماه واریز کنید.", "متوسط", false},
                 {"تغییر حساب", "حساب اصلی صندوق تغییر کرده است.", "بالا", true}};
    age = 10;
    for (const auto& note : notes) {
        NotificationRecord n;
        n.id = state.nextId("notification");
        n.fundId = fundId;
        n.title = note.title;
        n.content = note.content;
        n.priority = note.priority;
        // The four notes date from 10, 9, 8 and 7 days ago, in the order of the list.
        n.audit.createdAt = isoInstant(unixNow() - age-- * kDay);
        n.audit.createdBy = demo->id;
        state.requests.notifications[n.id] = n;
        // Comes after the notification is stored, as the delivery refers to it by id. The markRead
        // step below dereferences what liveDelivery finds for the demo user, so it depends on this
        // call; the second user's delivery is not marked.
        deliver(state.requests, n.id, demo->id, demo->id);
        deliver(state.requests, n.id, second->id, demo->id);
        if (note.demoRead)
            markRead(*liveDelivery(state.requests, n.id, demo->id));
    }
}

} // namespace pelvora::devserver
