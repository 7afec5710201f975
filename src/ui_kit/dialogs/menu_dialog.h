#pragma once

#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/style/icons.h"

#include <QAbstractButton>

#include <any>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

class BusyClock;

// One action of a MenuDialog. Without an action, tapping it closes the dialog with the item itself; with one,
// the action runs in place and a result other than none closes the dialog with that result.
struct MenuDialogItem {
    using Action = std::function<QCoro::Task<std::optional<std::any>>()>;

    Icon icon = Icon::add;
    QRgb color = 0xFF666666;
    std::optional<double> rotation;          // degrees about the icon's centre
    std::optional<Qt::Orientation> flipAxis; // mirrored along this axis
    QString title;
    Action action;

    // Same title, icon glyph and colour, and rotation (the action does not count).
    bool operator==(const MenuDialogItem& other) const;
    // "MenuDialogItem(" + title + ")"
    QString toString() const;
};

// An entry of a menu: an item, or empty for a divider 16 high.
using MenuEntry = std::optional<MenuDialogItem>;

// The actions of a row: an AppDialog of type `none` with the title and one list row per item, no action row.
// While an item's action runs, every row is disabled, the running row (and any equal one) is shown selected
// with a progress line across its bottom edge, and icons take the disabled colour. A failed action is shown
// with reportApiError and the rows are enabled again.
class MenuDialog : public AppDialog {
    Q_OBJECT
public:
    MenuDialog(const QString& title, QList<MenuEntry> entries, QWidget* parent = nullptr);

    const std::optional<MenuDialogItem>& runningItem() const { return running_; }
    // The row of the entry (null for a divider).
    QAbstractButton* row(int entry) const;

    // Taps the entry (what a press on its row does).
    void activate(int entry);

private:
    MenuDialog(const QString& title, QList<MenuEntry> entries, QWidget* list, QWidget* parent);
    QCoro::Task<void> runItem(MenuDialogItem item);
    void refreshRows();

    QList<MenuEntry> entries_;
    QList<QAbstractButton*> rows_;
    std::optional<MenuDialogItem> running_;
};

// Shows a MenuDialog and waits: a chosen MenuDialogItem (an item without action) or an action's result, in
// std::any; empty when dismissed.
QCoro::Task<std::optional<std::any>> showMenuDialog(const QWidget* context, const QString& title,
                                                    QList<MenuEntry> entries);

} // namespace pelvora
