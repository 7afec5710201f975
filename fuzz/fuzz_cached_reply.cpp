// A cached reply on its way back from get_response_table: the stored bytes inflated as the response cache
// does (an unreadable row reads as absent), the strict UTF-8 check of a cached body, then every record
// reader. After an odd first byte the rest is a body as it is handed to the cache, stored compressed first.

#include "fuzz_input.h"
#include "record_readers.h"

#include "api/rest/api_reply.h"
#include "core/base/gzip.h"

#include <cstdlib>

PELVORA_FUZZ_TARGET(cached_reply) {
    using namespace pelvora;
    if (size == 0)
        return 0;
    const QByteArray rest = fuzz::bytesOf(data + 1, size - 1);
    const bool storedFirst = (data[0] & 1) != 0;
    fuzz::tolerate<GzipError>([&] {
        const QByteArray row = storedFirst ? gzipCompress(rest, 6) : rest;
        const QByteArray body = gzipDecompress(row);
        if (storedFirst && body != rest)
            std::abort(); // the cache gave back other bytes than it was given
        fuzz::tolerate<ParseError>([&] { fuzz::readEveryRecordReply(decodeCachedBody(body)); });
    });
    return 0;
}
