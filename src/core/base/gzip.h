#pragma once

#include <QByteArray>

#include <stdexcept>

namespace pelvora {

// Raised when bytes are not a complete, valid gzip stream.
class GzipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The gzip file format (header, deflate data, CRC-32 and size trailer).
QByteArray gzipCompress(const QByteArray& data, int level = 6);
// Throws GzipError on a bad header, corrupt data, a wrong checksum or a truncated stream.
QByteArray gzipDecompress(const QByteArray& data);

} // namespace pelvora
