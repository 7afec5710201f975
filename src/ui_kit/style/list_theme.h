#pragma once

#include "ui_kit/style/theme.h"

// Colours and sizes of the list screens: rows, table header, statistics bar and floating buttons.
namespace pelvora::theme::lists {

inline constexpr int wideFrom = 848; // window width from which lists take the table layout

inline constexpr QRgb tableHeaderBackground = 0xFFEEEEEE;
inline constexpr QRgb detailsTop = 0xFFE7E7E7;
inline constexpr QRgb detailsBottom = 0xFFF3F3F3;
inline constexpr QRgb moreButton = 0xFF666666;
inline constexpr QRgb arrow = 0x61000000;
inline constexpr QRgb topButton = 0xFF666666;
inline constexpr QRgb fabClosed = 0xFF009688;
inline constexpr QRgb fabOpen = 0xFF666666;
inline constexpr QRgb filledSearch = 0x73000000;
inline constexpr QRgb panelGrey = 0xFF9E9E9E;
inline constexpr QRgb panelBorder = 0x1F000000;
inline constexpr QRgb valueShadow = 0xCC000000;
inline constexpr QRgb stripShadow = 0x88000000;
inline constexpr QRgb rowDivider = 0x1F000000;
inline constexpr QRgb lineIconColor = 0xFF666666;
inline constexpr QRgb unreadBadge = 0xFFFF5252;

inline constexpr int rowInset = 16;
inline constexpr int wideRowRightInset = 22;
inline constexpr int narrowLeadingRightInset = 12;
inline constexpr int leadingSide = 48;
inline constexpr int leadingGapNarrow = 12;
inline constexpr int leadingGapWide = 20;
inline constexpr int iconButton = 40; // a 24 icon with 8 around it
inline constexpr int rowIcon = 24;
inline constexpr int trailingIcon = 24;
inline constexpr int cellLineHeight = 22;
inline constexpr int detailsInset = 16;
inline constexpr int detailsRowHeight = 25; // 13 at line height 1.9
inline constexpr int detailsGap = 8;
inline constexpr int lineIcon = 16; // the icon leading a narrow line
inline constexpr int dateIcon = 20; // a narrow line's icon with its overlay (a dated column's mark)
inline constexpr int detailsButtonHeight = 32; // the text button under the details
inline constexpr int pillHeight = 20;
inline constexpr int pillPadding = 8;

// The column strip shared by the table header, the wide rows and the wide statistics bar.
inline constexpr int columnsLeft = 56;  // plus trailingIcon for each trailing icon
inline constexpr int columnsRight = 28; // plus the start extra (the leading view)
inline constexpr int columnsVertical = 8;

inline constexpr int listInset = 8;
inline constexpr int buttonRoom = 80; // under the rows, for the floating buttons
inline constexpr int bottomRowHeight = 80;
inline constexpr int floatingInset = 16;
inline constexpr int fabSide = 56;
inline constexpr int smallFabSide = 40;
inline constexpr int fabGap = 16;
inline constexpr int topButtonIcon = 28;
inline constexpr int fabIcon = 32;

inline constexpr int rowExpansion = 300; // ms
inline constexpr int topButtonFade = 200;
inline constexpr int fabAnimation = 150;
inline constexpr int longPress = 500;

} // namespace pelvora::theme::lists
