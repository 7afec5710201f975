// The update manifest as the update check reads it: the input's first line is the Content-Type header, the
// rest the body. ConnectionException is the reader's refusal.

#include "fuzz_input.h"

#include "core/net/api_exception.h"
#include "core/net/plain_get.h"
#include "core/platform/site_update_checker.h"

PELVORA_FUZZ_TARGET(update_manifest) {
    using namespace pelvora;
    const QByteArray input = fuzz::bytesOf(data, size);
    const qsizetype lineEnd = input.indexOf('\n');
    PlainGetReply reply;
    reply.statusCode = 200;
    reply.contentType = lineEnd < 0 ? QByteArray() : input.left(lineEnd);
    reply.body = lineEnd < 0 ? input : input.mid(lineEnd + 1);
    fuzz::tolerate<ConnectionException>([&] {
        const UpdateManifest manifest = parseManifest(reply);
        if (manifest.url)
            (void)QUrl(*manifest.url).isValid();
    });
    return 0;
}
