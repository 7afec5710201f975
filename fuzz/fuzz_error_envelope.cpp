// The body of an error reply as ApiClient reads it: the input's first line is the Content-Type header
// (absent when there is no line break), the rest the body.

#include "fuzz_input.h"

#include "core/client/api_client.h"

PELVORA_FUZZ_TARGET(error_envelope) {
    using namespace pelvora;
    const QByteArray input = fuzz::bytesOf(data, size);
    const qsizetype lineEnd = input.indexOf('\n');
    std::optional<QByteArray> contentType;
    QByteArray body = input;
    if (lineEnd >= 0) {
        contentType = input.left(lineEnd);
        body = input.mid(lineEnd + 1);
    }
    const ErrorEnvelope envelope = readErrorEnvelope(body, contentType);
    if (envelope.data)
        (void)toJsonBytes(*envelope.data);
    return 0;
}
