/*
 * Builds the JSON of the two sign-in code records, keeping the "code" key even while no SMS code
 * is present.
 */
#include "model/account/sign_in_codes.h"

namespace pelvora {

Json toJson(const SmsLoginCode& sms) {
    Json j = Json::object();
    j["mobile"] = sms.mobile;
    j["code"] = sms.code ? Json(*sms.code) : Json(nullptr);
    return j;
}

Json toJson(const EmailLoginCode& email) {
    Json j = Json::object();
    j["code"] = email.code;
    return j;
}

} // namespace pelvora
