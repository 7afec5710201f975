#include "features/account/two_step/server_message_match.h"

#include "core/net/api_exception.h"

namespace pelvora {

QString comparableServerText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case 0x200C:
            break;
        case 0x064A:
            out.append(QChar(0x06CC));
            break;
        case 0x0643:
            out.append(QChar(0x06A9));
            break;
        default:
            out.append(ch);
        }
    }
    return out;
}

bool serverTextContains(const QString& text, const QString& word) {
    return comparableServerText(text).contains(comparableServerText(word));
}

bool namesPassword(const ApiException& error) {
    return serverTextContains(error.message, QStringLiteral("رمز عبور"));
}

bool namesEmail(const ApiException& error) {
    return serverTextContains(error.message, QStringLiteral("ایمیل"));
}

} // namespace pelvora
