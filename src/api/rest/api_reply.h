#pragma once

#include "core/base/json_kit.h"

#include <QByteArray>

namespace pelvora {

// The JSON object of a reply body; anything else is a ParseError.
Json parseReplyBody(const QByteArray& body);
// A cached body: strict UTF-8 (malformed bytes are a ParseError), then read like a fresh body.
Json decodeCachedBody(const QByteArray& bytes);
// The `data` object of a reply body.
const Json& replyData(const Json& body);

// The body of a write that sends one record: {key: value}, compact.
QByteArray requestBody(const char* key, Json value);

} // namespace pelvora
