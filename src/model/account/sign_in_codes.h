#pragma once

#include "core/base/json_kit.h"

#include <optional>

namespace pelvora {

// The mobile number and the SMS code (absent before one is typed).
struct SmsLoginCode {
    qint64 mobile = 0;
    std::optional<qint64> code;
};

// The code sent by e-mail when the password is forgotten.
struct EmailLoginCode {
    qint64 code = 0;
};

// {"mobile": …, "code": …}, "code" null when absent.
Json toJson(const SmsLoginCode& sms);
// {"code": …}
Json toJson(const EmailLoginCode& email);

} // namespace pelvora
