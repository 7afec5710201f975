#pragma once

#include "ui_kit/feedback/stale_data_banner.h"
#include "ui_kit/lists/paged_list_model.h"
#include "ui_kit/lists/paged_list_scroll.h"
#include "ui_kit/lists/table_cells.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class QPushButton;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;

namespace pelvora {

class ExpandableListRow;
class PagedRowsView;

struct PagedListOptions {
    // The retry buttons: true asks the owner for a fresh list, false to refresh what it shows beside it.
    std::function<void(bool)> onReload;
    // The row shape drawn faded as the skeleton of the first load.
    ListRowContent placeholderRow;
    // Lists inside dialogs: no scroll-to-top button, no floating button, no room under the rows.
    bool hideButtons = false;
    QWidget* tableHeader = nullptr;    // the column header of the wide layout; the list takes it
    QWidget* floatingButton = nullptr; // at the bottom left; the list takes it
};

// What a list renewal brings: the model with the current filter and sort (the list takes it) and the
// skeleton's row for the layout in force.
struct PagedListRenewal {
    PagedListModelBase* model = nullptr;
    ListRowContent placeholderRow;
};

// The endless list over a PagedListModel: the skeleton while the first page loads, the empty view, the
// first-load error view, or the rows (painted by ExpandableListRow) under the stale banner; the bottom row
// (loading indicator, or the retry button after a failed page), the scroll-to-top button and the floating
// button. It loads the first page when created and the next one when the end of the rows is within one
// viewport height, also when the rows do not fill the list at all.
class PagedList : public QWidget {
    Q_OBJECT
public:
    PagedList(PagedListModelBase* model, PagedListOptions options, QWidget* parent = nullptr);
    ~PagedList() override;

    PagedListModelBase* model() const { return model_; }
    ExpandableListRow* rowDelegate() const { return delegate_; }
    PagedRowsView* listView() const { return list_; }
    // What is shown: the model's view, except that a list whose last row is still leaving shows the rows.
    PagedListView shown() const { return shown_; }
    // The page of every view: the stale banner (closed but over the rows and the empty view) over the header
    // and the view.
    QWidget* page() const { return banner_; }
    StaleDataBanner* banner() const { return banner_; }
    QWidget* bottomRow() const { return bottomRow_; }
    QPushButton* bottomRetry() const { return bottomRetry_; }
    QToolButton* topButton() const { return topButton_; }

    void setWide(bool wide);
    bool isWide() const;
    // The span of the rows (the viewport: inside the list's inset and scroll bar) in target's coordinates,
    // for the header and the statistics bar; columnsMoved() tells when it may have changed.
    ColumnSpan columnSpanIn(const QWidget* target) const;
    // Shows the renewal's model from its first page in place of the current one, in the same widgets: the
    // rows, their open states and the scroll position go. False (the model deleted) while a fetch-all runs:
    // the owner builds a new list then.
    bool renew(PagedListRenewal renewal);
    // The retry of the error views: unless a fetch-all runs, onReload(false) when there are no rows, then
    // the page again.
    void retry();

signals:
    void columnsMoved();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeModel();
    void rebuild();
    void buildPage(PagedListView view);
    void showSkeleton();
    void updateBottomRow();
    void onScrolled(int position);
    void scheduleFillCheck();
    void fillCheck();
    void placeOverlays();
    void showTopButton(bool shown);
    void setTopShown(double shown);

    PagedListModelBase* model_;
    PagedListOptions options_;
    ExpandableListRow* delegate_;
    PagedRowsView* list_;
    QWidget* rowsPage_;
    QWidget* bottomRow_;
    QWidget* bottomLoading_;
    QPushButton* bottomRetry_;
    QToolButton* topButton_ = nullptr;
    QVariantAnimation* topAnimation_ = nullptr;
    double topShown_ = 0; // the scroll-to-top button's scale and opacity, 0 (hidden) to 1
    QVBoxLayout* layout_;
    StaleDataBanner* banner_;
    QWidget* content_;
    QVBoxLayout* contentColumn_;
    QWidget* emptyView_ = nullptr;
    QWidget* skeleton_ = nullptr;
    QWidget* skeletonRows_ = nullptr;
    QWidget* skeletonIndicator_ = nullptr;
    QPointer<QWidget> errorView_;
    PagedListView shown_ = PagedListView::firstLoad;
    PagedListScroll scroll_;
    bool fillCheckQueued_ = false;
};

} // namespace pelvora
