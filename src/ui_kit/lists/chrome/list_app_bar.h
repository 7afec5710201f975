#pragma once

#include "model/funds/fund.h"
#include "ui_kit/lists/chrome/export_type.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QSpacerItem;
class QToolButton;

namespace pelvora {

// One entry of the sort menu: a sort value (its position) and its label.
struct SortMenuItem {
    int value = 0;
    QString label;
};

// What a tap on a sort entry gives: the value, or none when it is the current one (the menu just closes).
std::optional<int> sortChoice(int tapped, int current);

struct ListAppBarSetup {
    std::shared_ptr<MyFund> fund;
    QString title;
    bool showDrawerButton = false;
    QList<SortMenuItem> sortItems;
    int currentSort = 0;
    std::function<void(int)> onSort;
    std::function<void()> onSearch;
    std::function<void(ExportType)> onExport; // no export menu without it
    bool filterIsEmpty = true;
    // A section page of the fund home shell: the drawer button comes and goes with the shell's drawer
    // (setDrawerButtonShown), and there is never a back button.
    bool drawerButtonSwitchable = false;
};

// The app bar of a list screen: the drawer button (with its badge) or the back button, the title, then the
// search button (on a dark circle while a filter is set), the sort menu and the optional export menu.
class ListAppBar : public QWidget {
    Q_OBJECT
public:
    // The search button's circle while a filter is set: black 45 %.
    static constexpr QRgb searchFill = 0x73000000;

    explicit ListAppBar(ListAppBarSetup setup, QWidget* parent = nullptr);

    void setFilterIsEmpty(bool empty);
    // Only with drawerButtonSwitchable.
    void setDrawerButtonShown(bool shown);
    void setCurrentSort(int value);
    QToolButton* searchButton() const { return search_; }
    QMenu* sortMenu() const { return sortMenu_; } // none without sort items
    QMenu* exportMenu() const { return exportMenu_; }
    // A tap on a sort entry, as the menu does it.
    void chooseSort(int value);

signals:
    void backRequested();

private:
    void styleSearch();
    void placeLeading();

    ListAppBarSetup setup_;
    QToolButton* search_;
    QWidget* drawer_ = nullptr;
    QSpacerItem* startGap_ = nullptr;
    QSpacerItem* titleGap_ = nullptr;
    QMenu* sortMenu_ = nullptr; // none without sort items
    QMenu* exportMenu_ = nullptr;
};

} // namespace pelvora
