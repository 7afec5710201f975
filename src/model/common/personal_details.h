#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"

#include <QString>

#include <optional>

namespace pelvora {

// The personal and bank fields that the profile of a user account and that of a membership share.
struct PersonalDetails {
    std::optional<QString> gender;
    std::optional<QString> fatherName;
    std::optional<QString> nationalNumber;
    std::optional<JalaliDate> birthDate;
    std::optional<QString> landline;
    std::optional<QString> address;
    std::optional<QString> postalCode;
    std::optional<qint64> bankID;
    std::optional<QString> bankAccountNumber;
    std::optional<QString> bankCardNumber;
    std::optional<QString> bankSheba; // the IBAN; a membership's is kept without its leading "IR"
};

// What a writer does with an absent field: leave its key out, or send it as null (a write that replaces
// only the fields it names clears a field that way).
enum class AbsentKeys { omitted, null };

// Read and written in their wire order, each key only when present (or as null). The birth date travels as
// a plain date.
PersonalDetails parsePersonalDetails(const Json& object);
void writePersonalDetails(Json& j, const PersonalDetails& p, AbsentKeys absent = AbsentKeys::omitted);

} // namespace pelvora
