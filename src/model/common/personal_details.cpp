#include "model/common/personal_details.h"

#include "core/l10n/date_text.h"
#include "model/common/record_json.h"

namespace pelvora {

PersonalDetails parsePersonalDetails(const Json& object) {
    PersonalDetails p;
    p.gender = optional<QString>(object, "gender");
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

void writePersonalDetails(Json& j, const PersonalDetails& p) {
    putIfPresent(j, "gender", p.gender);
    putIfPresent(j, "fatherName", p.fatherName);
    putIfPresent(j, "nationalNumber", p.nationalNumber);
    if (p.birthDate)
        j["birthDate"] = jalaliToJson(p.birthDate->withoutTime());
    putIfPresent(j, "landline", p.landline);
    putIfPresent(j, "address", p.address);
    putIfPresent(j, "postalCode", p.postalCode);
    putIfPresent(j, "bankID", p.bankID);
    putIfPresent(j, "bankAccountNumber", p.bankAccountNumber);
    putIfPresent(j, "bankCardNumber", p.bankCardNumber);
    putIfPresent(j, "bankSheba", p.bankSheba);
}

} // namespace pelvora
