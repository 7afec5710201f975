#include "ui_kit/feedback/progress_dialog.h"

#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/route_contracts.h"
#include "ui_kit/style/busy_painting.h"
#include "ui_kit/style/theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace pelvora {

namespace {

class ProgressRing : public QWidget {
public:
    explicit ProgressRing(QWidget* parent) : QWidget(parent), clock_(new BusyClock(this)) {
        setFixedSize(36, 36);
        clock_->setRunning(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintProgressRing(painter, rect(), theme::metrics::ringStroke, theme::color(theme::colors::primary),
                          clock_->phase());
    }

private:
    BusyClock* clock_;
};

// The dialog's frame: as small as its content, and it refuses every guarded pop.
class ProgressPanel : public QFrame, public OverlayContent, public LeaveGuard {
public:
    using QFrame::QFrame;
    QSize overlaySize(QSize available) const override {
        // The dialog keeps 40 to the left and right and 24 to the top and bottom of the window; the route
        // already keeps 24 on every side.
        const QSize hint = sizeHint();
        return {std::min(hint.width(), available.width() - 32), std::min(hint.height(), available.height())};
    }
    bool allowsLeaving() const override { return false; }
};

} // namespace

QPointer<Route> showProgressDialog(const QWidget* context, const QString& text,
                                   const std::optional<QString>& subtitle) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
        return nullptr;
    auto* panel = new ProgressPanel;
    panel->setObjectName(QStringLiteral("progressDialog"));
    panel->setStyleSheet(QStringLiteral("QFrame#progressDialog{background:white;border-radius:4px;}"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);
    column->addWidget(new ProgressRing(panel), 0, Qt::AlignHCenter);
    column->addSpacing(32);
    auto* label = new QLabel(text, panel);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // A wrapped label asks for little width: each keeps its text on one line up to the dialog's widest.
    const auto oneLine = [](QLabel* wrapped) {
        wrapped->setMinimumWidth(
            std::min(wrapped->fontMetrics().horizontalAdvance(wrapped->text()) + 2, 420));
    };
    oneLine(label);
    column->addWidget(label);
    if (subtitle) {
        column->addSpacing(8);
        auto* sub = new QLabel(*subtitle, panel);
        sub->setObjectName(QStringLiteral("progressSubtitle"));
        sub->setTextFormat(Qt::PlainText);
        sub->setAlignment(Qt::AlignCenter);
        sub->setWordWrap(true);
        sub->setFont(theme::text::subtitle.font());
        sub->setStyleSheet(
            QStringLiteral("color:%1;").arg(theme::color(theme::colors::secondaryText).name()));
        oneLine(sub);
        column->addWidget(sub);
    }
    return navigator->pushRoute(panel, {RouteKind::dialog, true, false, {}});
}

} // namespace pelvora
