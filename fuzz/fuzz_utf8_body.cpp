// A 2xx body through its charset conversion and the reply parse that follows it: the input's first line is
// the Content-Type header (absent without a line break), the rest the body. A body that names no charset,
// UTF-8 or an unknown one comes back unchanged.

#include "fuzz_input.h"
#include "reply_walk.h"

#include "api/rest/api_reply.h"
#include "core/client/api_client.h"

#include <cstdlib>

PELVORA_FUZZ_TARGET(utf8_body) {
    using namespace pelvora;
    const QByteArray input = fuzz::bytesOf(data, size);
    const qsizetype lineEnd = input.indexOf('\n');
    std::optional<QByteArray> contentType;
    QByteArray body = input;
    if (lineEnd >= 0) {
        contentType = input.left(lineEnd);
        body = input.mid(lineEnd + 1);
    }
    const QByteArray utf8 = utf8Body(body, contentType);
    if (!contentType && utf8 != body)
        std::abort();
    fuzz::refusable([&] { (void)parseReplyBody(utf8); });
    return 0;
}
