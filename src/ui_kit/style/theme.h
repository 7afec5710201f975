#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>

// The kit's one table of colours, text styles and metrics. Widgets take every colour, size and gap from here,
// never from literals. Sizes are logical pixels.
namespace pelvora::theme {

// Colours as 0xAARRGGBB.
namespace colors {
inline constexpr QRgb primary = 0xFF0277BD;
// The primary swatch, shades 50 to 900 (500 is `primary`).
inline constexpr QRgb primary50 = 0xFF4FC3F7;
inline constexpr QRgb primary100 = 0xFF29B6F6;
inline constexpr QRgb primary200 = 0xFF03A9F4;
inline constexpr QRgb primary300 = 0xFF039BE5;
inline constexpr QRgb primary400 = 0xFF0288D1;
inline constexpr QRgb primary600 = 0xFF01579B;
inline constexpr QRgb primary700 = 0xFF01467C;
inline constexpr QRgb primary800 = 0xFF01345D;
inline constexpr QRgb primary900 = 0xFF00233E;

inline constexpr QRgb error = 0xFFFF5252;   // red accent: error bars, `danger` dialogs
inline constexpr QRgb success = 0xFF4CAF50; // green
inline constexpr QRgb info = 0xFF484848;    // dark grey
inline constexpr QRgb warning = 0xFFFF9800; // orange: `warning` dialogs, the stale-data icon
inline constexpr QRgb blueGrey = 0xFF607D8B;
inline constexpr QRgb secondaryText = 0xFF666666;
inline constexpr QRgb detailLabel = 0x8A000000; // black 54 %
inline constexpr QRgb backButton = 0xFF616161;
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb text = 0xDD000000; // black 87 %
inline constexpr QRgb disabled = 0x61000000;
inline constexpr QRgb divider = 0x1F000000;
inline constexpr QRgb selectedTint = 0x1F000000;
inline constexpr QRgb barrier = 0x8A000000; // black 54 % behind overlay dialogs
inline constexpr QRgb veilEdge = 0xB3FFFFFF;
inline constexpr QRgb windowBackground = 0xFFFAFAFA;
inline constexpr QRgb scrollThumb = 0x1F000000;
inline constexpr QRgb scrollThumbHover = 0x42000000;
inline constexpr QRgb scrollThumbPressed = 0x61000000;
inline constexpr QRgb withdrawnMember = 0xFFFFFCDC; // pale yellow: the row of a member who has withdrawn
// Accents of statistics cards, settings tiles and links.
inline constexpr QRgb teal = 0xFF009688;
inline constexpr QRgb brown = 0xFF795548;
inline constexpr QRgb deepPurple = 0xFF673AB7;
inline constexpr QRgb darkOrange = 0xFFF57C00;
// Greys of texts and surfaces.
inline constexpr QRgb black = 0xFF000000;
inline constexpr QRgb darkText = 0xFF333333;
inline constexpr QRgb hintText = 0xFF757575;
inline constexpr QRgb ribbonGrey = 0xFF888888;
inline constexpr QRgb faintText = 0xFF9E9E9E;
inline constexpr QRgb placeholderPill = 0xFFBDBDBD; // a pill of a loading row
inline constexpr QRgb placeholderBar = 0xFFE0E0E0;
inline constexpr QRgb pageGrey = 0xFFEEEEEE; // behind cards: the fund home, the import page
inline constexpr QRgb emptySlotText = 0x10000000;
inline constexpr QRgb faintFill = 0x0A000000;
inline constexpr QRgb currentEntryTint = 0x15000000;
inline constexpr QRgb textShadow = 0xA0000000;
inline constexpr QRgb withdrawnPill = 0xFFFFFCDC;
inline constexpr QRgb selectionBand = 0x140277BD; // primary at 8 %
// On the primary colour: a chip, a hovered button, a disabled icon.
inline constexpr QRgb onPrimaryChip = 0x32FFFFFF;
inline constexpr QRgb onPrimaryHover = 0x28FFFFFF;
inline constexpr QRgb onPrimaryDisabled = 0x61FFFFFF;
// The keyboard's focus mark: an orange ring with a white inner edge, seen on white and on the primary colour.
inline constexpr QRgb focusRing = 0xFFF57C00;
inline constexpr QRgb focusRingInner = 0xFFFFFFFF;
// Money rows: deposits and incomes green, withdrawals and expenses red.
inline constexpr QRgb depositAmount = 0xFF4CAF50;
inline constexpr QRgb withdrawalAmount = 0xFFF44336;
// Row-menu icons: adding green, the lists of a row blue, sharing purple, moving orange, removing red.
inline constexpr QRgb menuAdd = 0xFF4CAF50;
inline constexpr QRgb menuList = 0xFF2196F3;
inline constexpr QRgb menuShare = 0xFF9C27B0;
inline constexpr QRgb menuMove = 0xFFFF9800;
inline constexpr QRgb menuRemove = 0xFFF44336;
// The pills of a member row's deferred deposits and installments.
inline constexpr QRgb deferredDeposit = 0xFFBDA29A;
inline constexpr QRgb deferredInstallment = 0xFFFF9800;
// The outline of a boxed field, and the dark bar between the parts of a table.
inline constexpr QRgb fieldOutline = 0xFFBDBDBD;
inline constexpr QRgb strongDivider = 0xFF616161;
// The print preview's ground behind its pages, top to bottom.
inline constexpr QRgb previewGroundTop = 0xFF9E9E9E;
inline constexpr QRgb previewGroundBottom = 0xFF616161;
} // namespace colors

inline QColor color(QRgb argb) {
    return QColor::fromRgba(argb);
}

// The text font family of the whole interface, and the family of code, password and e-mail fields.
inline const QString fontFamily = QStringLiteral("Vazirmatn FD");
inline const QString plainDigitsFontFamily = QStringLiteral("Vazirmatn");

// A text style: pixel size, weight, colour and line height (a factor of the size).
struct TextStyle {
    int pixelSize = 14;
    QFont::Weight weight = QFont::Normal;
    QRgb color = colors::text;
    double lineHeight = 1.0;

    QFont font() const;
    QColor qcolor() const { return QColor::fromRgba(color); }
};

namespace text {
inline constexpr TextStyle body{14, QFont::Normal, colors::text, 1.0};
inline constexpr TextStyle dialogContent{16, QFont::Normal, colors::text, 1.5};
inline constexpr TextStyle dialogTitle{18, QFont::Normal, colors::white, 1.0};
inline constexpr TextStyle messageBar{15, QFont::Normal, colors::white, 1.9};
inline constexpr TextStyle errorMessage{14, QFont::Normal, colors::blueGrey, 2.0};
inline constexpr TextStyle emptyMessage{16, QFont::Normal, colors::blueGrey, 2.0};
inline constexpr TextStyle subtitle{13, QFont::Normal, colors::secondaryText, 1.0};
inline constexpr TextStyle detailValue{13, QFont::Normal, colors::secondaryText, 1.9};
inline constexpr TextStyle detailLabel{13, QFont::Bold, colors::detailLabel, 1.9};
inline constexpr TextStyle button{14, QFont::Medium, colors::primary, 1.0};
inline constexpr TextStyle actionButton{14, QFont::Bold, colors::primary, 1.0};
inline constexpr TextStyle fieldLabel{13, QFont::Normal, colors::secondaryText, 1.0};
inline constexpr TextStyle fieldError{12, QFont::Normal, colors::error, 1.4};
inline constexpr TextStyle banner{14, QFont::Normal, colors::text, 1.6};
} // namespace text

// True on the desktop platforms, the target of this program: every size takes its desktop value.
bool isDesktopLayout();

namespace metrics {
inline constexpr int smallGap = 8; // title-bar inset of AppDialog
inline constexpr int mediumGap = 10;
inline constexpr int messageBarInset = 16;
inline constexpr int scrollBarWidth = 8;
inline constexpr int ringStroke = 3;
inline constexpr int loadingIndicatorSide = 42;
inline constexpr int loadingIndicatorIcon = 24;
inline constexpr int busyRingSide = 22; // times the text scale factor, truncated
inline constexpr int progressLineHeight = 2;
inline constexpr int errorIconSize = 48;
inline constexpr int errorTextInset = 16;
inline constexpr int titleBarHeight = 56;
inline constexpr int titleBarIcon = 24;
inline constexpr int dialogWindowMargin = 24;
inline constexpr int dialogCornerRadius = 4;
inline constexpr int dialogMinWidth = 304;
inline constexpr int dialogMaxWidth = 560;
inline constexpr QMargins dialogTextInsets{22, 18, 22, 18};
inline constexpr QMargins dialogViewInsets{8, 8, 8, 8};
inline constexpr int actionRowInset = 8;
inline constexpr int actionGap = 8;
inline constexpr int menuContentWidth = 384;
inline constexpr int menuDividerHeight = 16;
inline constexpr int menuLeadingWidth = 36;
inline constexpr int menuRowHeight = 40; // a list row at density (-2, -2)
inline constexpr int formBarInset = 12;
inline constexpr int formBarBlockWidth = 384;
inline constexpr int formBarGap = 12;
inline constexpr int staleBannerWideFrom = 848; // window width at which the banner takes one row
inline constexpr int buttonHeight = 36;         // raised buttons at density -0.4
inline constexpr int textButtonHeight = 34;     // text buttons at density -0.2
inline constexpr int fieldBoxHeight = 40;       // the least height of a form field's box, in any font
} // namespace metrics

// How long message bars stay, in milliseconds.
namespace durations {
inline constexpr int messageBar = 4000;
inline constexpr int copiedMessage = 1000;
} // namespace durations

// Animation times in milliseconds, scaled by one kit-wide factor (tests set it to 0: every animation ends at
// once, without a timer).
namespace motion {
inline constexpr int routeFade = 150;
inline constexpr int banner = 300;
inline constexpr int dialogResize = 150;    // a dialog's height following its content
inline constexpr int fade = 150;            // small parts of a screen appearing, disappearing, crossing
inline constexpr int chipLabel = 200;       // a filter chip's label style after its selection changes
inline constexpr int scrollBarFade = 300;   // a chip bar's scroll bar fading out
inline constexpr int progressRefresh = 100; // a count that pages keep changing is shown at most this often
void setAnimationScale(double factor);
int scaled(int ms);
} // namespace motion

} // namespace pelvora::theme
