#pragma once

#include "model/funds/fund.h"
#include "model/requests/fund_request.h"
#include "model/requests/request_filter.h"

#include <QList>
#include <QString>

#include <memory>

namespace pelvora {

// One tile of the funds grid, in grid order: the funds, the join requests and invitations, the request error,
// the action tile, then the numbered empty slots.
struct TileSlot {
    enum class Kind { fund, request, requestError, action, empty };
    Kind kind;
    int index; // the fund's or the request's position in its list; the number of an empty slot
    // "RE", "AF", "S" and the number; the screen names fund and request tiles by their ids.
    QString key() const;
    friend bool operator==(const TileSlot&, const TileSlot&) = default;
};

// The funds, the action tile and the empty slots share ten numbered slots: with nine funds there is no empty
// slot, with ten or more no action tile either. The request tiles and the error tile come on top of them.
QList<TileSlot> tileSlots(int funds, int requests, bool requestError);

// A join request or invitation on the grid, with the busy flags of its two buttons.
struct JoinRequestEntry {
    FundRequestItem item;
    bool accepting = false;
    bool rejecting = false;
};

// Puts the item into a list kept one item per fund, ordered by fund id, largest first: it replaces the item
// of its fund, else it is inserted before the first item of a smaller fund id, else appended.
void putJoinRequestItem(QList<JoinRequestEntry>& list, const FundRequestItem& item);

// Inserts the fund before the first fund of a larger id, else appends it.
void insertFundById(QList<std::shared_ptr<MyFund>>& funds, std::shared_ptr<MyFund> fund);

// Whether the cursor asks for the first page: an empty fundID position, or without one an empty id position.
bool isFirstJoinRequestPage(const RequestCursor& cursor);

} // namespace pelvora
