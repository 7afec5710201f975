#pragma once

#include "core/l10n/currency.h"
#include "core/net/api_exception.h"
#include "features/funds/dashboard/dashboard_member_pane.h"
#include "features/funds/dashboard/printable_page.h"
#include "model/members/member_brief.h"
#include "model/members/member_statistics.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QGraphicsOpacityEffect;
class QPushButton;
class QVariantAnimation;

namespace pelvora {

class ErrorRetryView;
class LoadingIndicator;
class LoadingVeil;
class ResponsiveGrid;
class StaleDataBanner;

// The dashboard's members tab: the member strip, then the seven statistics cards of the member in its middle,
// all under the stale-data banner. While the strip moves, and while a member's statistics load, a veil covers
// the cards (300 ms); the newest selection wins, so a late reply for an earlier member is dropped. Statistics
// from the response cache are shown uncovered under the banner and can be printed.
class DashboardMemberTab : public QWidget, public PrintablePage {
    Q_OBJECT
public:
    static constexpr int coverMs = 300;
    static constexpr int cardGap = 14;

    DashboardMemberTab(DashboardUseCases useCases, qint64 fundId, QString fundName, PrintReady* printReady,
                       QWidget* parent = nullptr);

    // Selects a member and loads its statistics; the same member again only uncovers (unless forced).
    QCoro::Task<void> loadMemberStatisticsForDashboard(MemberAbstract member, bool force = false);

    bool canPrint() const override;
    void printPage() override;

    DashboardMemberPane* pane() const { return pane_; }
    StaleDataBanner* banner() const { return banner_; }
    const std::optional<MemberAbstract>& selectedMember() const { return selected_; }
    const std::optional<MemberStatistics>& statistics() const { return statistics_; }
    const ApiException* error() const { return error_ ? error_.get() : nullptr; }
    bool isLoading() const { return loading_; }
    // 1: the cards are covered; 0: uncovered.
    double coverValue() const { return cover_; }
    QList<QWidget*> cards() const { return cards_; }
    LoadingIndicator* loadingIndicator() const { return indicator_; }
    ErrorRetryView* errorView() const { return errorView_; }

private:
    void onMovement(StripMovement movement);
    void cover();
    void uncover();
    void animateCover(double target);
    void rebuild();
    void reloadSelected();

    DashboardUseCases useCases_;
    qint64 fundId_;
    QString fundName_;
    QPointer<PrintReady> printReady_;
    Currency currency_ = Currency::rial;

    std::optional<MemberAbstract> selected_;
    std::optional<MemberStatistics> statistics_;
    bool loading_ = false;
    std::shared_ptr<ApiException> error_;
    int request_ = 0;

    double cover_ = 1;
    double coverTarget_ = 1;
    QVariantAnimation* coverAnimation_;

    StaleDataBanner* banner_;
    DashboardMemberPane* pane_;
    QWidget* cardBox_;
    ResponsiveGrid* grid_;
    QList<QWidget*> cards_;
    LoadingVeil* veil_;
    QGraphicsOpacityEffect* veilOpacity_;
    LoadingIndicator* indicator_;
    ErrorRetryView* errorView_ = nullptr;
    QWidget* statsArea_;
};

} // namespace pelvora
