/*
 * Draws the frame the sign-in pages sit in, and the looks of their fields and header. SignInPage
 * paints a dotted tile over its whole area and keeps the scroll area and its contents unfilled, so
 * the dots show around the column that callers fill through column(). styleSignInField dresses a
 * line edit and gives it a child label that stands in for the placeholder while the empty field
 * has focus. buildProductHeader does not depend on the page and returns a finished widget.
 */
#include "features/account/sign_in/sign_in_page.h"

#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pelvora {

namespace {

// The background tile: faint dots on the window colour.
const QPixmap& backgroundTile() {
    // Made on the first call, since a QPixmap needs the running application, and then shared by
    // all pages.
    static const QPixmap tile = [] {
        QPixmap pixmap(40, 40);
        pixmap.fill(theme::color(theme::colors::windowBackground));
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::color(theme::colors::primary).lighter(190));
        // Dots at (10, 10) and (30, 30) of a 40 pixel tile repeat as rows 20 apart, each shifted
        // by 20 against the last. Neither dot reaches the tile's edge, so no seam shows.
        painter.drawEllipse(QPointF(10, 10), 1.6, 1.6);
        painter.drawEllipse(QPointF(30, 30), 1.6, 1.6);
        return pixmap;
    }();
    return tile;
}

void setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The placeholder of a centred field, drawn also while the field has focus and is empty (a centred line edit
// hides its own then), so that an empty focused box still says what it is for.
class FocusedPlaceholder : public QLabel {
public:
    // As a child of the field the label moves with it and is deleted with it, so nobody has to
    // keep the pointer. It lets the mouse through, so that clicks still reach the field beneath.
    explicit FocusedPlaceholder(QLineEdit* field) : QLabel(field), field_(field) {
        setObjectName(QStringLiteral("focusedPlaceholder"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAlignment(Qt::AlignCenter);
        setTextFormat(Qt::PlainText);
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this] { follow(); });
        follow();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Show:
            follow();
            break;
        default:
            break;
        }
        // The filter sees an event before the field does; returning false lets the field handle it
        // as usual.
        return false;
    }

private:
    // Brings the label in line with the field's present state, so it can be called at any time and
    // any number of times. It changes only the label, which the filter does not watch, and so does
    // not set itself off again.
    void follow() {
        const bool shown =
            field_->hasFocus() && field_->text().isEmpty() && !field_->placeholderText().isEmpty();
        if (shown) {
            setText(field_->placeholderText());
            QFont font = field_->font();
            // The field's font may be spaced out for what is typed in it; the hint keeps that font
            // but with normal spacing.
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
            setFont(font);
            QPalette colours = palette();
            // A label draws its text in the WindowText role, so the field's placeholder colour is
            // put there.
            colours.setColor(QPalette::WindowText, field_->palette().color(QPalette::PlaceholderText));
            setPalette(colours);
            setGeometry(field_->rect());
        }
        setVisible(shown);
    }

    QLineEdit* field_;
};

} // namespace

SignInPage::SignInPage(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body grows to fill the viewport, which gives the stretches above and below the column
    // room to centre it. Taller content leaves them nothing and scrolls.
    scroll->setWidgetResizable(true);
    // Transparent over the dotted background, without a style sheet (one would restyle the whole column).
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* vertical = new QVBoxLayout(body);
    vertical->setContentsMargins(16, 24, 16, 24);
    auto* holder = new QWidget;
    holder->setMaximumWidth(columnWidth);
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column_ = new QVBoxLayout(holder);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    auto* centring = new QHBoxLayout;
    centring->addStretch(1);
    // The 100 against 1 and 1 gives the column nearly the full width of a narrow window, and the
    // maximum width stops it in a wide one. At 784 pixels the margins leave 752, the column takes
    // 384 and 184 stay free on each side.
    centring->addWidget(holder, 100);
    centring->addStretch(1);
    vertical->addStretch(1);
    vertical->addLayout(centring);
    vertical->addStretch(1);
    scroll->setWidget(body);
    body->setAutoFillBackground(false); // setWidget turned it on: the column would hide the tiles
}

void SignInPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QBrush(backgroundTile()));
}

void styleSignInField(QLineEdit* field, const QString& placeholder) {
    field->setPlaceholderText(placeholder);
    field->setAlignment(Qt::AlignCenter);
    // Created after the placeholder text is set, because a later change of that text alone does
    // not trigger an update of the label.
    new FocusedPlaceholder(field);
    field->setMinimumHeight(48);
    theme::setOutlinedFieldLook(field);
}

QWidget* buildProductHeader(QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    auto* word = new QLabel(QStringLiteral("پلورا"));
    QFont wordFont = word->font();
    wordFont.setPixelSize(34);
    wordFont.setBold(true);
    word->setFont(wordFont);
    setTextColour(word, theme::color(theme::colors::primary));
    auto* badge = new QLabel(QStringLiteral("۲"));
    QFont badgeFont = badge->font();
    badgeFont.setPixelSize(20);
    badgeFont.setBold(true);
    badge->setFont(badgeFont);
    badge->setAlignment(Qt::AlignCenter);
    theme::setPillLabelLook(badge, theme::colors::primary);
    titleRow->addStretch();
    titleRow->addWidget(word);
    titleRow->addWidget(badge, 0, Qt::AlignVCenter);
    titleRow->addStretch();
    column->addLayout(titleRow);

    auto* tagline = new QLabel(QStringLiteral("حسابداری صندوق خانوادگی"));
    QFont taglineFont = tagline->font();
    taglineFont.setPixelSize(14);
    taglineFont.setBold(true);
    tagline->setFont(taglineFont);
    tagline->setAlignment(Qt::AlignCenter);
    setTextColour(tagline, theme::color(theme::colors::hintText));
    column->addWidget(tagline);
    // The page column has no spacing of its own, so the header brings the gap to the first field
    // with it.
    column->addSpacing(32);
    return header;
}

} // namespace pelvora
