/*
 * Compresses and expands gzip data in memory through zlib. Both directions feed the input in
 * slices that fit zlib's counters and grow the output by 64 KiB per call, cutting off the unused
 * tail afterwards. Once set up, the zlib state is ended before a GzipError is thrown or the result
 * is returned.
 */
#include "core/base/gzip.h"

#include <zlib.h>

#include <limits>
#include <string>

namespace pelvora {

namespace {
constexpr int kGzipWindowBits = 15 + 16; // 15-bit window, gzip wrapper
constexpr qsizetype kChunk = qsizetype{64} * 1024;

// zlib counts in uInt; feed large inputs in slices.
uInt sliceOf(qsizetype remaining) {
    return static_cast<uInt>(std::min<qsizetype>(remaining, std::numeric_limits<uInt>::max() / 2));
}
} // namespace

QByteArray gzipCompress(const QByteArray& data, int level) {
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw GzipError("gzip: deflateInit2 failed");

    QByteArray out;
    // Reserving zlib's upper bound for the output spares most reallocations in the loop below.
    out.reserve(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(data.size()))) + 32);
    auto* next = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    qsizetype remaining = data.size();
    int rc = Z_OK;
    do {
        zs.next_in = next;
        zs.avail_in = sliceOf(remaining);
        const uInt taken = zs.avail_in;
        // Only the last slice asks zlib to finish. Empty input gets there at once (0 == 0) and
        // still yields a complete stream with header and trailer.
        const int flush = remaining == taken ? Z_FINISH : Z_NO_FLUSH;
        // A full output chunk means deflate may have more to write, so it is called again; for the
        // last slice the loop goes on until the stream's end is reported.
        do {
            const qsizetype used = out.size();
            out.resize(used + kChunk);
            zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
            zs.avail_out = static_cast<uInt>(kChunk);
            rc = deflate(&zs, flush);
            // avail_out is what deflate left unwritten: with used at 0 and 65,000 of 65,536 bytes
            // left, out is cut to 536.
            out.resize(used + kChunk - zs.avail_out);
            if (rc == Z_STREAM_ERROR) {
                deflateEnd(&zs);
                throw GzipError("gzip: deflate failed");
            }
        } while (zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        next += taken;
        remaining -= taken;
    } while (remaining > 0);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw GzipError("gzip: deflate did not finish");
    return out;
}

QByteArray gzipDecompress(const QByteArray& data) {
    z_stream zs{};
    if (inflateInit2(&zs, kGzipWindowBits) != Z_OK)
        throw GzipError("gzip: inflateInit2 failed");

    QByteArray out;
    auto* next = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    qsizetype remaining = data.size();
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        // Refilled only when the slice is used up, since one slice can expand over many output
        // chunks. Empty input stops in the first round and is reported as truncated.
        if (zs.avail_in == 0) {
            if (remaining == 0)
                break; // truncated
            zs.next_in = next;
            zs.avail_in = sliceOf(remaining);
            next += zs.avail_in;
            remaining -= zs.avail_in;
        }
        const qsizetype used = out.size();
        out.resize(used + kChunk);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        zs.avail_out = static_cast<uInt>(kChunk);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(used + kChunk - zs.avail_out);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            const std::string message = zs.msg ? zs.msg : "inflate failed";
            inflateEnd(&zs);
            throw GzipError("gzip: " + message);
        }
    }
    // Worked out before the state is ended. Bytes left in the slice and bytes not yet fed both
    // count, so two gzip streams joined together are refused.
    const bool trailing = zs.avail_in > 0 || remaining > 0;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw GzipError("gzip: truncated stream");
    if (trailing)
        throw GzipError("gzip: data after the end of the stream");
    return out;
}

} // namespace pelvora
