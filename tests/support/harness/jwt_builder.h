#pragma once

#include <QByteArray>
#include <QString>

namespace pelvora::test {

// An unsigned-looking token "header.payload.signature" whose payload is the given JSON text.
inline QString makeJwt(const QByteArray& payloadJson) {
    const auto encode = [](const QByteArray& b) {
        return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return QString::fromLatin1(encode(R"({"alg":"HS256","typ":"JWT"})") + '.' + encode(payloadJson) + '.' +
                               encode("signature"));
}

} // namespace pelvora::test
