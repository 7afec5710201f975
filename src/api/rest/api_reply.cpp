/*
 * Turns reply bytes into a JSON object, picks out its `data`, and wraps an outgoing record in the
 * body of a write.
 */
#include "api/rest/api_reply.h"

#include <QStringDecoder>

namespace pelvora {

Json parseReplyBody(const QByteArray& body) {
    Json json = parseJson(body);
    if (!json.is_object())
        throw ParseError("the reply is not a JSON object");
    return json;
}

Json decodeCachedBody(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)decoder.decode(bytes);
    if (decoder.hasError())
        throw ParseError("the cached body is not UTF-8");
    return parseReplyBody(bytes);
}

// Returns a reference, so `body` must stay alive while the result is used.
const Json& replyData(const Json& body) {
    return requiredObject(body, "data");
}

// Key "request" with the value {"status":"x"} gives {"request":{"status":"x"}}.
QByteArray requestBody(const char* key, Json value) {
    Json body = Json::object();
    body[key] = std::move(value);
    return toJsonBytes(body);
}

} // namespace pelvora
