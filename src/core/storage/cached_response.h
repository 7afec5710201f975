#pragma once

#include "core/l10n/jalali_date.h"

#include <QByteArray>

namespace pelvora {

// The cached body of the last successful GET of a path and query.
struct CachedResponse {
    QByteArray bodyBytes; // decompressed
    JalaliDate updatedAt; // local time, to the second
};

} // namespace pelvora
