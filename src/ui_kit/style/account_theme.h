#pragma once

#include "ui_kit/style/theme.h"

// Colours of the fund accounts tab: its cards, its selection dots and its totals panels.
namespace pelvora::theme::accounts {

inline constexpr QRgb cardStart = 0xFF365976; // the card's horizontal gradient
inline constexpr QRgb cardEnd = 0xFF28425A;
inline constexpr QRgb cardShadow = 0x66000000;
inline constexpr QRgb noBankMark = 0x40FFFFFF; // the faint bank icon of a card without a bank
inline constexpr QRgb dot = 0xFF365976;        // a filled selection dot, and the ring of every dot
inline constexpr QRgb balancePanel = 0xFF2196F3;
inline constexpr QRgb expensePanel = 0xFFF44336;

} // namespace pelvora::theme::accounts
