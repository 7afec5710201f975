#include "model/common/record_json.h"

#include "core/l10n/date_text.h"

#include <stdexcept>

namespace pelvora {

JalaliDate apiDateFromJson(const Json& value, const char* key) {
    if (!value.is_string())
        throw ParseError(std::string("'") + key + "' is not a date text");
    try {
        return parseApiDate(QString::fromStdString(value.get_ref<const std::string&>()));
    } catch (const DateFormatError&) {
        throw ParseError(std::string("'") + key + "' is not a date");
    } catch (const std::out_of_range&) {
        throw ParseError(std::string("'") + key + "' is out of the calendar's range");
    }
}

JalaliDate requiredApiDate(const Json& object, const char* key) {
    const Json& value = requiredValue(object, key);
    return apiDateFromJson(value, key);
}

std::optional<JalaliDate> optionalApiDate(const Json& object, const char* key) {
    const auto value = optionalValue(object, key);
    if (!value)
        return std::nullopt;
    return apiDateFromJson(*value, key);
}

} // namespace pelvora
