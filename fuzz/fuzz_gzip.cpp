// gzip inflate of arbitrary bytes (GzipError is its refusal), and compress-then-inflate giving the bytes
// back.

#include "fuzz_input.h"

#include "core/base/gzip.h"

#include <cstdlib>

PELVORA_FUZZ_TARGET(gzip) {
    using namespace pelvora;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    fuzz::tolerate<GzipError>([&] { (void)gzipDecompress(bytes); });
    const int level = size > 0 ? data[0] % 10 : 6;
    if (gzipDecompress(gzipCompress(bytes, level)) != bytes)
        std::abort();
    return 0;
}
