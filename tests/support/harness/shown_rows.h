#pragma once

// Painted lists, drop-downs and painted cards driven as a user does, beside user_input.h: a row found by
// the text one of its cells shows, then tapped or its more button pressed; a drop-down opened with a click
// and an item of its popup clicked; a card found by the name it shows. Clicks go through the window, so
// that Qt delivers them to the widget under the point, as it does for a real mouse.
//
//     QVERIFY(clickRowActions(window, formatMoney(Currency::rial, 30000)));
//     QVERIFY(clickShown(window, QStringLiteral("ویرایش")));
//     QVERIFY(chooseInField(form, QStringLiteral("به حساب"), QStringLiteral("حساب جاری")));

#include "support/harness/user_input.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/lists/paged_list_model.h"
#include "ui_kit/lists/paged_rows_view.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace pelvora::test {

// Clicks at `at` of `w` (its centre by default) through its window: the press and the release reach
// whatever lies there, as a real mouse's do (a widget covered by another, or by an overlay, gets nothing).
inline void clickThroughWindow(QWidget* w, QPoint at = {}) {
    activateWindowOf(w);
    QWidget* window = w->window();
    const QPoint point = w->mapTo(window, at.isNull() ? w->rect().center() : at);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
}

// A row of a painted list: its view and its index; no view when none shows the text.
struct ShownRow {
    QPointer<PagedRowsView> view;
    int row = -1;
    explicit operator bool() const { return view && row >= 0; }
};

// The first row of a reachable painted list under `root` one of whose cells shows exactly `text`.
inline ShownRow shownRow(QWidget* root, const QString& text) {
    for (PagedRowsView* view : root->findChildren<PagedRowsView*>()) {
        auto* model = qobject_cast<PagedListModelBase*>(view->model());
        if (!model || !reachable(view))
            continue;
        for (int row = 0; row < model->itemCount(); ++row)
            if (model->rowContent(row).cellTexts().contains(text))
                return {view, row};
    }
    return {};
}

// The texts of every cell of the rows of the reachable painted lists under `root`, row by row.
inline QList<QStringList> shownRowTexts(QWidget* root) {
    QList<QStringList> rows;
    for (PagedRowsView* view : root->findChildren<PagedRowsView*>())
        if (auto* model = qobject_cast<PagedListModelBase*>(view->model()); model && reachable(view))
            for (int row = 0; row < model->itemCount(); ++row)
                rows.append(model->rowContent(row).cellTexts());
    return rows;
}

// Where a row's collapsed part (its cells) and its more button lie on the view's viewport, after the row was
// scrolled into view as the wheel would.
inline QRect shownRowRect(const ShownRow& shown, bool moreButton) {
    const QModelIndex index = shown.view->model()->index(shown.row, 0);
    shown.view->scrollTo(index);
    const QRect rect = shown.view->visualRect(index);
    const auto* model = qobject_cast<PagedListModelBase*>(shown.view->model());
    const auto* delegate = qobject_cast<ExpandableListRow*>(shown.view->itemDelegate());
    const ListRowContent content = model->rowContent(shown.row);
    const bool wide = delegate && delegate->isWide();
    if (moreButton)
        return ExpandableListRow::moreButtonRect(rect, content, wide);
    return {rect.topLeft(), QSize(rect.width(), ExpandableListRow::rowHeight(content, wide, 0))};
}

// Waits for a row showing `text` under `root` and taps it (its details open or close; a picker's row is
// chosen); false when none comes.
inline bool clickRow(QWidget* root, const QString& text, int timeoutMs = 15000) {
    ShownRow shown;
    if (!spinUntil([&] { return bool(shown = shownRow(root, text)); }, timeoutMs))
        return false;
    clickThroughWindow(shown.view->viewport(), shownRowRect(shown, false).center());
    return true;
}

// Waits for a row showing `text` under `root` and presses its more button (the row menu opens); false when
// none comes or the row has no actions.
inline bool clickRowActions(QWidget* root, const QString& text, int timeoutMs = 15000) {
    ShownRow shown;
    if (!spinUntil([&] { return bool(shown = shownRow(root, text)); }, timeoutMs))
        return false;
    const auto* model = qobject_cast<PagedListModelBase*>(shown.view->model());
    if (!model->rowContent(shown.row).hasActions)
        return false;
    clickThroughWindow(shown.view->viewport(), shownRowRect(shown, true).center());
    return true;
}

// The drop-down of the reachable form field labelled `label` under `root`; null when there is none.
inline QComboBox* shownComboBox(QWidget* root, const QString& label) {
    FormField* field = shownField(root, label);
    if (!field)
        return nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(field->editor()))
        return combo;
    return field->editor()->findChild<QComboBox*>();
}

// Opens the drop-down of the field labelled `label` with a click, once it can be used, moves to the item
// showing `item` in its popup list with the arrow keys and takes it with Enter (a popup ignores a release
// that comes as soon after its opening as a test's click does); false when there is no such field or item,
// or the choice did not take.
inline bool chooseInField(QWidget* root, const QString& label, const QString& item, int timeoutMs = 15000) {
    QPointer<QComboBox> combo;
    if (!spinUntil([&] { return (combo = shownComboBox(root, label)) && reachable(combo); }, timeoutMs))
        return false;
    const int target = combo->findText(item);
    if (target < 0)
        return false;
    clickThroughWindow(combo);
    QPointer<QAbstractItemView> popup = combo->view();
    if (!spinUntil([&] { return popup && popup->isVisible(); }, timeoutMs))
        return false;
    for (int steps = 0; popup && popup->currentIndex().row() != target && steps < combo->count(); ++steps)
        QTest::keyClick(popup, popup->currentIndex().row() < target ? Qt::Key_Down : Qt::Key_Up);
    if (!popup || popup->currentIndex().row() != target)
        return false;
    QTest::keyClick(popup, Qt::Key_Return);
    return spinUntil([&] { return combo && !combo->view()->isVisible() && combo->currentIndex() == target; },
                     timeoutMs);
}

// The first reachable widget under `root` whose accessible name is `name` (a painted card or tile naming what
// it shows); null when there is none.
inline QWidget* namedWidget(QWidget* root, const QString& name) {
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->accessibleName() == name && reachable(w))
            return w;
    return nullptr;
}

// Waits for a reachable widget named `name` under `root` and clicks it through its window (at `at`, its
// centre by default); false when none comes.
inline bool clickNamed(QWidget* root, const QString& name, QPoint at = {}, int timeoutMs = 15000) {
    QPointer<QWidget> widget;
    if (!spinUntil([&] { return (widget = namedWidget(root, name)) != nullptr; }, timeoutMs))
        return false;
    clickThroughWindow(widget, at);
    return true;
}

// Opens the floating button group of a list under `root` with its round main button and clicks its entry
// showing `label` (its tool tip); false when no group is shown or the entry does not come.
inline bool clickFabEntry(QWidget* root, const QString& label, int timeoutMs = 15000) {
    QPointer<FabGroup> group;
    const auto find = [&] {
        for (FabGroup* g : root->findChildren<FabGroup*>())
            if (reachable(g->mainButton()))
                return (group = g) != nullptr;
        return false;
    };
    if (!spinUntil(find, timeoutMs))
        return false;
    if (!group->isOpen())
        clickThroughWindow(group->mainButton());
    return clickShown(group, label, timeoutMs);
}

} // namespace pelvora::test
