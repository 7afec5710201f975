#pragma once

// Rows of painted lists picked by their place (several rows may show the same texts: installments of one
// amount, turns of one member) and the row menus they open, beside shown_rows.h:
//
//     QVERIFY(chooseRowAction(list->list()->listView(), list->indexOfRow(id), QStringLiteral("ویرایش")));
//     QVERIFY(chooseRowAction(window, formatMoney(Currency::rial, 30000), QStringLiteral("حذف")));
//     QVERIFY(clickRowDetailsButtonAt(list->list()->listView(), list->indexOfRow(id)));

#include "support/harness/shown_rows.h"
#include "ui_kit/dialogs/menu_dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <optional>

namespace pelvora::test {

// Row `row` of a reachable painted list; empty when the view cannot be reached or has no such row.
inline ShownRow rowAt(PagedRowsView* view, int row) {
    auto* model = view ? qobject_cast<PagedListModelBase*>(view->model()) : nullptr;
    if (!model || !reachable(view) || row < 0 || row >= model->itemCount())
        return {};
    ShownRow shown;
    shown.view = view;
    shown.row = row;
    return shown;
}

// Scrolls row `row` of `view` (as the wheel would) until the point of it that `where` gives (in the
// viewport's coordinates) lies in sight and nothing covers it, such as the list's floating add button over
// the bottom rows; that point, or none when no scroll position uncovers it.
template <class Where> std::optional<QPoint> uncoveredPointOf(const ShownRow& shown, Where where) {
    const QModelIndex index = shown.view->model()->index(shown.row, 0);
    for (const auto hint : {QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtCenter,
                            QAbstractItemView::PositionAtTop}) {
        shown.view->scrollTo(index, hint);
        QCoreApplication::processEvents();
        const QPoint at = where(shown);
        QWidget* viewport = shown.view->viewport();
        const QPoint inWindow = viewport->mapTo(viewport->window(), at);
        if (viewport->rect().contains(at) && viewport->window()->childAt(inWindow) == viewport)
            return at;
    }
    return std::nullopt;
}

// Taps row `row` of `view` (its details open or close; a picker's row is chosen); false when it is not there
// or cannot be uncovered.
inline bool clickRowAt(PagedRowsView* view, int row) {
    const ShownRow shown = rowAt(view, row);
    const std::optional<QPoint> at =
        shown ? uncoveredPointOf(shown, [](const ShownRow& r) { return shownRowRect(r, false).center(); })
              : std::nullopt;
    if (!at)
        return false;
    clickThroughWindow(view->viewport(), *at);
    return true;
}

// Presses the more button of row `row` of `view` (the row menu opens); false when the row is not there, has
// no actions or its button cannot be uncovered.
inline bool clickRowActionsAt(PagedRowsView* view, int row) {
    const ShownRow shown = rowAt(view, row);
    if (!shown || !qobject_cast<PagedListModelBase*>(view->model())->rowContent(row).hasActions)
        return false;
    const std::optional<QPoint> at =
        uncoveredPointOf(shown, [](const ShownRow& r) { return shownRowRect(r, true).center(); });
    if (!at)
        return false;
    clickThroughWindow(view->viewport(), *at);
    return true;
}

// Opens the details of row `row` of `view` when they are closed (a tap on the row, then their slide to its
// end) and clicks the text button under them (a member's "بیشتر"); false when the row is not there, has no
// such button, or the button cannot be uncovered.
inline bool clickRowDetailsButtonAt(PagedRowsView* view, int row, int timeoutMs = 15000) {
    const ShownRow shown = rowAt(view, row);
    if (!shown)
        return false;
    auto* model = qobject_cast<PagedListModelBase*>(view->model());
    auto* delegate = qobject_cast<ExpandableListRow*>(view->itemDelegate());
    const ListRowContent content = model->rowContent(row);
    if (!delegate || content.detailsButton.isEmpty() || !content.hasDetails())
        return false;
    if (!delegate->isExpanded(content.key) && !clickRowAt(view, row))
        return false;
    const int open = ExpandableListRow::rowHeight(content, delegate->isWide(), 1);
    if (!spinUntil([&] { return view->visualRect(model->index(row, 0)).height() == open; }, timeoutMs))
        return false;
    const std::optional<QPoint> at = uncoveredPointOf(shown, [](const ShownRow& r) {
        const auto* rows = qobject_cast<PagedListModelBase*>(r.view->model());
        const auto* painter = qobject_cast<ExpandableListRow*>(r.view->itemDelegate());
        return ExpandableListRow::detailsButtonRect(r.view->visualRect(rows->index(r.row, 0)),
                                                    rows->rowContent(r.row), painter->isWide())
            .center();
    });
    if (!at)
        return false;
    clickThroughWindow(view->viewport(), *at);
    return true;
}

// The reachable entry showing `entry` of the open row menu; null when no menu shows it.
inline QAbstractButton* shownMenuEntry(const QString& entry) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (MenuDialog* menu : top->findChildren<MenuDialog*>())
            if (reachable(menu))
                if (QAbstractButton* button = shownButton(menu, entry))
                    return button;
    return nullptr;
}

// Waits for the open row menu's entry showing `entry` and clicks it; false when none comes.
inline bool clickMenuEntry(const QString& entry, int timeoutMs = 15000) {
    QPointer<QAbstractButton> item;
    if (!spinUntil([&] { return (item = shownMenuEntry(entry)) != nullptr; }, timeoutMs))
        return false;
    clickThroughWindow(item);
    return true;
}

// Opens the menu of row `row` of `view` with its more button and clicks its entry `entry`.
inline bool chooseRowAction(PagedRowsView* view, int row, const QString& entry) {
    return clickRowActionsAt(view, row) && clickMenuEntry(entry);
}

// Opens the menu of the row showing `rowText` under `root` and clicks its entry `entry`.
inline bool chooseRowAction(QWidget* root, const QString& rowText, const QString& entry) {
    return clickRowActions(root, rowText) && clickMenuEntry(entry);
}

} // namespace pelvora::test
