// A list cursor's bytes (a page's nextCursor as the next request sends it) read as every list's cursor.

#include "fuzz_input.h"
#include "record_readers.h"

PELVORA_FUZZ_TARGET(cursor) {
    pelvora::fuzz::readCursorBytes(pelvora::fuzz::bytesOf(data, size));
    return 0;
}
