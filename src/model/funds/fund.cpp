/*
 * Turns fund JSON into shared Fund and MyFund objects and a fund back into JSON. Both parsers fill
 * the common fields through one reader, so a field added there reaches both. Status and audit
 * fields are read but not written back, and picked logo bytes are neither read nor written.
 */
#include "model/funds/fund.h"

#include "core/l10n/date_text.h"
#include "model/common/record_json.h"

namespace pelvora {

namespace {

// Only name and status must be present, so a reply without a status fails instead of passing as
// the default active. A missing id becomes 0.
void readFundInto(FundData& f, const Json& o) {
    f.id = optional<qint64>(o, "id").value_or(0);
    f.name = required<QString>(o, "name");
    f.status = required<QString>(o, "status");
    f.logoURL = optional<QString>(o, "logoURL");
    f.identifier = optional<QString>(o, "identifier");
    f.email = optional<QString>(o, "email");
    f.registrationNumber = optional<QString>(o, "registrationNumber");
    f.establishmentDate = optionalApiDate(o, "establishmentDate");
    f.landline = optional<QString>(o, "landline");
    f.fax = optional<QString>(o, "fax");
    f.address = optional<QString>(o, "address");
    f.postalCode = optional<QString>(o, "postalCode");
    f.description = optional<QString>(o, "description");
    f.audit = parseAuditFields(o, AuditNames::read);
}

} // namespace

MyFund::MyFund(const FundData& data, Member m) : Fund(data), member(std::move(m)) {}

std::shared_ptr<Fund> parseFund(const Json& object) {
    auto f = std::make_shared<Fund>();
    readFundInto(*f, object);
    return f;
}

std::shared_ptr<MyFund> parseMyFund(const Json& object) {
    auto f = std::make_shared<MyFund>();
    f->member = parseMember(requiredObject(object, "member"));
    // The counters are assigned directly rather than through the setters, which would emit
    // changed() for each; nobody can be listening to the new object yet.
    f->pendingRequestCount = optional<qint64>(object, "pendingRequestCount").value_or(0);
    f->unreadNotificationCount = optional<qint64>(object, "unreadNotificationCount").value_or(0);
    readFundInto(*f, object);
    return f;
}

Json toJson(const Fund& f) {
    Json o = Json::object();
    o["id"] = f.id;
    o["name"] = f.name;
    o["logoURL"] = orNull(f.logoURL);
    o["identifier"] = orNull(f.identifier);
    o["email"] = orNull(f.email);
    o["registrationNumber"] = orNull(f.registrationNumber);
    o["establishmentDate"] = f.establishmentDate ? Json(jalaliToJson(*f.establishmentDate)) : Json();
    o["landline"] = orNull(f.landline);
    o["fax"] = orNull(f.fax);
    o["address"] = orNull(f.address);
    o["postalCode"] = orNull(f.postalCode);
    o["description"] = orNull(f.description);
    return o;
}

Member makeFundCreatorMember() {
    // Only the permissions are set here; the rest of the member comes from the defaults of
    // MemberArgs.
    MemberArgs args;
    args.permissions = makeFundPermissions(true);
    return makeMember(args);
}

} // namespace pelvora
