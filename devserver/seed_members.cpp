// The demo records of members: about forty in the demo fund (groups with their leaders, managers and an
// observer, withdrawn members, members with and without a user, some with an image), and with
// DemoSize::large a second fund of 5,000 members.
#include <array>
#include <vector>

#include "server_state.h"

namespace pelvora::devserver {

namespace {

constexpr std::int64_t kLargeFundMembers = 5000;

const std::array<const char*, 20> kFirstNames = {"حسین", "زهرا",  "محمد", "فاطمه", "رضا",  "مریم", "علی",
                                                 "سارا", "مهدی",  "نرگس", "امیر",  "لیلا", "حمید", "الهام",
                                                 "سعید", "پریسا", "جواد", "شیما",  "کاظم", "نسرین"};
const std::array<const char*, 20> kLastNames = {
    "رضایی", "کریمی", "حسینی", "موسوی", "جعفری", "صادقی", "رحیمی", "نوری",   "قاسمی", "کاظمی",
    "اکبری", "یوسفی", "باقری", "شریفی", "عباسی", "طاهری", "زمانی", "فرهادی", "سلیمی", "ملکی"};

Member& addMember(ServerState& state, std::int64_t fundId, std::int64_t number, const std::string& firstName,
                  const std::string& lastName, std::int64_t createdBy, std::int64_t now) {
    Member member;
    member.id = state.nextId("member");
    member.fundId = fundId;
    member.membershipNumber = number;
    member.membershipDate = tehranDate(now - (400 - number % 400) * kDay);
    member.profile = Json{{"firstName", firstName}, {"lastName", lastName}};
    member.audit = {isoInstant(now), createdBy, std::nullopt, std::nullopt};
    return state.members[member.id] = member;
}

void seedDemoFund(ServerState& state, std::int64_t now) {
    const std::int64_t fundId = state.demoFundId;
    const std::int64_t owner = state.funds.at(fundId).audit.createdBy;
    // The base seed has the owner (number 1) and one member with a user (number 2).
    std::vector<std::int64_t> leaders;
    for (std::int64_t number = 3; number <= 40; ++number) {
        const std::size_t i = static_cast<std::size_t>(number);
        Member& m = addMember(state, fundId, number, kFirstNames[(i * 7) % kFirstNames.size()],
                              kLastNames[(i * 3) % kLastNames.size()], owner, now);
        if (number <= 6) {
            leaders.push_back(m.id); // four group leaders
        } else if (number % 5 != 0) {
            m.leaderId = leaders[i % leaders.size()];
        }
        if (number % 3 == 0) { // every third member has a user of their own
            User& user = state.createUser(989121000000 + number, m.profile);
            m.userId = user.id;
        }
        if (number % 4 == 1)
            m.profile["gender"] = "زن";
        if (number % 6 == 0) {
            m.profile["avatarURL"] = state.baseUrl + "/avatar/" + std::to_string(m.id) + ".bmp";
        }
        if (number % 7 == 2) {
            m.profile["nationalNumber"] = "00" + std::to_string(12345670 + number);
            m.profile["bankCardNumber"] = "60379912345678" + std::to_string(10 + number);
            m.profile["bankSheba"] = "1201700000001012345670" + std::to_string(10 + number);
        }
        switch (number) {
        case 7: // two more managers, each with other sections
            m.permissions = Json{{"m", "w"}, {"d", "w"}, {"l", "r"}};
            break;
        case 8:
            m.permissions = Json{{"l", "w"}, {"i", "w"}, {"t", "w"}};
            break;
        case 9: // an observer
            m.permissions = Json{{"m", "r"}, {"d", "r"}, {"l", "r"}};
            break;
        case 38: // two withdrawn members
        case 39:
            m.withdrawalDate = tehranDate(now - (number - 30) * 10 * kDay);
            m.leaderId.reset();
            break;
        default:
            break;
        }
    }
    // The plain member of the demo users (09120000001) leads number 10, so that they file requests for a
    // group.
    for (auto& [id, m] : state.members)
        if (m.fundId == fundId && m.membershipNumber == 2)
            for (auto& [otherId, other] : state.members)
                if (other.fundId == fundId && other.membershipNumber == 10)
                    other.leaderId = m.id;
    // A name with the LIKE wildcards in it, for the escaping of searches.
    Member& marked = addMember(state, fundId, 41, "سهیل_۱۰%", "ملکی", owner, now);
    marked.profile["bankAccountNumber"] = "0101234567";
}

void seedLargeFund(ServerState& state, std::int64_t now) {
    const std::int64_t owner = state.funds.at(state.demoFundId).audit.createdBy;
    Fund& fund = state.createFund(owner, "صندوق بزرگ آزمایشی", Json{{"identifier", "large5000"}});
    state.largeFundId = fund.id;
    std::vector<std::int64_t> leaders;
    for (std::int64_t number = 2; number <= kLargeFundMembers; ++number) {
        const std::size_t i = static_cast<std::size_t>(number);
        Member& m = addMember(state, fund.id, number, kFirstNames[i % kFirstNames.size()],
                              kLastNames[(i / kFirstNames.size()) % kLastNames.size()], owner, now);
        if (number % 50 == 2)
            leaders.push_back(m.id);
        else if (!leaders.empty() && number % 3 == 0)
            m.leaderId = leaders[i % leaders.size()];
        if (number % 97 == 0)
            m.withdrawalDate = tehranDate(now - (number % 300) * kDay);
    }
}

} // namespace

void seedMembers(ServerState& state) {
    const std::int64_t now = unixNow();
    seedDemoFund(state, now);
    if (state.demoSize == DemoSize::large)
        seedLargeFund(state, now);
}

} // namespace pelvora::devserver
