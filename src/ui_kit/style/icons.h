#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

#include <span>

class QPainter;

namespace pelvora {

// The Material Icons font styles embedded in the resources.
enum class IconStyle { regular, round, outlined, sharp };

// Every icon the program draws, by its Material Icons name. Draw icons only through these names: the table in
// icons.cpp gives each one its code point and font style, and a test checks each has a glyph.
enum class Icon {
    accountBalance,
    accountBalanceWallet,
    add,
    addCircle,
    android,
    arrowCircleLeft,
    arrowUpward,
    assignment,
    attachMoney,
    balance,
    brokenImage,
    calendarToday,
    check,
    checkBox,
    checkBoxOutlineBlank,
    clear,
    close,
    cloudOff,
    cloudUpload,
    compareArrows,
    contactPage,
    contentCopy,
    dashboard,
    deleteIcon,
    deleteOutline,
    desktopWindows,
    devices,
    editOutlined,
    email,
    error,
    event,
    exitToApp,
    expandMore,
    group,
    help,
    home,
    hourglassTop,
    info,
    input,
    insertDriveFile,
    language,
    link,
    linkOff,
    lock,
    logout,
    menu,
    moreHoriz,
    moreVert,
    notifications,
    pauseCircle,
    payments,
    percent,
    person,
    personAdd,
    phoneEnabled,
    pictureAsPdf,
    print,
    radioButtonChecked,
    radioButtonUnchecked,
    receipt,
    refresh,
    removeCircle,
    screenRotation,
    search,
    security,
    send,
    settings,
    sharpAdd,
    sharpRemove,
    sms,
    sort,
    supportAgent,
    swapVert,
    upload,
    visibility,
    visibilityOff,
};

struct IconGlyph {
    Icon icon;
    const char* name; // the Material Icons name (its ligature)
    char32_t codePoint;
    IconStyle style;
};

// The whole table, in the order of `Icon`.
std::span<const IconGlyph> iconTable();
const IconGlyph& iconGlyph(Icon icon);

// The icon font of a style at a pixel size (no fallback to other fonts).
QFont iconFont(IconStyle style, int pixelSize);

// How an icon is turned: degrees clockwise about its centre, then mirrored along the given axes.
struct IconTransform {
    double rotation = 0;
    Qt::Orientations flip = {};
};

// Draws the icon centred in the rectangle, at the rectangle's shorter side.
void paintIcon(QPainter& painter, const QRectF& rect, Icon icon, const QColor& color,
               IconTransform transform = {});
// The icon with a second one over it, both in the colour: the overlay at 7/10 of the icon's side, centred
// across, its middle three fifths down (on the page of a calendar, under its top band: a plus or a minus).
void paintIconWithOverlay(QPainter& painter, const QRectF& rect, Icon icon, Icon overlay,
                          const QColor& color);
QPixmap iconPixmap(Icon icon, int size, const QColor& color, IconTransform transform = {});
// Draws the text on one line in the rectangle as QPainter::drawText(rect, align | Qt::TextSingleLine, text)
// does, in the painter's font and pen, clipped to the rectangle when larger. Centred (Qt::AlignCenter) and
// right-aligned (Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter) texts of one plain line drawn on a
// raster device are shaped once per font and direction (the icons' glyphs, a row's repeated texts).
void drawTextLine(QPainter& painter, const QRectF& rect, Qt::Alignment align, const QString& text);
QIcon makeIcon(Icon icon, int size, const QColor& color, IconTransform transform = {});

} // namespace pelvora
