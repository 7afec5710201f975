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
    accountBalanceWallet,
    add,
    addCircle,
    arrowCircleLeft,
    arrowUpward,
    attachMoney,
    balance,
    brokenImage,
    calendarToday,
    clear,
    close,
    cloudOff,
    contactPage,
    contentCopy,
    deleteOutline,
    devices,
    editOutlined,
    email,
    error,
    expandMore,
    help,
    hourglassTop,
    info,
    insertDriveFile,
    link,
    linkOff,
    lock,
    logout,
    moreHoriz,
    pauseCircle,
    payments,
    person,
    personAdd,
    phoneEnabled,
    radioButtonChecked,
    radioButtonUnchecked,
    refresh,
    removeCircle,
    search,
    security,
    send,
    sharpAdd,
    sharpRemove,
    sort,
    supportAgent,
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
QPixmap iconPixmap(Icon icon, int size, const QColor& color, IconTransform transform = {});
QIcon makeIcon(Icon icon, int size, const QColor& color, IconTransform transform = {});

} // namespace pelvora
