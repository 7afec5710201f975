/*
 * Works out which tiles the funds grid shows and keeps the lists behind it in order. tileSlots
 * works from counts alone, so a slot holds a position, not the item itself. The two insert
 * functions change the caller's list in place: requests run from the largest fund id down, funds
 * from the smallest up.
 */
#include "features/funds/my_funds/fund_tile_slots.h"

#include <algorithm>

namespace pelvora {

namespace {

constexpr int baseSlots = 10;

} // namespace

QString TileSlot::key() const {
    switch (kind) {
    case Kind::fund:
        return QStringLiteral("F%1").arg(index);
    case Kind::request:
        return QStringLiteral("R%1").arg(index);
    case Kind::requestError:
        return QStringLiteral("RE");
    case Kind::action:
        return QStringLiteral("AF");
    case Kind::empty:
        return QStringLiteral("S%1").arg(index);
    }
    return {};
}

QList<TileSlot> tileSlots(int funds, int requests, bool requestError) {
    funds = std::max(0, funds);
    QList<TileSlot> placed;
    for (int i = 0; i < funds; ++i)
        placed.append({TileSlot::Kind::fund, i});
    for (int i = 0; i < requests; ++i)
        placed.append({TileSlot::Kind::request, i});
    if (requestError)
        placed.append({TileSlot::Kind::requestError, 0});
    if (funds >= baseSlots)
        return placed; // the funds fill the slots: no action tile
    // Requests do not shift the numbers: with 3 funds the action tile is number 4 and the empty
    // slots are 5 to 10; with 9 funds it is number 10 and the loop adds nothing.
    placed.append({TileSlot::Kind::action, funds + 1});
    for (int number = funds + 2; number <= baseSlots; ++number)
        placed.append({TileSlot::Kind::empty, number});
    return placed;
}

void putJoinRequestItem(QList<JoinRequestEntry>& list, const FundRequestItem& item) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].item.fundID < item.fundID) {
            list.insert(i, JoinRequestEntry{item});
            return;
        }
        if (list[i].item.fundID == item.fundID) {
            // A fresh entry, so both busy flags of the replaced one are cleared.
            list[i] = JoinRequestEntry{item};
            return;
        }
    }
    list.append(JoinRequestEntry{item});
}

void insertFundById(QList<std::shared_ptr<MyFund>>& funds, std::shared_ptr<MyFund> fund) {
    // The predicate reads fund by reference, so the search must end before the move below. An
    // equal id is not replaced: the new fund goes after it.
    const auto larger =
        std::find_if(funds.begin(), funds.end(), [&](const auto& f) { return f->id > fund->id; });
    funds.insert(larger, std::move(fund));
}

bool isFirstJoinRequestPage(const RequestCursor& cursor) {
    auto empty = [](const Json& position) { return position.is_object() && position.empty(); };
    const Json& fundPosition = cursor.position("fundID");
    if (!fundPosition.is_null())
        return empty(fundPosition);
    return empty(cursor.position("id"));
}

} // namespace pelvora
