#pragma once

#include "ui_kit/lists/paged_list.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace pelvora {

class ListStatisticsBar;
class ListTableHeader;

// Tells whether the window of a widget is wide (848 and more) when it is shown and whenever that changes.
class WindowWidthNotifier : public QObject {
    Q_OBJECT
public:
    explicit WindowWidthNotifier(QWidget* watched);
    bool isWide() const { return wide_; }

signals:
    void wideChanged(bool wide);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();

    QWidget* watched_;
    QPointer<QWidget> window_;
    bool wide_ = true;
};

// The frame of a list screen, top to bottom: the app bar, the chip bar, the list (taking the rest) and the
// statistics bar; the app bar and the chip bar are drawn over the list's top edge. The list comes from the
// screen's factory; every renewList() gives it a new model from the current filter and sort; the table
// header of the wide layout and the statistics bar take their columns from the list's rows. The 848 switch
// goes to the list, the header and the bar at once.
class ListScreenFrame : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        QWidget* appBar = nullptr;
        QWidget* chipBar = nullptr;                 // or none
        ListStatisticsBar* statisticsBar = nullptr; // or none
        // Builds the list for the layout in force: its model, options, table header and floating button.
        std::function<PagedList*(bool wide)> makeList;
        // Builds only a new model for renewList(), which the shown list takes in place; none: renewList()
        // builds the list again.
        std::function<PagedListRenewal(bool wide)> renewModel;
        // Loads the statistics again (the screen's header state), at renewStatistics().
        std::function<void()> reloadStatistics;
    };

    explicit ListScreenFrame(Parts parts, QWidget* parent = nullptr);

    PagedList* list() const { return list_; }
    ListStatisticsBar* statisticsBar() const { return parts_.statisticsBar; }
    bool isWide() const { return wide_; }
    // A list reload: the rows are thrown away and the first page loads again.
    void renewList();
    // A header reload.
    void renewStatistics();
    // The 848 switch, as the window-width notifier gives it.
    void setWide(bool wide);

signals:
    void wideChanged(bool wide);

private:
    void lineUpColumns();

    Parts parts_;
    QVBoxLayout* column_;
    QWidget* listSlot_;
    QVBoxLayout* slotLayout_;
    QPointer<PagedList> list_;
    WindowWidthNotifier* width_;
    bool wide_ = true;
};

} // namespace pelvora
