// Reply bytes of the member page, the summary and the abstracts, through the JSON parse and their readers.

#include "fuzz_input.h"
#include "record_readers.h"

PELVORA_FUZZ_TARGET(member_page_reply) {
    pelvora::fuzz::readReplyBytes(pelvora::fuzz::bytesOf(data, size), pelvora::fuzz::readMemberPageReply);
    return 0;
}
