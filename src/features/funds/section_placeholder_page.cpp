#include "features/funds/section_placeholder_page.h"

#include "ui_kit/lists/chrome/count_badges.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/back_arrow.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelvora {

const QString notAvailableYetText = QStringLiteral("این بخش هنوز در دسترس نیست.");

namespace {} // namespace

// The bar takes over `leading`: adding it to the bar's layout makes the bar its parent. Null is
// allowed and leaves just the title, which takes all the remaining width.
QWidget* makeScreenTitleBar(const QString& title, QWidget* leading, QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("pageTitleBar"));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, theme::color(theme::colors::primary));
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
    label->setStyleSheet(QStringLiteral("color: white"));
    row->addWidget(label, 1);
    return bar;
}

namespace {

QLabel* notAvailableLabel(QWidget* parent) {
    auto* text = new QLabel(notAvailableYetText, parent);
    text->setObjectName(QStringLiteral("notAvailableText"));
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(theme::text::emptyMessage.font());
    text->setStyleSheet(QStringLiteral("color: #607D8B"));
    return text;
}

} // namespace

QWidget* makeNotAvailablePage(const QString& title) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("notAvailablePage"));
    page->setAutoFillBackground(true);
    auto* back = new QToolButton(page);
    back->setObjectName(QStringLiteral("backButton"));
    back->setIcon(
        makeIcon(Icon::arrowCircleLeft, 24, theme::color(theme::colors::white), backArrowTransform()));
    back->setIconSize({24, 24});
    back->setAutoRaise(true);
    back->setFixedSize(48, 48);
    // The page is the context object of the connection, so the handler is dropped together with
    // the page it captures.
    QObject::connect(back, &QToolButton::clicked, page, [page] { maybeCloseCurrentRoute(page); });
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(makeScreenTitleBar(title, back, page));
    column->addWidget(notAvailableLabel(page), 1);
    return page;
}

// The drawer button starts without a parent and is adopted by the title bar built below.
SectionPlaceholderPage::SectionPlaceholderPage(const SectionPageRequest& request, const QString& title,
                                               QWidget* parent)
    : QWidget(parent), drawerButton_(new DrawerButtonWithBadge(request.fund)) {
    setObjectName(QStringLiteral("sectionPlaceholder_") + drawerMenuItemText(request.section));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(makeScreenTitleBar(title, drawerButton_, this));
    column->addWidget(notAvailableLabel(this), 1);
    // This comes after the button has been put into the bar, because showing a widget that has no
    // parent would open it as a window of its own.
    setDrawerFlag(request.drawerFlag);
}

void SectionPlaceholderPage::setDrawerFlag(bool drawerFlag) {
    drawerButton_->setVisible(drawerFlag);
}

} // namespace pelvora
