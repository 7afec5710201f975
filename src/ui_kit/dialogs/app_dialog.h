#pragma once

#include "ui_kit/dialogs/dialog_type.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/route_contracts.h"
#include "ui_kit/style/theme.h"

#include <QFrame>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantAnimation>

#include <functional>
#include <optional>
#include <variant>

class QAbstractButton;
class QLabel;
class QScrollArea;

namespace pelvora {

// What an AppDialog shows. Widgets handed in become the dialog's.
struct AppDialogSetup {
    DialogType type = DialogType::none;
    std::optional<QString> title; // plain text, centred, at most 2 lines (the dialog widens for 1)
    QWidget* titleView = nullptr; // used when there is no title
    std::variant<QString, QWidget*> content = QString();
    std::optional<QMargins> contentInsets; // default: 22/18 around a text, 8 around a view
    Qt::Alignment contentAlign = Qt::AlignJustify;
    int contentTextSize = 16;
    std::function<void()> onClose; // the title bar's close button; default: close without a result
    QAbstractButton* primaryAction = nullptr;
    QAbstractButton* secondaryAction = nullptr;
    QWidget* leadingAction = nullptr;
    bool dividerAboveActions = false;
    bool scrollable = true;
    bool stretch = true;
    int minWidth = theme::metrics::dialogMinWidth;
    int maxWidth = theme::metrics::dialogMaxWidth;
    std::optional<int> maxHeight;
    bool fullScreen = false;
    bool anchorTop = false; // the top edge stays put while the height follows the content
};

// Every dialog of the program: a title bar coloured by its type (present when there is a title or the type is
// not `none`), the content (scrolling when `scrollable`), and the action row (present only with a
// primaryAction): leading action, a gap, secondary action, 8, primary action, in reading order. The dialog
// takes the keyboard focus when it opens (unless a widget of it already has it), and Enter that no widget of
// it took (a multi-line field keeps it) presses the primary action. Shown with showAppDialog, as an overlay
// route inside the window. When its content changes height while the window keeps its size, the dialog's
// height follows in 150 ms (heightAnimation), the scroll bar kept off while the content fits; the top stays
// where the new size puts it, or with anchorTop where it stood.
class AppDialog : public QFrame, public OverlayContent {
    Q_OBJECT
public:
    explicit AppDialog(AppDialogSetup setup, QWidget* parent = nullptr);

    QSize overlaySize(QSize available) const override;
    bool fillsWindow() const override { return fullScreen_; }
    bool keepsTop() const override { return anchorTop_; }

    DialogType type() const { return type_; }
    QWidget* titleBar() const { return titleBar_; }
    QWidget* actionRow() const { return actionRow_; }
    QWidget* contentHolder() const { return contentHolder_; }
    QLabel* contentLabel() const { return contentLabel_; }
    // The lines the title shows when the dialog is `width` wide (none without a title): it takes the bar
    // 56 high on one line, and a taller bar on two, the second cut with "…" when the text goes on.
    QStringList titleLines(int width) const;
    QMargins contentInsets() const;
    // The running height change, null when the height has settled.
    QVariantAnimation* heightAnimation() const { return heightAnimation_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int titleBarHeight(int width) const;
    void fitTitleBar();
    int naturalHeight(int width) const;
    int followHeight(int target, bool fits, QSize available) const;

    DialogType type_;
    QWidget* titleBar_ = nullptr;
    QWidget* actionRow_ = nullptr;
    QWidget* contentHolder_ = nullptr;
    QLabel* contentLabel_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPointer<QAbstractButton> primaryAction_;
    int minWidth_;
    int maxWidth_;
    std::optional<int> maxHeight_;
    bool fullScreen_;
    bool anchorTop_;
    // overlaySize is a query of the route's layout; the height it last settled on and the change under way.
    mutable std::optional<int> settledHeight_;
    mutable QSize settledAvailable_;
    mutable QPointer<QVariantAnimation> heightAnimation_;
};

// `showAppDialog`: pushes the dialog that the builder makes as an overlay route of the context's navigator
// and waits for the value it is closed with (closeCurrentRouteWith): empty when it was dismissed (barrier,
// Escape, the close button, "انصراف"), removed by replaceAll, or closed with another type. `onOpened` runs
// once the 150 ms fade has completed. Empty at once when no navigator holds the context.
//
//   auto asking = showAppDialog<bool>(this, [] { return confirmDeleteDialog(); });
//   std::optional<bool> confirmed = co_await std::move(asking);
template <typename T>
QCoro::Task<std::optional<T>> showAppDialog(const QWidget* context, const std::function<QWidget*()>& builder,
                                            bool dismissible = true, std::function<void()> onOpened = {}) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator) {
        auto none = std::make_shared<RouteOutcome>();
        none->completeEmpty();
        return Navigator::awaitResult<T>(none);
    }
    Route* route =
        navigator->pushRoute(builder(), {RouteKind::dialog, true, dismissible, std::move(onOpened)});
    return Navigator::awaitResult<T>(route->outcome());
}

// The typed form: the dialog names its `Result` and closes with closeWithResult; the builder returns the
// dialog (or the AppDialog around it).
//
//   auto asking = showDialog<LeaveDialog>(this, [id] { return new LeaveDialog(id); });
//   std::optional<LeaveDialog::Result> left = co_await std::move(asking);
template <typename Dialog, typename Builder>
QCoro::Task<std::optional<typename Dialog::Result>> showDialog(const QWidget* context, Builder builder,
                                                               bool dismissible = true,
                                                               std::function<void()> onOpened = {}) {
    const std::function<QWidget*()> build = [builder]() -> QWidget* { return builder(); };
    return showAppDialog<typename Dialog::Result>(context, build, dismissible, std::move(onOpened));
}

} // namespace pelvora
