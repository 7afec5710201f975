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
// The fund's sections (section_readers.cpp).
void readLedgerReply(const Json& body);
void readLoanReply(const Json& body);
void readInstallmentReply(const Json& body);
void readLoanTurnReply(const Json& body);
void readRequestReply(const Json& body);
void readNotificationReply(const Json& body);
void readMemberPageReply(const Json& body);
// A list cursor (not a reply body: the object a page's nextCursor holds) read as every list's cursor and
// written back.
void readCursor(const Json& cursor);
void readCursorBytes(const QByteArray& bytes);

// All of the above in turn.
void readEveryRecordReply(const Json& body);

using ReplyReader = void (*)(const Json& body);
// Reply bytes as the client hands them on: parseReplyBody, then the reader.
void readReplyBytes(const QByteArray& bytes, ReplyReader read);

} // namespace pelvora::fuzz
