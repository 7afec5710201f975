#pragma once

#include "model/funds/fund.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

class DiContainer;
class Navigator;

// How the funds tab opens a fund's home shell: from its tile ("ورود"), or by itself at start for the stored
// default fund (an instant route, without transition).
enum class FundHomeEntry { fromTile, atStart };

// The route key of the shell: "fundDrawerScreen" from a tile, "immediateFundDrawerScreen" at start. The
// pushed page carries it as its object name.
QString fundHomeRouteKey(FundHomeEntry entry);

// What a fund's form or settings screen closes with: the fund with its new name and logo (an empty name when
// only the logo changed), or status "حذف شده" when the fund was left or deleted; null when closed without a
// result.
using ChangedFund = std::shared_ptr<Fund>;

// The real screens behind the three openers below: the fund home shell, the fund form and the fund settings
// screen (makeFundRoutes), which the program registers (registerFundRoutes). A screen that opens them is
// given them in its use cases.
struct FundRoutes {
    std::function<QCoro::Task<void>(Navigator*, std::shared_ptr<MyFund>, FundHomeEntry)> openHome;
    std::function<QCoro::Task<ChangedFund>(Navigator*, std::optional<qint64>, bool)> openForm;
    std::function<QCoro::Task<ChangedFund>(Navigator*, std::shared_ptr<MyFund>)> openSettings;
};
// The routes over the screens' use cases of DiContainer, read when a screen opens.
std::shared_ptr<FundRoutes> makeFundRoutes();
// Registers makeFundRoutes() as the FundRoutes.
void registerFundRoutes(DiContainer& container);

// The openers. Without routes (null) each pushes a plain page saying the screen is not available, which lets
// the funds tab be tested on its own.
//
// Pushes the fund's home shell and waits until it closes. The shell works on `fund` itself: it renames it,
// changes its logo, status, counters and the member's permissions in place (notifying the fund's listeners),
// and sets its status to "حذف شده" when the user left or deleted the fund. The caller reads the fund back
// after the await (a removed tile for "حذف شده"). Returns at once when there is no navigator.
QCoro::Task<void> openFundHome(const std::shared_ptr<FundRoutes>& routes, Navigator* navigator,
                               std::shared_ptr<MyFund> fund, FundHomeEntry entry);
// Pushes the fund form: create mode without a fund id; read-only unless the member may edit the fund.
QCoro::Task<ChangedFund> openFundForm(const std::shared_ptr<FundRoutes>& routes, Navigator* navigator,
                                      std::optional<qint64> fundId, bool readOnly);
// Pushes the fund's settings screen.
QCoro::Task<ChangedFund> openFundSettings(const std::shared_ptr<FundRoutes>& routes, Navigator* navigator,
                                          std::shared_ptr<MyFund> fund);

} // namespace pelvora
