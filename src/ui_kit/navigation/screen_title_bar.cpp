/*
 * Builds a screen's coloured top bar, its back button and a placeholder page that sets such a bar
 * over a centred sentence. The functions keep no state: each maker returns a new widget, owned by
 * its Qt parent or, without one, by the caller. Tool buttons are coloured by style sheet, the bar
 * and the sentence by palette.
 */
#include "ui_kit/navigation/screen_title_bar.h"

#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/back_arrow.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelvora {

void setTitleBarButtonLook(QToolButton* button, QRgb fill) {
    // Read once, so a button's fixed size must be set before this call: 48 gives a radius of 24,
    // no fixed height gives 20.
    const int side = button->minimumHeight() == button->maximumHeight() ? button->maximumHeight() : 40;
    const auto css = [](QRgb argb) { return theme::color(argb).name(QColor::HexArgb); };
    // With a fill, rest and hover share one colour; with 0 the button is transparent until
    // hovered, pressed or open.
    button->setStyleSheet(
        QStringLiteral("QToolButton{color:white;border:none;border-radius:%1px;background:%2;}"
                       "QToolButton:hover,QToolButton:pressed,QToolButton:open{background:%3;}"
                       "QToolButton::menu-indicator{image:none;width:0px;}")
            .arg(side / 2)
            .arg(fill ? css(fill) : QStringLiteral("transparent"),
                 css(fill ? fill : theme::colors::onPrimaryHover)));
}

QWidget* makeScreenTitleBar(const QString& title, QWidget* leading, QWidget* parent, QWidget* trailing) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("pageTitleBar"));
    bar->setAutoFillBackground(true);
    // The title label, a child of the bar, inherits this WindowText and so sets no colour itself.
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, theme::color(theme::colors::primary));
    palette.setColor(QPalette::WindowText, theme::color(theme::colors::white));
    bar->setPalette(palette);
    bar->setFixedHeight(theme::metrics::titleBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 16, 0);
    if (leading)
        row->addWidget(leading);
    auto* label = new QLabel(title, bar);
    label->setObjectName(QStringLiteral("pageTitle"));
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::text::dialogTitle.font());
    row->addWidget(label, 1);
    if (trailing) {
        auto* button = qobject_cast<QToolButton*>(trailing);
        // A button styled beforehand, say with a fill, keeps its look; a trailing widget that is
        // no tool button is added as it is.
        if (button && button->styleSheet().isEmpty())
            setTitleBarButtonLook(button);
        row->addWidget(trailing);
    }
    return bar;
}

QWidget* makeTitleBarBackButton(QWidget* page) {
    auto* back = new QToolButton(page);
    back->setObjectName(QStringLiteral("backButton"));
    back->setToolTip(kit_texts::back);
    back->setIcon(
        makeIcon(Icon::arrowCircleLeft, 24, theme::color(theme::colors::white), backArrowTransform()));
    back->setIconSize({24, 24});
    back->setAutoRaise(true);
    back->setFixedSize(48, 48);
    setTitleBarButtonLook(back);
    // With the page as context, the connection ends when the page is destroyed, so the lambda
    // never uses a dangling pointer.
    QObject::connect(back, &QToolButton::clicked, page, [page] { maybeCloseCurrentRoute(page); });
    return back;
}

QWidget* makeNotAvailableText(QWidget* parent) {
    auto* text = new QLabel(kit_texts::notAvailableYet, parent);
    text->setObjectName(QStringLiteral("notAvailableText"));
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(theme::text::emptyMessage.font());
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, theme::text::emptyMessage.qcolor());
    text->setPalette(palette);
    return text;
}

QWidget* makeNotAvailablePage(const QString& title, bool withBack, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("notAvailablePage"));
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The back button starts as the page's child and moves to the bar when the bar's layout takes
    // it; its click still acts on the page.
    column->addWidget(makeScreenTitleBar(title, withBack ? makeTitleBarBackButton(page) : nullptr, page));
    column->addWidget(makeNotAvailableText(page), 1);
    return page;
}

} // namespace pelvora
