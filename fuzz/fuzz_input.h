#pragma once

// Shared by the fuzz targets: the input as Qt values, and the exceptions a reader documents.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace pelvora::fuzz {

using Target = int (*)(const uint8_t* data, size_t size);
// The replay program's targets by name (replay_main.cpp).
bool registerTarget(const char* name, Target target);

} // namespace pelvora::fuzz

// PELVORA_FUZZ_TARGET(name) { … } defines a target's entry over (data, size): libFuzzer's entry point in a
// fuzzing build, where each target is a program of its own; in the replay program, which holds every target,
// a function registered under the name.
#ifdef PELVORA_FUZZ_REPLAY
#define PELVORA_FUZZ_TARGET(name)                                                                            \
    static int fuzzTarget_##name(const uint8_t* data, size_t size);                                          \
    [[maybe_unused]] static const bool fuzzTargetRegistered_##name =                                         \
        pelvora::fuzz::registerTarget(#name, &fuzzTarget_##name);                                            \
    static int fuzzTarget_##name(const uint8_t* data, size_t size)
#else
#define PELVORA_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#endif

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
