#pragma once

#include "core/l10n/text_edit_value.h"

#include <QString>

namespace pelvora {

// A text-input mask in which "#" stands for one digit and every other character is inserted as written:
// "#### #### #### ####" (a bank card), "IR########################" (an IBAN). Only digits (of the three
// sets, mapped to ASCII) reach the "#" places, in order; the fixed characters before a filled place are
// inserted with it, so a text without digits is empty. Digits beyond the last place are dropped.
//
// What the user types or pastes is read first: digits of the three sets, separators (blanks, dashes, dots,
// slashes, brackets) and the mask's own characters in either case ("IR" of an IBAN) are taken; a sign, any
// other letter, and an edit that would leave more digits than the mask has places (where it adds digits) are
// refused whole with their message, so a pasted value is never cut.
class MaskFormatter : public TextInputFormatter {
public:
    explicit MaskFormatter(QString mask) : mask_(std::move(mask)) {}

    const QString& mask() const { return mask_; }
    // The digits of a text put through the mask ("6037…" → "6037 99…").
    QString maskText(const QString& text) const;
    // The digits the mask holds (without its fixed characters); empty when none.
    static QString unmaskedDigits(const QString& text);

    TextEditReading readEdit(const TextEditValue& previous, const TextEditValue& next) const override;
    TextEditValue formatEdit(const TextEditValue& previous, const TextEditValue& next) const override;

private:
    QString mask_;
};

namespace masks {
inline const QString bankCard = QStringLiteral("#### #### #### ####");
inline const QString iban = QStringLiteral("IR########################");
} // namespace masks

} // namespace pelvora
