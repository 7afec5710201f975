#pragma once

#include "core/net/api_exception.h"
#include "features/funds/dashboard/dashboard_use_cases.h"
#include "model/members/member_brief.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QPushButton;

namespace pelvora {

class DashboardMemberStrip;

enum class StripMovement { started, updated, ended };

// A kept copy of a caught failure that is still an UnauthorizedException when it was one.
std::shared_ptr<ApiException> keepApiException(const ApiException& e);

// The dashboard's member strip with its list: the members of the fund from the cached-first stream, the
// member remembered for the fund centred on the first list, the selection kept (or moved) on later lists, and
// the member in the middle selected whenever a movement ends. After a failed first load a button lies over
// the empty strip: "ورود دوباره" after a 401, else "تلاش دوباره" (the list loaded afresh). On closing it
// remembers the selected member for the fund.
class DashboardMemberPane : public QWidget {
    Q_OBJECT
public:
    using ScrollCallback = std::function<void(StripMovement)>;
    using SelectCallback = std::function<void(const MemberAbstract&)>;

    DashboardMemberPane(DashboardUseCases useCases, qint64 fundId, ScrollCallback onScroll,
                        SelectCallback onSelect, QWidget* parent = nullptr);
    ~DashboardMemberPane() override;

    DashboardMemberStrip* strip() const { return strip_; }
    std::optional<qint64> selectedId() const { return selectedId_; }
    std::optional<qint64> rememberedId() const { return rememberedId_; }
    bool isLoaded() const { return loaded_; }
    bool isComplete() const { return complete_; }
    const ApiException* error() const { return error_ ? error_.get() : nullptr; }
    QPushButton* retryButton() const { return retry_; }

    // Loads the list; with reset, from an empty strip (the retry button).
    QCoro::Task<void> loadDashboardMembers(bool reset = false);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onList(QList<MemberAbstract> list);
    void onMovement(StripMovement movement);
    void showFailure();

    DashboardUseCases useCases_;
    qint64 fundId_;
    ScrollCallback onScroll_;
    SelectCallback onSelect_;
    DashboardMemberStrip* strip_;
    QPushButton* retry_ = nullptr;
    std::optional<qint64> selectedId_;
    std::optional<qint64> rememberedId_;
    bool loaded_ = false;
    bool complete_ = false;
    std::shared_ptr<ApiException> error_;
    int generation_ = 0;
};

} // namespace pelvora
