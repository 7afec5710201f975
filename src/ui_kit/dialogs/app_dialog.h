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

class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace pelvora {

// Every dialog of the program: a title bar coloured by its type (present when there is a title or the type is
// not `none`), the content (scrolling unless setScrollable(false)), and the action row (present only with a
// primary action): leading action, a gap, secondary action, 8, primary action, in reading order. The dialog
// takes the keyboard focus when it opens (unless a widget of it already has it), and Enter that no widget of
// it took (a multi-line field keeps it) presses the primary action. Shown with showAppDialog, as an overlay
// route inside the window. When its content changes height while the window keeps its size, the dialog's
// height follows in 150 ms (heightAnimation), the scroll bar kept off while the content fits; the top stays
// where the new size puts it, or with anchorTop where it stood.
//
// A dialog is built after its base: the constructor makes the title bar, the setters the rest, in any order.
// Widgets handed in become the dialog's.
//
//   LeaveDialog::LeaveDialog(QWidget* parent) : AppDialog(DialogType::danger, tx::leaveTitle, parent) {
//       setContent(tx::leaveQuestion);
//       setActions(leave_ = new AsyncTextButton(tx::leave), new QPushButton(kit_texts::cancel));
//   }
class AppDialog : public QFrame, public OverlayContent {
    Q_OBJECT
public:
    // `title`: plain text, centred, at most 2 lines (the dialog widens for 1).
    explicit AppDialog(DialogType type, const std::optional<QString>& title = std::nullopt,
                       QWidget* parent = nullptr);

    // The content: a text (plain, wrapped, justified, 16 px; insets 22/18) or a view (insets 8), in place of
    // the one before (deleted). Without either the content is empty.
    void setContent(const QString& text);
    void setContent(QWidget* view);
    // The action row, in place of the one before (deleted); none without `primary` (the others then hidden).
    void setActions(QAbstractButton* primary, QAbstractButton* secondary = nullptr,
                    QWidget* leading = nullptr);
    // A widget in the title's place, in a bar of the type's colour (made when there was none).
    void setTitleView(QWidget* view);
    // Around the content, in place of the default for a text or a view.
    void setContentInsets(QMargins insets);
    void setContentAlignment(Qt::Alignment alignment); // of a text
    void setDividerAboveActions(bool divider);
    // False: the content is laid out at its own height, without a scroll area (a list inside scrolls).
    void setScrollable(bool scrollable);
    void setWidthRange(int minWidth, int maxWidth);
    void setMaxHeight(std::optional<int> maxHeight);
    // The top edge stays put while the height follows the content.
    void setAnchorTop(bool anchorTop) { anchorTop_ = anchorTop; }

    QSize overlaySize(QSize available) const override;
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
    void addTitleBar();
    void setTitle(const QString& title);
    void replaceTitleSlot(QWidget* widget);
    void clearContent();
    void applyContentInsets();
    void addActionRow(QAbstractButton* primary, QAbstractButton* secondary, QWidget* leading);
    int titleBarHeight(int width) const;
    void fitTitleBar();
    int naturalHeight(int width) const;
    int followHeight(int target, bool fits, QSize available) const;

    DialogType type_;
    QVBoxLayout* column_ = nullptr;
    QWidget* titleBar_ = nullptr;
    QWidget* actionRow_ = nullptr;
    QFrame* divider_ = nullptr;
    QWidget* contentHolder_ = nullptr;
    QLabel* contentLabel_ = nullptr;
    QWidget* contentView_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPointer<QAbstractButton> primaryAction_;
    std::optional<QMargins> contentInsets_;
    Qt::Alignment contentAlign_ = Qt::AlignJustify;
    int minWidth_ = theme::metrics::dialogMinWidth;
    int maxWidth_ = theme::metrics::dialogMaxWidth;
    std::optional<int> maxHeight_;
    bool anchorTop_ = false;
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
