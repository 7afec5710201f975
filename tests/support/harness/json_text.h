#pragma once

#include "core/base/json_kit.h"

#include <QByteArray>

namespace pelvora::test {

// A JSON value as the bytes a reply would carry.
inline QByteArray text(const Json& json) {
    return toJsonBytes(json);
}

} // namespace pelvora::test
