#pragma once

#include "core/base/json_kit.h"

#include <QList>
#include <QString>

namespace pelvora {

struct Bank {
    qint64 id = 0;
    QString name;
    QString logoURL;
    friend bool operator==(const Bank&, const Bank&) = default;
};

Bank parseBank(const Json& object);
// A JSON list of banks, in the order given.
QList<Bank> parseBanks(const Json& array);

} // namespace pelvora
