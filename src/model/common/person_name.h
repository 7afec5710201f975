#pragma once

#include "core/base/json_kit.h"

#include <QString>

namespace pelvora {

// A person's first and last name as embedded in other records.
struct PersonName {
    QString firstName;
    QString lastName;
    friend bool operator==(const PersonName&, const PersonName&) = default;
};

// The user who created, changed or deleted a record.
struct UserName {
    QString firstName;
    QString lastName;
    friend bool operator==(const UserName&, const UserName&) = default;
};

PersonName parsePersonName(const Json& object);
UserName parseUserName(const Json& object);
Json toJson(const PersonName& name);
Json toJson(const UserName& name);

// First name, one blank, last name.
QString personFullName(const PersonName& name);

} // namespace pelvora
