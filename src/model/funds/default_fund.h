#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace pelvora {

// The fund that the funds tab opens by itself after start.
struct DefaultFund {
    qint64 id = 0;
    QString name;

    bool operator==(const DefaultFund&) const = default;
};

// {"id": integer, "name": text}, compact, keys in this order.
QString defaultFundToJson(const DefaultFund& fund);
// None when the text is not such an object.
std::optional<DefaultFund> defaultFundFromJson(const QString& text);

} // namespace pelvora
