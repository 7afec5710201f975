/*
 * Turns the form's texts and logo state into the Fund that is sent or returned. Both functions
 * rely on logoChanged(), where empty bytes mean unchanged and nullopt means deleted, so the two
 * must not be mixed up.
 */
#include "features/funds/fund_form/fund_form_body.h"

#include "core/l10n/date_text.h"
#include "core/l10n/persian_text.h"

namespace pelvora {

namespace {

std::optional<QString> fundTrimmedOrNone(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

std::shared_ptr<Fund> fundFormBody(std::optional<qint64> fundId, const FundFormTexts& texts,
                                   const FundFormLogo& logo) {
    auto fund = std::make_shared<Fund>();
    fund->id = fundId.value_or(0);
    fund->name = texts.name.trimmed();
    const bool changed = logoChanged(logo);
    if (changed && logo)
        fund->logoBytes = *logo;
    // An empty text still counts as a present logoURL. With fund 7 and an untouched logo it is
    // set; after a deletion logoURL and logoBytes are both absent, which is how takeReturnedFund()
    // tells a kept logo from a deleted one.
    if (fundId && !changed)
        fund->logoURL = QString();
    fund->identifier = fundTrimmedOrNone(texts.identifier);
    fund->email = fundTrimmedOrNone(texts.email);
    fund->landline = fundTrimmedOrNone(texts.landline);
    fund->fax = fundTrimmedOrNone(texts.fax);
    fund->address = fundTrimmedOrNone(texts.address);
    fund->postalCode = fundTrimmedOrNone(texts.postalCode);
    fund->description = fundTrimmedOrNone(texts.description);
    if (const auto date = fundTrimmedOrNone(texts.establishmentDate))
        fund->establishmentDate = parseJalaliDateText(*date);
    return fund;
}

std::shared_ptr<Fund> fundFormClosingResult(FormMode mode, const FundFormLogo& logo) {
    if (mode != FormMode::edit || !logoChanged(logo))
        return nullptr;
    auto fund = std::make_shared<Fund>();
    fund->logoBytes = logo;
    return fund;
}

} // namespace pelvora
