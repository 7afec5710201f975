/*
 * Builds a title bar as one row: a leading button, the title, then search, sort and export buttons
 * as the setup asks for them. The setup is kept as the bar's state, and the setters change it and
 * then restyle the parts that depend on it. Menu taps and standard keys end in the callbacks
 * stored there, while the back button emits a signal. The leading gaps depend on whether a leading
 * button shows, so placeLeading runs at construction and after each change of the drawer button.
 */
#include "ui_kit/lists/chrome/list_app_bar.h"

#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/lists/chrome/count_badges.h"
#include "ui_kit/lists/chrome/popup_menu_entries.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/navigation/screen_title_bar.h"
#include "ui_kit/navigation/standard_keys.h"
#include "ui_kit/style/back_arrow.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/list_theme.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSpacerItem>
#include <QToolButton>

namespace pelvora {

QString exportTypeLabel(ExportType type) {
    return type == ExportType::print ? list_texts::print : list_texts::excel;
}

QString exportTypeName(ExportType type) {
    return type == ExportType::print ? QStringLiteral("ExportType.print")
                                     : QStringLiteral("ExportType.excel");
}

// Tapping 2 while 2 is current gives nothing; tapping 3 gives 3.
std::optional<int> sortChoice(int tapped, int current) {
    if (tapped == current)
        return std::nullopt;
    return tapped;
}

namespace {

// An action button (40, dense) or the leading back button (48, as the drawer button).
QToolButton* barButton(Icon icon, const QString& tooltip, QWidget* parent, IconTransform transform = {},
                       int side = 40) {
    auto* button = new QToolButton(parent);
    button->setIcon(makeIcon(icon, 24, theme::color(theme::colors::white), transform));
    button->setIconSize({24, 24});
    button->setToolTip(tooltip);
    // The accessible name follows the tooltip, so a button made with an empty tooltip needs its
    // name set afterwards, as the back button does.
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setFixedSize(side, side);
    setTitleBarButtonLook(button);
    return button;
}

// From the start edge: 4, the leading button (the back button, or the drawer button), 16, the title; or 16
// before the title alone (a section page whose drawer stands beside it).
constexpr int leadingInset = 4;
// Used on either side of the leading button's place: after the button when it shows, or before the
// title when it does not.
constexpr int titleSpacing = 16;

} // namespace

ListAppBar::ListAppBar(ListAppBarSetup setup, QWidget* parent) : QWidget(parent), setup_(std::move(setup)) {
    setObjectName(QStringLiteral("listAppBar"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme::color(theme::colors::primary));
    setPalette(palette);
    setFixedHeight(theme::metrics::titleBarHeight);
    // The row runs from the start edge (the right, right to left); its margins would not follow the
    // direction, its spacers do.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Both gaps start at zero and get their widths from placeLeading. The layout owns them;
    // startGap_ and titleGap_ are kept just to resize them.
    startGap_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addSpacerItem(startGap_);
    // A switchable drawer button is created even when it starts hidden, so that
    // setDrawerButtonShown has something to show later.
    if (setup_.showDrawerButton || setup_.drawerButtonSwitchable) {
        drawer_ = new DrawerButtonWithBadge(setup_.fund, this);
        row->addWidget(drawer_);
    }
    // The exact opposite of the condition above, so a bar has either a drawer button or a back
    // button, never both.
    if (!setup_.showDrawerButton && !setup_.drawerButtonSwitchable) {
        // Back points to where the reading came from: to the right, right to left.
        auto* back = barButton(Icon::arrowCircleLeft, QString(), this, backArrowTransform(), 48);
        back->setObjectName(QStringLiteral("backButton"));
        back->setAccessibleName(kit_texts::back);
        connect(back, &QToolButton::clicked, this, &ListAppBar::backRequested);
        row->addWidget(back);
    }
    titleGap_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addSpacerItem(titleGap_);
    if (drawer_)
        drawer_->setVisible(setup_.showDrawerButton);
    // Has to come after both spacers and the drawer button exist, because it reads drawer_ and
    // resizes both gaps.
    placeLeading();
    auto* title = new QLabel(setup_.title, this);
    title->setObjectName(QStringLiteral("listAppBarTitle"));
    // A title containing something like <b> is shown as typed instead of being read as markup.
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme::text::dialogTitle.font());
    title->setStyleSheet(QStringLiteral("color: white"));
    // The stretch gives the title the spare width, which pushes the action buttons to the far end.
    row->addWidget(title, 1);

    search_ = barButton(Icon::search, list_texts::search, this);
    search_->setObjectName(QStringLiteral("searchButton"));
    // The callback is looked up at the click, and an empty one makes the button do nothing.
    connect(search_, &QToolButton::clicked, this, [this] {
        if (setup_.onSearch)
            setup_.onSearch();
    });
    bindStandardKey(search_, QKeySequence::Find, [this] {
        if (setup_.onSearch)
            setup_.onSearch();
    });
    row->addWidget(search_);
    row->addSpacing(theme::metrics::mediumGap);

    if (!setup_.sortItems.isEmpty()) { // a list without sorts (the loan turns) has no sort button
        auto* sort = barButton(Icon::sort, list_texts::sort, this, {0, Qt::Horizontal});
        sortMenu_ = new QMenu(sort);
        // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): owned by the menu, its Qt parent
        auto* group = new QActionGroup(sortMenu_);
        for (const SortMenuItem& item : setup_.sortItems) {
            auto* action = new MenuEntryAction(item.label, true, sortMenu_);
            sortMenu_->addAction(action);
            action->setChecked(item.value == setup_.currentSort);
            // setCurrentSort finds the entry to mark by this value, not by its place in the menu.
            action->setData(item.value);
            group->addAction(action);
            // The value is copied into the lambda, since `item` refers to the loop's element and
            // must not be used after it.
            connect(action, &QAction::triggered, this, [this, value = item.value] { chooseSort(value); });
        }
        sort->setMenu(sortMenu_);
        sort->setPopupMode(QToolButton::InstantPopup);
        row->addWidget(sort);
    }

    // Without a callback there is neither button nor key. The lambdas inside can therefore call
    // onExport untested, as nothing replaces it after construction.
    if (setup_.onExport) {
        if (theme::isDesktopLayout())
            row->addSpacing(10);
        auto* exporting = barButton(Icon::insertDriveFile, list_texts::exportMenu, this);
        exportMenu_ = new QMenu(exporting);
        for (ExportType type : {ExportType::print, ExportType::excel}) {
            auto* action = new MenuEntryAction(exportTypeLabel(type), false, exportMenu_);
            exportMenu_->addAction(action);
            connect(action, &QAction::triggered, this, [this, type] { setup_.onExport(type); });
        }
        exporting->setMenu(exportMenu_);
        exporting->setPopupMode(QToolButton::InstantPopup);
        exporting->setObjectName(QStringLiteral("exportButton"));
        // The Print key goes straight to the print export and skips the menu.
        bindStandardKey(exporting, QKeySequence::Print, [this] { setup_.onExport(ExportType::print); });
        row->addWidget(exporting);
    }
    row->addSpacing(theme::metrics::smallGap);
    // Gives the search button its first filter look; search_ must have been created by now.
    styleSearch();
}

// On a bar with a back button there is no drawer to toggle: the flag is stored and the gaps stay
// as they were.
void ListAppBar::setDrawerButtonShown(bool shown) {
    setup_.showDrawerButton = shown;
    if (drawer_)
        drawer_->setVisible(shown);
    placeLeading();
}

// With the 48 wide back button the gaps are 4 and 16, so the title starts at 4 + 48 + 16 = 68 from
// the start edge. With the drawer button hidden they are 16 and 0, so it starts at 16.
void ListAppBar::placeLeading() {
    const bool leading = !drawer_ || setup_.showDrawerButton; // the back button, or the drawer's shown
    startGap_->changeSize(leading ? leadingInset : titleSpacing, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    titleGap_->changeSize(leading ? titleSpacing : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // Resizing a spacer does not trigger a new layout; without this the title would keep its old
    // place.
    if (layout())
        layout()->invalidate();
}

void ListAppBar::setFilterIsEmpty(bool empty) {
    setup_.filterIsEmpty = empty;
    styleSearch();
}

void ListAppBar::styleSearch() {
    // The state is also exposed as a property, so it can be read from the button without knowing
    // the fill colour.
    search_->setProperty("filled", !setup_.filterIsEmpty);
    setTitleBarButtonLook(search_, setup_.filterIsEmpty ? 0 : searchFill);
}

// Moves the mark without calling onSort, so it suits a sort changed from elsewhere. Without a sort
// menu the value is just stored.
void ListAppBar::setCurrentSort(int value) {
    setup_.currentSort = value;
    if (!sortMenu_)
        return;
    for (QAction* action : sortMenu_->actions())
        action->setChecked(action->data().toInt() == value);
}

// Goes through sortChoice, so onSort runs just for a real change.
void ListAppBar::chooseSort(int value) {
    const auto chosen = sortChoice(value, setup_.currentSort);
    if (!chosen) {
        setCurrentSort(setup_.currentSort); // the mark stays on the current entry
        return;
    }
    // State and mark are updated before the callback, so a listener that looks at the menu finds
    // the new sort.
    setCurrentSort(*chosen);
    if (setup_.onSort)
        setup_.onSort(*chosen);
}

} // namespace pelvora
