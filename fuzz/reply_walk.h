#pragma once

// Shared by the reply readers: a refusal swallowed, and the records of a reply's data object.

#include "fuzz_input.h"

#include "api/rest/api_reply.h"
#include "model/common/record_json.h"

#include <utility>

namespace pelvora::fuzz {

// Runs f; a ParseError (the reader refusing this shape) is swallowed.
template <class F> void refusable(F&& f) {
    tolerate<ParseError>(std::forward<F>(f));
}

// The data object's member `key` when it is an object, and each object element of its array `listKey`.
template <class F> void eachRecord(const Json& body, const char* key, const char* listKey, F&& read) {
    refusable([&] { read(requiredObject(replyData(body), key)); });
    refusable([&] {
        for (const Json& item : requiredArray(replyData(body), listKey))
            if (item.is_object())
                refusable([&] { read(item); });
    });
}

} // namespace pelvora::fuzz
