/*
 * Draws icons as glyphs of an icon font and keeps single lines of text shaped between draws. An
 * Icon indexes the table for its code point and style; paintIcon sets the font of that style and
 * hands the glyph to drawTextLine, which on a raster device takes the shaped line from a
 * per-thread cache and otherwise falls back to QPainter::drawText. iconPixmap paints the same way
 * into a transparent pixmap, and makeIcon joins two such pixmaps into a QIcon. The table has to
 * follow the order of Icon, which is checked at compile time.
 */
#include "ui_kit/style/icons.h"

#include "ui_kit/style/app_style.h"

#include <QGuiApplication>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <memory>

namespace pelvora {

namespace {

// Code points of Material Icons (the code points of the other icon font that the screens were first drawn
// with are mapped to these names).
constexpr auto table = std::to_array<IconGlyph>({
    {Icon::accountBalance, "account_balance", 0xE84F, IconStyle::regular},
    {Icon::accountBalanceWallet, "account_balance_wallet", 0xE850, IconStyle::regular},
    {Icon::add, "add", 0xE145, IconStyle::regular},
    {Icon::addCircle, "add_circle", 0xE147, IconStyle::regular},
    {Icon::android, "android", 0xE859, IconStyle::regular},
    {Icon::arrowCircleLeft, "arrow_circle_left", 0xEAA7, IconStyle::regular},
    {Icon::arrowUpward, "arrow_upward", 0xE5D8, IconStyle::regular},
    {Icon::assignment, "assignment", 0xE85D, IconStyle::regular},
    {Icon::attachMoney, "attach_money", 0xE227, IconStyle::regular},
    {Icon::balance, "balance", 0xEAF6, IconStyle::regular},
    {Icon::brokenImage, "broken_image", 0xE3AD, IconStyle::regular},
    {Icon::calendarToday, "calendar_today", 0xE935, IconStyle::regular},
    {Icon::check, "check", 0xE5CA, IconStyle::regular},
    {Icon::checkBox, "check_box", 0xE834, IconStyle::regular},
    {Icon::checkBoxOutlineBlank, "check_box_outline_blank", 0xE835, IconStyle::regular},
    {Icon::clear, "clear", 0xE14C, IconStyle::round},
    {Icon::close, "close", 0xE5CD, IconStyle::round},
    {Icon::cloudOff, "cloud_off", 0xE2C1, IconStyle::regular},
    {Icon::cloudUpload, "cloud_upload", 0xE2C3, IconStyle::regular},
    {Icon::compareArrows, "compare_arrows", 0xE915, IconStyle::regular},
    {Icon::contactPage, "contact_page", 0xF22E, IconStyle::regular},
    {Icon::contentCopy, "content_copy", 0xE14D, IconStyle::regular},
    {Icon::dashboard, "dashboard", 0xE871, IconStyle::regular},
    {Icon::deleteIcon, "delete", 0xE872, IconStyle::regular},
    {Icon::deleteOutline, "delete_outline", 0xE92E, IconStyle::regular},
    {Icon::desktopWindows, "desktop_windows", 0xE30C, IconStyle::regular},
    {Icon::devices, "devices", 0xE1B1, IconStyle::regular},
    {Icon::editOutlined, "edit", 0xE3C9, IconStyle::outlined},
    {Icon::email, "email", 0xE0BE, IconStyle::regular},
    {Icon::error, "error", 0xE000, IconStyle::round},
    {Icon::event, "event", 0xE878, IconStyle::regular},
    {Icon::exitToApp, "exit_to_app", 0xE879, IconStyle::regular},
    {Icon::expandMore, "expand_more", 0xE5CF, IconStyle::regular},
    {Icon::group, "group", 0xE7EF, IconStyle::regular},
    {Icon::help, "help", 0xE887, IconStyle::regular},
    {Icon::home, "home", 0xE88A, IconStyle::regular},
    {Icon::hourglassTop, "hourglass_top", 0xEA5B, IconStyle::round},
    {Icon::info, "info", 0xE88E, IconStyle::regular},
    {Icon::input, "input", 0xE890, IconStyle::regular},
    {Icon::insertDriveFile, "insert_drive_file", 0xE24D, IconStyle::regular},
    {Icon::language, "language", 0xE894, IconStyle::regular},
    {Icon::link, "link", 0xE157, IconStyle::regular},
    {Icon::linkOff, "link_off", 0xE16F, IconStyle::regular},
    {Icon::lock, "lock", 0xE897, IconStyle::regular},
    {Icon::logout, "logout", 0xE9BA, IconStyle::regular},
    {Icon::menu, "menu", 0xE5D2, IconStyle::regular},
    {Icon::moreHoriz, "more_horiz", 0xE5D3, IconStyle::regular},
    {Icon::moreVert, "more_vert", 0xE5D4, IconStyle::regular},
    {Icon::notifications, "notifications", 0xE7F4, IconStyle::regular},
    {Icon::pauseCircle, "pause_circle", 0xE1A2, IconStyle::regular},
    {Icon::payments, "payments", 0xEF63, IconStyle::regular},
    {Icon::percent, "percent", 0xEB58, IconStyle::regular},
    {Icon::person, "person", 0xE7FD, IconStyle::regular},
    {Icon::personAdd, "person_add", 0xE7FE, IconStyle::regular},
    {Icon::phoneEnabled, "phone_enabled", 0xE9CD, IconStyle::regular},
    {Icon::pictureAsPdf, "picture_as_pdf", 0xE415, IconStyle::regular},
    {Icon::print, "print", 0xE8AD, IconStyle::regular},
    {Icon::radioButtonChecked, "radio_button_checked", 0xE837, IconStyle::regular},
    {Icon::radioButtonUnchecked, "radio_button_unchecked", 0xE836, IconStyle::regular},
    {Icon::receipt, "receipt", 0xE8B0, IconStyle::regular},
    {Icon::refresh, "refresh", 0xE5D5, IconStyle::regular},
    {Icon::removeCircle, "remove_circle", 0xE15C, IconStyle::regular},
    {Icon::screenRotation, "screen_rotation", 0xE1C1, IconStyle::regular},
    {Icon::search, "search", 0xE8B6, IconStyle::regular},
    {Icon::security, "security", 0xE32A, IconStyle::regular},
    {Icon::send, "send", 0xE163, IconStyle::regular},
    {Icon::settings, "settings", 0xE8B8, IconStyle::regular},
    {Icon::sharpAdd, "add", 0xE145, IconStyle::sharp},
    {Icon::sharpRemove, "remove", 0xE15B, IconStyle::sharp},
    {Icon::sms, "sms", 0xE625, IconStyle::regular},
    {Icon::sort, "sort", 0xE164, IconStyle::regular},
    {Icon::supportAgent, "support_agent", 0xF0E2, IconStyle::regular},
    {Icon::swapVert, "swap_vert", 0xE8D5, IconStyle::regular},
    {Icon::upload, "upload", 0xF09B, IconStyle::regular},
    {Icon::visibility, "visibility", 0xE8F4, IconStyle::regular},
    {Icon::visibilityOff, "visibility_off", 0xE8F5, IconStyle::regular},
});

// iconGlyph uses the enum value as the index, so an entry out of place would give an icon its
// neighbour's glyph. The size test catches entries missing at the end; it names the last
// enumerator and has to change when another one becomes last.
constexpr bool tableInOrder() {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].icon) != i)
            return false;
    return static_cast<std::size_t>(Icon::visibilityOff) + 1 == table.size();
}
static_assert(tableInOrder(), "the icon table follows the order of Icon");

} // namespace

std::span<const IconGlyph> iconTable() {
    return table;
}

// The index is not range-checked, so the value must be a real enumerator. The reference points
// into the constant table and stays valid.
const IconGlyph& iconGlyph(Icon icon) {
    return table[static_cast<std::size_t>(icon)];
}

QFont iconFont(IconStyle style, int pixelSize) {
    QFont font(iconFontFamily(style));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

namespace {

// One text shaped and laid out once, as QPainter::drawText lays out a text on one line in a rectangle: a line
// of unbounded width at the top, its ink box the line's natural width by its height.
struct ShapedLine {
    // QTextLayout cannot be copied, so the cache holds each ShapedLine through a pointer.
    QTextLayout layout;
    // The natural width decides whether the text overflows its rectangle, while the advance below
    // decides where it is drawn.
    double width = 0;
    double height = 0;
    double advance = 0;
};

// What tells one shaped line from another. The colour is left out because the painter's pen is
// applied when the line is drawn, so one entry serves a text in every colour.
struct ShapedLineKey {
    QFont font;
    QString text;
    Qt::LayoutDirection direction;
    int dpi;
    friend bool operator==(const ShapedLineKey& a, const ShapedLineKey& b) {
        return a.direction == b.direction && a.dpi == b.dpi && a.text == b.text && a.font == b.font;
    }
};

// Hashes the same four fields that operator== compares, so equal keys get equal hashes; a field
// added to one belongs in the other too.
size_t qHash(const ShapedLineKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.font, key.text, int(key.direction), key.dpi);
}

// The lines drawn on this thread (fonts are not shared between threads), at most a few hundred.
const ShapedLine& shapedLine(const QFont& font, const QString& text, Qt::LayoutDirection direction, int dpi) {
    thread_local QHash<ShapedLineKey, std::shared_ptr<ShapedLine>> lines;
    const ShapedLineKey key{font, text, direction, dpi};
    if (const auto it = lines.constFind(key); it != lines.constEnd())
        return **it;
    // With 512 lines held, the next new one empties the cache first and is then its only entry.
    // This also destroys lines returned earlier, so a caller must finish with its reference before
    // asking for another line.
    if (lines.size() >= 512)
        lines.clear();
    auto shaped = std::make_shared<ShapedLine>();
    shaped->layout.setText(text);
    shaped->layout.setFont(font);
    QTextOption option;
    option.setTextDirection(direction);
    // The line has to start at x 0, since drawTextLine adds its own offset for the alignment.
    option.setAlignment(Qt::AlignLeft);
    shaped->layout.setTextOption(option);
    // Without this, QTextLayout drops most of its shaping data after endLayout, and a later draw
    // would have to shape the text again.
    shaped->layout.setCacheEnabled(true);
    shaped->layout.beginLayout();
    QTextLine line = shaped->layout.createLine();
    // A width of 16777216 keeps the text from wrapping, so the single createLine call takes all of
    // it.
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    shaped->layout.endLayout();
    shaped->width = line.naturalTextWidth();
    shaped->height = line.ascent() + line.descent();
    shaped->advance = line.horizontalAdvance();
    return **lines.emplace(key, std::move(shaped));
}

// Whether drawText would lay the text out as one plain line: no line break, tab, length variant or space at
// its ends (a trailing space moves a right-aligned line).
bool onePlainLine(const QString& text) {
    // The empty test comes first because front() and back() need at least one character.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') ||
               c == QChar(0x9C) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

} // namespace

void drawTextLine(QPainter& painter, const QRectF& rect, Qt::Alignment align, const QString& text) {
    // AlignRight counts only together with AlignAbsolute: without it, Qt mirrors the alignment in
    // a right-to-left layout, and that case is left to drawText.
    const bool right = align.testFlag(Qt::AlignRight) && align.testFlag(Qt::AlignAbsolute);
    const bool centred = align.testFlag(Qt::AlignHCenter);
    QPaintEngine* engine = painter.paintEngine();
    // Whatever the cached path does not reproduce goes to drawText: other alignments, texts that
    // are not one plain line, and other paint engines. The null test of the engine must stay
    // before the call to type().
    if ((!right && !centred) || !align.testFlag(Qt::AlignVCenter) || !onePlainLine(text) || !engine ||
        engine->type() != QPaintEngine::Raster || !painter.device()) {
        painter.drawText(rect, int(align | Qt::TextSingleLine), text);
        return;
    }
    const ShapedLine& shaped =
        shapedLine(painter.font(), text, painter.layoutDirection(), painter.device()->logicalDpiY());
    const double top = rect.y() + (rect.height() - shaped.height) / 2;
    const double left = right ? rect.width() - shaped.width : (rect.width() - shaped.width) / 2;
    // The clip, with its save and restore, is set only when the text does not fit. A centred text
    // 30 wide in a rectangle 24 wide starts at -3, so it is clipped. IntersectClip keeps a clip
    // the caller has already set.
    const bool clipped = !rect.contains(QRectF(rect.x() + left, top, shaped.width, shaped.height));
    if (clipped) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    const double x = right ? rect.width() - shaped.advance : (rect.width() - shaped.advance) / 2;
    shaped.layout.lineAt(0).draw(&painter, QPointF(rect.x() + x, top));
    if (clipped)
        painter.restore();
}

void paintIcon(QPainter& painter, const QRectF& rect, Icon icon, const QColor& color,
               IconTransform transform) {
    const IconGlyph& glyph = iconGlyph(icon);
    const double side = std::min(rect.width(), rect.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // With the origin at the centre, the rotation and the mirroring leave the icon in place.
    painter.translate(rect.center());
    if (transform.rotation != 0)
        painter.rotate(transform.rotation);
    // The transform set last acts on the glyph first, so the glyph is mirrored along its own axes
    // and then turned. With a horizontal flip and a rotation of 90, its right edge goes to the
    // left and from there to the top; swapping the two calls would bring it to the bottom.
    painter.scale(transform.flip.testFlag(Qt::Horizontal) ? -1 : 1,
                  transform.flip.testFlag(Qt::Vertical) ? -1 : 1);
    // The side is truncated to whole pixels, 24.6 to 24, and kept at 1 or more because QFont
    // rejects a pixel size of 0.
    painter.setFont(iconFont(glyph.style, qMax(1, static_cast<int>(side))));
    painter.setPen(color);
    const char32_t codePoint = glyph.codePoint;
    const QRectF box(-side / 2, -side / 2, side, side);
    drawTextLine(painter, box, Qt::AlignCenter, QString::fromUcs4(&codePoint, 1));
    painter.restore();
}

void paintIconWithOverlay(QPainter& painter, const QRectF& rect, Icon icon, Icon overlay,
                          const QColor& color) {
    const double side = std::min(rect.width(), rect.height());
    // The overlay is measured from this centred square, not from the whole rectangle: in one 60 by
    // 40 at the origin, the square starts at x 10 with side 40.
    const QRectF base(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    paintIcon(painter, base, icon, color);
    // For a square of side 40 at the origin, the overlay's side is 28 and its middle lies at y 24,
    // so it spans 6 to 34 across and 10 to 38 down, inside the icon.
    const double small = side * 0.7;
    const double middle = base.top() + side * 0.6; // the page under a calendar's top band
    paintIcon(painter, QRectF(base.center().x() - small / 2, middle - small / 2, small, small), overlay,
              color);
}

QPixmap iconPixmap(Icon icon, int size, const QColor& color, IconTransform transform) {
    // Without an application object there is no screen to ask, so one logical pixel is one device
    // pixel.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // A size of 24 at a ratio of 1.5 allocates 36 device pixels. The ratio set on the pixmap
    // before the painter opens lets the drawing below keep to logical units, 0 to 24.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintIcon(painter, QRectF(0, 0, size, size), icon, color, transform);
    return pixmap;
}

QIcon makeIcon(Icon icon, int size, const QColor& color, IconTransform transform) {
    QIcon result(iconPixmap(icon, size, color, transform));
    // Disabled icons are black at 38 % (0x61 of 0xFF) whatever the normal colour is, the value of
    // theme::colors::disabled. Without this pixmap, Qt would derive the disabled look from the
    // normal one.
    result.addPixmap(iconPixmap(icon, size, QColor::fromRgba(0x61000000), transform), QIcon::Disabled);
    return result;
}

} // namespace pelvora
