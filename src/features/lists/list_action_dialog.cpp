/*
 * Builds the confirmation dialog and the row menu entries of the fund lists. confirmListAction()
 * shows a ListActionDialog and turns its optional result into a plain bool. Whether the setup
 * carries an action decides the path: the confirming button either runs it through runThenClose()
 * or closes the dialog at once. The menu helpers turn the entries chosen by standardRowMenu() into
 * titled, coloured items.
 */
#include "features/lists/list_action_dialog.h"

#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/screen_title_bar.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QPointer>
#include <QPushButton>

namespace pelvora {

namespace {

QAbstractButton* makeConfirmButton(const ListActionDialogSetup& setup) {
    // The button's type carries the choice to the constructor, whose qobject_cast picks the
    // matching wiring.
    if (setup.action)
        return new AsyncTextButton(setup.confirmLabel);
    auto* button = new QPushButton(setup.confirmLabel);
    setButtonKind(button, ButtonKind::text);
    return button;
}

QPushButton* listActionCancelButton() {
    auto* cancel = new QPushButton(kit_texts::cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    setButtonKind(cancel, ButtonKind::text);
    QObject::connect(cancel, &QPushButton::clicked, cancel, [cancel] { closeCurrentRoute(cancel); });
    return cancel;
}

} // namespace

ListActionDialog::ListActionDialog(ListActionDialogSetup setup, QWidget* parent)
    : AppDialog(setup.type, setup.title, parent), confirm_(makeConfirmButton(setup)) {
    setContent(setup.message);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    setActions(confirm_, setup.cancellable ? listActionCancelButton() : nullptr);
    setObjectName(QStringLiteral("listActionDialog"));
    if (auto* async = qobject_cast<AsyncTextButton*>(confirm_)) {
        QPointer<ListActionDialog> self(this);
        // This lambda is no coroutine itself: it only returns a task, so no suspended frame
        // depends on its captures. A dialog already gone gets a task that finishes at once.
        async->setAction([self, action = setup.action]() -> QCoro::Task<void> {
            if (!self)
                return []() -> QCoro::Task<void> { co_return; }();
            return self->runThenClose(action);
        });
    } else {
        connect(confirm_, &QAbstractButton::clicked, this, [this] { closeWithResult(this, true); });
    }
}

// `action` is taken by value so that the coroutine frame keeps the callable and its captures alive
// across the await. An exception from it skips closeWithResult() and reaches the awaiting button.
QCoro::Task<void> ListActionDialog::runThenClose(std::function<QCoro::Task<void>()> action) {
    auto running = action();
    auto guardedRun = guarded(this, std::move(running));
    const bool shown = co_await std::move(guardedRun);
    if (shown)
        closeWithResult(this, true);
}

QCoro::Task<bool> confirmListAction(const QWidget* context, ListActionDialogSetup setup) {
    auto asking = showDialog<ListActionDialog>(context, [setup] { return new ListActionDialog(setup); });
    // A dialog that closes without a result gives an empty optional, which counts as not
    // confirmed.
    std::optional<bool> confirmed = co_await std::move(asking);
    co_return confirmed.value_or(false);
}

MenuDialogItem rowMenuItem(RowMenuEntry entry) {
    MenuDialogItem item;
    item.title = rowMenuEntryTitle(entry);
    // Entries other than remove and edit get the info icon.
    item.icon = entry == RowMenuEntry::remove ? Icon::deleteOutline
                : entry == RowMenuEntry::edit ? Icon::editOutlined
                                              : Icon::info;
    item.color = entry == RowMenuEntry::remove ? theme::colors::error : theme::colors::secondaryText;
    return item;
}

QList<TypedMenuEntry<RowMenuEntry>> standardRowMenuItems(AccessLevel level, bool rowAllows) {
    QList<TypedMenuEntry<RowMenuEntry>> menu;
    for (RowMenuEntry entry : standardRowMenu(level, rowAllows))
        menu << TypedMenuItem<RowMenuEntry>{rowMenuItem(entry), entry};
    return menu;
}

void openNotAvailable(const QWidget* context, const QString& title) {
    // Without a navigator around `context` nothing is opened.
    if (Navigator* navigator = Navigator::of(context))
        navigator->pushRoute(makeNotAvailablePage(title));
}

} // namespace pelvora
