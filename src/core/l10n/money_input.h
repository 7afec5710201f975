#pragma once

#include "core/l10n/currency.h"
#include "core/l10n/text_edit_value.h"

#include <QtGlobal>

#include <optional>

namespace pelvora {

// Keeps a money field formatted while the user types: digits of the three kinds (and in tomans one decimal
// place), the number grouped in fa_IR digits, the unit word after it, the caret kept before the unit. An edit
// that cannot be read or exceeds the maximum is refused (the previous value comes back); readEdit says why.
class MoneyInputFormatter : public TextInputFormatter {
public:
    static constexpr qint64 kMaximum = 99999999999; // rials

    explicit MoneyInputFormatter(Currency currency, bool allowZero = true, qint64 maximum = kMaximum)
        : currency_(currency), allowZero_(allowZero), maximum_(maximum) {}

    Currency currency() const { return currency_; }
    bool allowZero() const { return allowZero_; }
    qint64 maximum() const { return maximum_; }

    // Refuses (typed_number_rules.h, a quantity) a sign, an exponent, a fraction in rials or of more than
    // one place in tomans, separators that do not only group, another unit word, and an amount over the
    // maximum or beyond reading; what only groups is taken out.
    TextEditReading readEdit(const TextEditValue& previous, const TextEditValue& next) const override;
    TextEditValue formatEdit(const TextEditValue& previous, const TextEditValue& next) const override;

private:
    TextEditValue formatRial(const TextEditValue& previous, const TextEditValue& next) const;
    TextEditValue formatToman(const TextEditValue& previous, const TextEditValue& next) const;

    Currency currency_;
    bool allowZero_;
    qint64 maximum_;
};

// The formatter of a money field in the given display currency (the one stored when the form opens).
MoneyInputFormatter createMoneyInputFormatter(Currency currency, bool allowZero = true);

// Maps Persian and Arabic-Indic digits to ASCII and keeps every other character and the selection.
class LatinDigitsInputFormatter : public TextInputFormatter {
public:
    TextEditValue formatEdit(const TextEditValue& previous, const TextEditValue& next) const override;
};

// Keeps digits only (mapped to ASCII); optionally holds the number within bounds. With minimum 1 and no
// maximum it only drops leading zeros.
class DigitsInputFormatter : public TextInputFormatter {
public:
    explicit DigitsInputFormatter(std::optional<qint64> minimum = std::nullopt,
                                  std::optional<qint64> maximum = std::nullopt)
        : minimum_(minimum), maximum_(maximum) {}

    // With bounds the field holds a number (a quantity: a sign, a fraction, an exponent, a number over the
    // maximum or beyond 64 bits are refused); without, a string of digits (separators dropped, a sign and
    // letters refused).
    TextEditReading readEdit(const TextEditValue& previous, const TextEditValue& next) const override;
    TextEditValue formatEdit(const TextEditValue& previous, const TextEditValue& next) const override;

private:
    std::optional<qint64> minimum_;
    std::optional<qint64> maximum_;
};

// A number as people type or paste it: the digits of the three sets mapped to ASCII and everything else
// (blanks, separators, bidi marks, "+") dropped first, then held to maxLength digits, so that a pasted
// "+98 912 000 0000" keeps all its digits. For a mobile number, the international form (98 or 0098, then 9
// and nine digits) becomes the local one (0 first).
class TypedNumberFormatter : public TextInputFormatter {
public:
    enum class Kind { digits, mobile };
    explicit TypedNumberFormatter(int maxLength, Kind kind = Kind::digits)
        : maxLength_(maxLength), kind_(kind) {}

    // A string of digits ("+" first taken for a mobile number, when 98 follows it); more than maxLength
    // digits are refused.
    TextEditReading readEdit(const TextEditValue& previous, const TextEditValue& next) const override;
    TextEditValue formatEdit(const TextEditValue& previous, const TextEditValue& next) const override;

private:
    int maxLength_;
    Kind kind_;
};

// A code of Latin letters and digits as people type or paste it: Persian and Arabic-Indic digits mapped to
// ASCII, blanks and invisible format marks dropped, then held to maxLength characters.
class TypedCodeFormatter : public TextInputFormatter {
public:
    explicit TypedCodeFormatter(int maxLength) : maxLength_(maxLength) {}

    // An edit that would leave more than maxLength characters is refused.
    TextEditReading readEdit(const TextEditValue& previous, const TextEditValue& next) const override;
    TextEditValue formatEdit(const TextEditValue& previous, const TextEditValue& next) const override;

private:
    int maxLength_;
};

} // namespace pelvora
