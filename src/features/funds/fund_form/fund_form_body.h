#pragma once

#include "model/funds/fund.h"
#include "ui_kit/forms/form_page.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace pelvora {

// The form's logo: an empty byte list while it is unchanged, the shrunk JPEG after an upload, none after a
// deletion.
using FundFormLogo = std::optional<QByteArray>;
inline bool logoChanged(const FundFormLogo& logo) {
    return !logo || !logo->isEmpty();
}

// The typed texts of the form, as they stand.
struct FundFormTexts {
    QString name, identifier, establishmentDate, landline, fax, email, address, postalCode, description;
};

// The fund that saving sends: texts trimmed (empty ones absent), the date parsed, `logoURL` the empty text
// for an existing fund whose logo did not change and absent otherwise, `logoBytes` the changed logo.
// Throws FormatError or std::out_of_range for an unreadable date.
std::shared_ptr<Fund> fundFormBody(std::optional<qint64> fundId, const FundFormTexts& texts,
                                   const FundFormLogo& logo);

// What the back action returns: for an existing fund being edited whose logo changed, a fund built from the
// logo alone (empty name, id 0); otherwise nothing.
std::shared_ptr<Fund> fundFormClosingResult(FormMode mode, const FundFormLogo& logo);

} // namespace pelvora
