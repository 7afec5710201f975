#pragma once

#include "core/l10n/jalali_date.h"

#include <QString>

namespace pelvora {

// A session's platform as its card's title: every double-quote character removed.
QString sessionPlatformTitle(const QString& platform);
// A sign-in time as the cards show it: "hh:mm yyyy/mm/dd" (year not padded).
QString sessionTimeText(const JalaliDate& time);

} // namespace pelvora
