/*
 * Lays out one sentence with two links in it, built from separate labels so that each link has its
 * own focus, accessible role and click area. An InlineLink turns a left click or a key press into
 * `activated` with its href. TermsLine passes the signals of both links on as its own
 * linkActivated and opens nothing itself, so the owner decides what a path leads to.
 */
#include "features/account/sign_in/terms_line.h"

#include "ui_kit/accessibility/accessible_texts.h"
#include "ui_kit/style/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace pelvora {

namespace {

constexpr int fontPixels = 13;

QFont lineFont(const QWidget* widget) {
    QFont font = widget->font();
    font.setPixelSize(fontPixels);
    return font;
}

} // namespace

InlineLink::InlineLink(const QString& text, QString href, QWidget* parent)
    : QLabel(text, parent), href_(std::move(href)) {
    setTextFormat(Qt::PlainText);
    QFont font = lineFont(this);
    font.setUnderline(true);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, theme::color(theme::colors::primary));
    setPalette(palette);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the link, but a click on it does not take the focus away from the field being
    // typed in.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleRole(this, QAccessible::Link);
}

void InlineLink::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    // An accepted press makes this label receive the matching release, even when the pointer has
    // left it by then.
    event->accept();
}

void InlineLink::mouseReleaseEvent(QMouseEvent* event) {
    // The flag is cleared before the signal goes out, so the link is already at rest when a
    // handler runs. Moving off the link before letting go cancels the click.
    const bool wasPressed = pressed_;
    pressed_ = false;
    event->accept();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit activated(href_);
}

void InlineLink::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        emit activated(href_);
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void InlineLink::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // Drawn after the label's own painting, so that the frame lies on top and shows which link
    // Return would open.
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

TermsLine::TermsLine(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    const QFont font = lineFont(this);
    // The gap between the labels is one blank of the same font, so the separate pieces read as one
    // sentence.
    row->setSpacing(QFontMetrics(font).horizontalAdvance(QLatin1Char(' ')));
    auto plain = [this, &font](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setFont(font);
        return label;
    };
    terms_ = new InlineLink(QStringLiteral("شرایط استفاده"), QStringLiteral("/terms/"), this);
    privacy_ = new InlineLink(QStringLiteral("سیاست محرمانگی"), QStringLiteral("/privacy/"), this);
    row->addStretch(1);
    row->addWidget(plain(QStringLiteral("با ورود،")));
    row->addWidget(terms_);
    row->addWidget(plain(QStringLiteral("و")));
    row->addWidget(privacy_);
    row->addWidget(plain(QStringLiteral("را می‌پذیرید.")));
    row->addStretch(1);
    // A line twice as high as the text, the text at its top.
    const int lineHeight = QFontMetrics(font).height();
    // With a text height of 20 the widget is 40 high and this margin takes the lower 20, which
    // leaves the labels the upper 20.
    row->setContentsMargins(0, 0, 0, lineHeight);
    setFixedHeight(lineHeight * 2);
    for (InlineLink* link : {terms_, privacy_})
        connect(link, &InlineLink::activated, this, &TermsLine::linkActivated);
}

QString TermsLine::text() const {
    QStringList words;
    // The stretches at both ends have no widget and are passed over, while the links are labels
    // too and are included. The words come in the order they were added, joined by blanks like the
    // gaps on screen.
    for (int i = 0; i < layout()->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(layout()->itemAt(i)->widget()))
            words << label->text();
    return words.join(QLatin1Char(' '));
}

} // namespace pelvora
