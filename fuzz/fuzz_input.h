#pragma once

// Shared by the fuzz targets: the input as Qt values, and the exceptions a reader documents.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace pelvora::fuzz {

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A text from the input: after an even first byte the rest as UTF-8 (malformed sequences replaced), after an
// odd one the rest as raw UTF-16 code units (lone surrogates included), as a text field can hold.
inline QString textOf(const uint8_t* data, size_t size) {
    if (size == 0)
        return QString();
    const auto* rest = reinterpret_cast<const char*>(data + 1);
    const auto restSize = qsizetype(size - 1);
    if ((data[0] & 1) == 0)
        return QString::fromUtf8(rest, restSize);
    QString text(restSize / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(uint8_t(rest[2 * i]) | (uint8_t(rest[2 * i + 1]) << 8)));
    return text;
}

template <class... Expected> struct Tolerated;
template <> struct Tolerated<> {
    template <class F> static void run(F& f) { f(); }
};
template <class E, class... Rest> struct Tolerated<E, Rest...> {
    template <class F> static void run(F& f) {
        try {
            Tolerated<Rest...>::run(f);
        } catch (const E&) {
            // documented: the reader refused the input
        }
    }
};

// Runs f; the listed exception types are the reader's documented refusals and are swallowed. Anything else
// escapes to libFuzzer (or the replay driver) and counts as a fault.
template <class... Expected, class F> void tolerate(F&& f) {
    Tolerated<Expected...>::run(f);
}

} // namespace pelvora::fuzz
