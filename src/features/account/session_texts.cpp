/*
 * Turns a session's platform name and sign-in time into card texts, the time with its clock part.
 */
#include "features/account/session_texts.h"

#include "core/l10n/date_text.h"

namespace pelvora {

QString sessionPlatformTitle(const QString& platform) {
    QString title = platform;
    title.remove(QLatin1Char('"'));
    return title;
}

QString sessionTimeText(const JalaliDate& time) {
    return jalaliDateText(time, true);
}

} // namespace pelvora
