#pragma once

#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/style/icons.h"

#include <QAbstractButton>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

class BusyClock;

// One entry of a MenuDialog. Without an action, tapping it closes the dialog with the entry's index; with
// one, the action runs in place and closes the dialog with the entry's index when it answers true (false
// keeps the menu open). A value the action produces is kept by whoever made the action (chooseFromMenu does).
struct MenuDialogItem {
    using Action = std::function<QCoro::Task<bool>()>;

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
    // The index of the chosen entry in the list the dialog was made with.
    using Result = int;

    MenuDialog(const QString& title, QList<MenuEntry> entries, QWidget* parent = nullptr);

    const std::optional<MenuDialogItem>& runningItem() const { return running_; }
    // The row of the entry (null for a divider).
    QAbstractButton* row(int entry) const;

    // Taps the entry (what a press on its row does).
    void activate(int entry);

private:
    QCoro::Task<void> runItem(int entry);
    void refreshRows();

    QList<MenuEntry> entries_;
    QList<QAbstractButton*> rows_;
    std::optional<MenuDialogItem> running_;
};

// Shows a MenuDialog and waits: the index of the chosen entry (tapped without an action, or whose action
// answered true); empty when dismissed.
QCoro::Task<std::optional<int>> showMenuDialog(const QWidget* context, const QString& title,
                                               QList<MenuEntry> entries);

// A menu whose entries answer values of one type R: a chosen entry without an action closes the menu with
// its value; an entry with an action closes it with the action's value (none keeps the menu open, as for
// MenuDialogItem). The menu's look is the item's; its own action is not used.
template <class R> struct TypedMenuItem {
    MenuDialogItem item;
    std::optional<R> value;
    std::function<QCoro::Task<std::optional<R>>()> action = {};
};
template <class R> using TypedMenuEntry = std::optional<TypedMenuItem<R>>;

namespace menu_detail {
template <class R>
QCoro::Task<bool> runTyped(std::function<QCoro::Task<std::optional<R>>()> action,
                           std::shared_ptr<std::optional<R>> answer) {
    auto running = action();
    std::optional<R> result = co_await std::move(running);
    if (!result)
        co_return false;
    *answer = std::move(result);
    co_return true;
}
} // namespace menu_detail

// Shows the typed menu and waits: the chosen value, or none when dismissed.
template <class R>
QCoro::Task<std::optional<R>> chooseFromMenu(const QWidget* context, QString title,
                                             QList<TypedMenuEntry<R>> entries) {
    auto answer = std::make_shared<std::optional<R>>();
    QList<MenuEntry> shown;
    for (const TypedMenuEntry<R>& entry : entries) {
        if (!entry) {
            shown << std::nullopt;
            continue;
        }
        MenuDialogItem item = entry->item;
        item.action = {};
        if (entry->action)
            item.action = [action = entry->action, answer] {
                return menu_detail::runTyped<R>(action, answer);
            };
        shown << item;
    }
    auto choosing = showMenuDialog(context, title, shown);
    const std::optional<int> chosen = co_await std::move(choosing);
    if (!chosen || *chosen < 0 || *chosen >= entries.size() || !entries[*chosen])
        co_return std::nullopt;
    if (entries[*chosen]->action)
        co_return *answer;
    co_return entries[*chosen]->value;
}

} // namespace pelvora
