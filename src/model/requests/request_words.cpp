/*
 * Supplies the fixed lists of request words in a set order and matches server texts against them
 * with U+200C dropped on both sides, so a spelling with that character and one without count as
 * equal.
 */
#include "model/requests/request_words.h"

#include "core/l10n/persian_text.h"

namespace pelvora {

const QStringList& requesttype::all() {
    static const QStringList types{deposit, withdrawal, installment, loan, join};
    return types;
}

const QStringList& requeststatus::all() {
    static const QStringList statuses{pending, approved, rejected};
    return statuses;
}

bool sameServerWord(const QString& serverText, const QString& word) {
    return withoutZwnj(serverText) == withoutZwnj(word);
}

bool containsServerWord(const QStringList& words, const QString& serverText) {
    for (const QString& word : words)
        if (sameServerWord(serverText, word))
            return true;
    return false;
}

} // namespace pelvora
