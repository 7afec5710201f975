/*
 * Builds three small read-only views from labels and icons: a record's audit line, a drop-down row
 * and an empty-result message. Their contents are fixed in the constructors. The drop-down row
 * leaves cutting its text to ElidedLinesLabel, which follows the width, while the audit line cuts
 * the user's name once at a fixed width.
 */
#include "ui_kit/elements/record_views.h"

#include "core/l10n/date_text.h"
#include "ui_kit/elements/elided_lines.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/style/theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pelvora {

namespace {
constexpr QRgb auditIcon = 0xFF8D6E63;
constexpr QRgb auditLabel = 0xFF646464;
constexpr QRgb auditValue = 0xFF9E9E9E;
constexpr int rowMinHeight = 48;

QLabel* plainLabel(const QString& text, QRgb color, bool italic, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text keeps names or labels that contain markup from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont font = theme::text::subtitle.font();
    font.setItalic(italic);
    label->setFont(font);
    QPalette palette = label->palette();
    // fromRgba takes the alpha from the top byte, so a colour passed here needs its leading 0xFF
    // to be opaque.
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
    return label;
}
constexpr int auditNameWidth = 240;
} // namespace

AuditStampLine::AuditStampLine(const JalaliDate& when, const UserName& user, const QString& label,
                               QMargins margins, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(margins);
    row->setSpacing(0);
    auto* icon = new QLabel(this);
    icon->setPixmap(iconPixmap(Icon::hourglassTop, 18, theme::color(auditIcon)));
    icon->setContentsMargins(0, 0, 4, 4);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* title = plainLabel(label, auditLabel, true, this);
    title->setWordWrap(true);
    row->addWidget(title);
    // The spaces around the date part it from the label and the name, as the row's own spacing is
    // 0; dateText() returns them too.
    date_ = plainLabel(QStringLiteral(" %1 ").arg(jalaliDateText(when, false)), auditValue, true, this);
    row->addWidget(date_);
    // Trimming drops the joining space when one part is empty: "" and "B" give "B".
    const QString name = QStringList{user.firstName, user.lastName}.join(QLatin1Char(' ')).trimmed();
    // Measured with the date's font, since the name's label does not exist yet and will get the
    // same one. The line breaks are part of the label's text, so a later resize does not cut the
    // name again.
    user_ = plainLabel(elidedLines(name, date_->font(), auditNameWidth), auditValue, true, this);
    row->addWidget(user_, 1);
}

QString AuditStampLine::dateText() const {
    return date_->text();
}

QString AuditStampLine::userText() const {
    return user_->text();
}

DropdownItemRow::DropdownItemRow(QVariant value, const std::optional<QString>& text, std::optional<Icon> icon,
                                 bool enabled, QWidget* parent)
    : QWidget(parent), value_(std::move(value)) {
    setMinimumHeight(rowMinHeight);
    setEnabled(enabled);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (icon) {
        auto* glyph = new QLabel(this);
        glyph->setPixmap(iconPixmap(*icon, 24, theme::color(theme::colors::secondaryText)));
        // The effect belongs to the glyph alone, so the text beside it is not made translucent.
        if (!enabled) {
            auto* half = new QGraphicsOpacityEffect(glyph);
            half->setOpacity(0.5);
            glyph->setGraphicsEffect(half);
        }
        row->addWidget(glyph);
    }
    // Reads `value_`, as the parameter has already been moved from. A text that is given but empty
    // stays empty; the value's text stands in just for a missing one.
    text_ = new ElidedLinesLabel(text.value_or(value_.toString()), this);
    // Changing the font makes the label cut its text again with the new metrics.
    text_->setFont(theme::text::body.font());
    text_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter); // the right in right-to-left
    row->addWidget(text_, 1);
}

QString DropdownItemRow::text() const {
    return text_->fullText();
}

QString DropdownItemRow::shownText() const {
    // May hold line breaks and an ellipsis; text() gives the whole text instead.
    return text_->text();
}

EmptyResultView::EmptyResultView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(16);
    auto* icon = new QLabel(this);
    icon->setPixmap(iconPixmap(Icon::search, 48, theme::color(theme::colors::blueGrey)));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    text_ = new QLabel(list_texts::nothingFound, this);
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignCenter);
    text_->setFont(theme::text::emptyMessage.font());
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, theme::color(theme::colors::blueGrey));
    text_->setPalette(palette);
    column->addWidget(text_);
}

QString EmptyResultView::text() const {
    return text_->text();
}

} // namespace pelvora
