/*
 * Reads banks leniently, with id 0 and empty texts for missing fields, though an element that is
 * not an object fails the whole list.
 */
#include "model/funds/bank.h"

#include "model/common/record_json.h"

namespace pelvora {

Bank parseBank(const Json& o) {
    Bank b;
    b.id = optional<qint64>(o, "id").value_or(0);
    b.name = optional<QString>(o, "name").value_or(QString());
    b.logoURL = optional<QString>(o, "logoURL").value_or(QString());
    return b;
}

QList<Bank> parseBanks(const Json& array) {
    return recordList(array, "banks", parseBank);
}

} // namespace pelvora
