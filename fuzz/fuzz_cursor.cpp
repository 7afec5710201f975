// A list cursor's bytes (a page's nextCursor as the next request sends it) read as every list's cursor.

#include "fuzz_input.h"
#include "record_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pelvora::fuzz::readCursorBytes(pelvora::fuzz::bytesOf(data, size));
    return 0;
}
