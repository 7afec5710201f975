#pragma once

#include <QString>
#include <QStringList>

namespace pelvora {

// The server's words for the kinds and states of requests and notifications. Server texts are compared with
// these through sameServerWord, which ignores U+200C on both sides.

namespace requesttype {
inline const QString deposit = QStringLiteral("واریز");
inline const QString withdrawal = QStringLiteral("برداشت");
inline const QString installment = QStringLiteral("قسط");
inline const QString loan = QStringLiteral("وام");
inline const QString join = QStringLiteral("پیوستن");
// The five types, in the order of the type chips.
const QStringList& all();
} // namespace requesttype

namespace requeststatus {
inline const QString pending = QStringLiteral("در انتظار پاسخ");
inline const QString approved = QStringLiteral("تایید شده");
inline const QString rejected = QStringLiteral("رد شده");
// The three statuses, in this order.
const QStringList& all();
} // namespace requeststatus

namespace notificationpriority {
inline const QString high = QStringLiteral("بالا"); // important: the badge "مهم"
inline const QString normal = QStringLiteral("متوسط");
} // namespace notificationpriority

// Whether a server text is the given word, U+200C removed on both sides.
bool sameServerWord(const QString& serverText, const QString& word);
// Whether the list holds the word under sameServerWord.
bool containsServerWord(const QStringList& words, const QString& serverText);

} // namespace pelvora
