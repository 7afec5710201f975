#pragma once

#include "core/net/api_exception.h"
#include "features/funds/my_funds/fund_tile_slots.h"
#include "features/funds/my_funds/fund_tiles.h"
#include "features/funds/my_funds/my_funds_services.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include <QScrollArea>

namespace pelvora {

class FutureLoaderBase;
class TileGridLayout;

// The first tab of the user home: one grid of square tiles holding the user's funds, the user's join requests
// and invitations (paged as the grid scrolls), the error tile of a failed request page, the action tile and
// the numbered empty slots. The fund list starts loading when the screen is made, shown or not. With
// `openDefaultFund`, the stored default fund's home shell opens right after the program's first frame (on
// the next turn of the event loop when that frame is past). The loading callback hears false when the fund
// list starts loading and true once a list (fresh or cached) is shown.
class MyFundsScreen : public QWidget {
    Q_OBJECT
public:
    using FundList = MyFundsServices::FundList;

    MyFundsScreen(MyFundsServices services, bool openDefaultFund, std::function<void(bool)> onLoading,
                  QWidget* parent = nullptr);
    ~MyFundsScreen() override;

    const FundList& funds() const { return funds_; }
    const QList<JoinRequestEntry>& joinRequests() const { return requests_; }
    const std::optional<ApiException>& requestError() const { return requestError_; }
    bool isLoadingRequests() const { return loadingRequests_; }
    const std::optional<RequestCursor>& nextCursor() const { return nextCursor_; }
    const std::shared_ptr<MyFund>& fundOpenedAtStart() const { return openedAtStart_; }
    FutureLoaderBase* loader() const { return loader_; }
    QScrollArea* grid() const { return grid_; }
    // The tiles in grid order, each named by its key ("F7", "R3", "RE", "AF", "S5").
    QList<QWidget*> tiles() const;
    QWidget* tile(const QString& key) const;

    // `loadFundList`: the loader of the grid.
    QCoro::Task<FundList> loadFundList();
    QCoro::Task<void> loadJoinRequestPage(RequestCursor cursor);
    // Ignored while the first page loads into an empty list.
    void putJoinRequestItem(const FundRequestItem& item);
    void onJoinApprovedPushed(std::shared_ptr<MyFund> fund);
    // By request id.
    QCoro::Task<void> acceptInvitation(qint64 requestId);
    QCoro::Task<void> rejectOrCancelRequest(qint64 requestId);
    QCoro::Task<void> onFundMenuChoice(std::shared_ptr<MyFund> fund, FundMenuChoice choice);
    QCoro::Task<void> openDefaultFundOnStart();
    void refreshOpenFundFromList(const FundList& list, bool fresh);
    // The tile buttons and the action tile.
    QCoro::Task<void> enterFund(std::shared_ptr<MyFund> fund);
    QCoro::Task<void> showFundDetails(std::shared_ptr<MyFund> fund);
    QCoro::Task<void> createFund();
    QCoro::Task<void> findFund();

private:
    QWidget* makeGrid();
    QWidget* makePlaceholder() const;
    void rebuild();
    QWidget* makeTile(const TileSlot& slot);
    void maybeLoadNextPage();
    void removeFund(qint64 id);
    JoinRequestEntry* entry(qint64 requestId);
    void removeRequest(qint64 requestId);
    bool isDefaultFund(qint64 id) const;

    MyFundsServices services_;
    std::function<void(bool)> onLoading_;
    bool openDefaultFund_;

    FundList funds_;
    std::optional<bool> listFresh_; // a list was taken: fresh from the server (true) or cached
    QList<JoinRequestEntry> requests_;
    std::optional<RequestCursor> nextCursor_;
    std::optional<ApiException> requestError_;
    bool requestErrorUnauthorized_ = false;
    bool loadingRequests_ = false;
    bool reloadRequests_ = true;
    std::shared_ptr<MyFund> openedAtStart_;

    FutureLoaderBase* loader_;
    QPointer<QScrollArea> grid_;
    QPointer<QWidget> gridContent_;
    TileGridLayout* gridLayout_ = nullptr;
};

} // namespace pelvora
