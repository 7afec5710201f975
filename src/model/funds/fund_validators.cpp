/*
 * Checks the identifier and the name typed into the fund form and picks the message to show. The
 * identifier's checks run in a fixed order, and the first one that fails decides the message.
 */
#include "model/funds/fund_validators.h"

#include "core/l10n/persian_text.h"

namespace pelvora {

namespace {

// Compares code ranges because QChar's own letter and digit tests also accept Persian characters.
bool isAsciiLetterOrDigit(QChar ch) {
    const char16_t u = ch.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

} // namespace

std::optional<QString> validateFundIdentifier(const std::optional<QString>& text, bool compact) {
    if (!text || text->isEmpty())
        return compact ? std::nullopt : std::optional<QString>(QStringLiteral("شناسه صندوق را وارد کنید."));
    for (const QChar ch : *text)
        if (!isAsciiLetterOrDigit(ch))
            return compact ? QStringLiteral("فقط حروف و اعداد انگلیسی")
                           : QStringLiteral("شناسه فقط شامل حروف و اعداد انگلیسی است.");
    // Comes after the character check: "abc-1" gets the character message although it is also
    // short, "abc1234" with 7 gets this one, and "abcd1234" passes.
    if (text->size() < 8)
        return compact ? QStringLiteral("حداقل 8 کاراکتر") : QStringLiteral("شناسه حداقل 8 کاراکتر است.");
    return std::nullopt;
}

std::optional<QString> validateFundName(const std::optional<QString>& text) {
    if (text && !isVisiblyEmpty(*text))
        return std::nullopt;
    return QStringLiteral("نام صندوق را وارد کنید.");
}

} // namespace pelvora
