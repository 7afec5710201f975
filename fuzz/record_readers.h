#pragma once

#include "core/base/json_kit.h"

#include <QByteArray>

namespace pelvora::fuzz {

// Each reads a reply body (the JSON object holding `data`) as the program reads that record's replies, then
// writes what it read back out. A refusal (ParseError) of one reply shape is swallowed and the next is tried;
// nothing else is caught.
void readFundReply(const Json& body);
void readMyFundsReply(const Json& body);
void readFundAccountReply(const Json& body);
void readBankReply(const Json& body);
void readMemberReply(const Json& body);
void readUserReply(const Json& body);
void readSessionReply(const Json& body);

// All of the above in turn.
void readEveryRecordReply(const Json& body);

using ReplyReader = void (*)(const Json& body);
// Reply bytes as the client hands them on: parseReplyBody, then the reader.
void readReplyBytes(const QByteArray& bytes, ReplyReader read);

} // namespace pelvora::fuzz
