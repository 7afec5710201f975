/*
 * Converts fund permissions between the compact JSON form and the record. One table pairs each
 * wire letter with a member pointer and drives parsing, writing and building alike, so a new
 * section needs a field, a row and a larger array size. Parsing ends in makeFundPermissions, which
 * applies the rule for full management.
 */
#include "core/session/fund_permissions.h"

#include <array>
#include <utility>

namespace pelvora {

namespace {

using Section = AccessLevel FundPermissions::*;

// Wire letters in their written order.
const std::array<std::pair<const char*, Section>, 9> sections{{
    {"f", &FundPermissions::fundAccounts},
    {"m", &FundPermissions::members},
    {"d", &FundPermissions::deposits},
    {"l", &FundPermissions::loans},
    {"u", &FundPermissions::loanTurns},
    {"i", &FundPermissions::incomeExpenses},
    {"t", &FundPermissions::transfers},
    {"r", &FundPermissions::requests},
    {"n", &FundPermissions::notifications},
}};

} // namespace

// Absent or unknown text gives no access, so an unrecognised value never grants anything.
AccessLevel accessLevelFromText(const std::optional<QString>& text) {
    if (text == QLatin1String("r"))
        return AccessLevel::read;
    if (text == QLatin1String("w"))
        return AccessLevel::readWrite;
    return AccessLevel::none;
}

QString accessLevelToText(AccessLevel level) {
    switch (level) {
    case AccessLevel::read:
        return QStringLiteral("r");
    case AccessLevel::readWrite:
        return QStringLiteral("w");
    case AccessLevel::none:
        break;
    }
    return QString();
}

FundPermissions makeFundPermissions(bool all, const FundPermissions& levels) {
    FundPermissions p;
    p.all = all;
    // With all set, a loans level of read still comes out as readWrite; without it, each level is
    // copied unchanged.
    for (const auto& [letter, field] : sections)
        p.*field = all ? AccessLevel::readWrite : levels.*field;
    return p;
}

FundPermissions parseFundPermissions(const Json& object) {
    if (!object.is_object())
        throw ParseError("permissions is not an object");
    const bool all = optional<bool>(object, "a").value_or(false);
    FundPermissions levels;
    for (const auto& [letter, field] : sections)
        levels.*field = accessLevelFromText(optional<QString>(object, letter));
    return makeFundPermissions(all, levels);
}

Json toJson(const FundPermissions& permissions) {
    Json out = Json::object();
    if (permissions.all)
        out["a"] = true;
    for (const auto& [letter, field] : sections) {
        const AccessLevel level = permissions.*field;
        // Levels of none are left out, and parsing reads them back as none. A record with only
        // loans at read becomes {"l":"r"}.
        if (level != AccessLevel::none)
            out[letter] = accessLevelToText(level).toStdString();
    }
    return out;
}

bool samePermissions(const FundPermissions& a, const FundPermissions& b) {
    return a == b;
}

} // namespace pelvora
