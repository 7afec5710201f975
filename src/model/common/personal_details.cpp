/*
 * Reads and writes the personal and bank fields key by key. Each field is optional, so an object
 * with none of them gives an empty record, but a birth date that is present and unreadable still
 * fails. The writer adds to an object the caller has already begun.
 */
#include "model/common/personal_details.h"

#include "core/l10n/date_text.h"
#include "model/common/record_json.h"

namespace pelvora {

PersonalDetails parsePersonalDetails(const Json& object) {
    PersonalDetails p;
    if (auto gender = optional<QString>(object, "gender"))
        p.gender = sharedText(std::move(*gender)); // one of a few words
    p.fatherName = optional<QString>(object, "fatherName");
    p.nationalNumber = optional<QString>(object, "nationalNumber");
    p.birthDate = optionalApiDate(object, "birthDate");
    p.landline = optional<QString>(object, "landline");
    p.address = optional<QString>(object, "address");
    p.postalCode = optional<QString>(object, "postalCode");
    p.bankID = optional<qint64>(object, "bankID");
    p.bankAccountNumber = optional<QString>(object, "bankAccountNumber");
    p.bankCardNumber = optional<QString>(object, "bankCardNumber");
    p.bankSheba = optional<QString>(object, "bankSheba");
    return p;
}

void writePersonalDetails(Json& j, const PersonalDetails& p, AbsentKeys absent) {
    // Generic over the optional's type, so texts and the numeric bankID follow one rule: an absent
    // postalCode leaves j untouched with omitted, and stores null under the key with null.
    const auto put = [&j, absent](const char* key, const auto& value) {
        if (value)
            j[key] = *value;
        else if (absent == AbsentKeys::null)
            j[key] = nullptr;
    };
    put("gender", p.gender);
    put("fatherName", p.fatherName);
    put("nationalNumber", p.nationalNumber);
    // Converted before put, which assigns values as they are; an absent date stays absent here, so
    // put applies the same rule to it.
    std::optional<QString> birthDate;
    if (p.birthDate)
        birthDate = jalaliToJson(p.birthDate->withoutTime());
    put("birthDate", birthDate);
    put("landline", p.landline);
    put("address", p.address);
    put("postalCode", p.postalCode);
    put("bankID", p.bankID);
    put("bankAccountNumber", p.bankAccountNumber);
    put("bankCardNumber", p.bankCardNumber);
    put("bankSheba", p.bankSheba);
}

} // namespace pelvora
