/*
 * Classifies a failed call by searching its server message for one of two Persian words, so
 * rewording on the server changes which errors close the dialogs.
 */
#include "features/account/two_step/server_message_match.h"

#include "core/l10n/persian_text.h"
#include "core/net/api_exception.h"

namespace pelvora {

bool serverTextContains(const QString& text, const QString& word) {
    return holdsTyped(text, word);
}

bool namesPassword(const ApiException& error) {
    return serverTextContains(error.message, QStringLiteral("رمز عبور"));
}

bool namesEmail(const ApiException& error) {
    return serverTextContains(error.message, QStringLiteral("ایمیل"));
}

} // namespace pelvora
