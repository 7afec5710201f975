/*
 * Holds the data behind a member picking list: the list last received, the part of it the search
 * lets through, the chosen members and the flags that decide which area is shown. A new list
 * enters through receive, which rebuilds the received ids, recounts how many of them are chosen
 * and runs the search again. The choice is kept apart from both lists, so searching or receiving
 * does not change it. chosen_, chosenIds_ and receivedChosen_ describe one choice and must change
 * together.
 */
#include "features/members/picker/member_picker_state.h"

#include "core/l10n/persian_text.h"

#include <algorithm>

namespace pelvora {

QString memberFullName(const MemberBrief& member) {
    return personFullName(member.profile);
}

QString memberSelectionText(const QList<MemberBrief>& members) {
    if (members.isEmpty())
        return {};
    QString first = memberFullName(members.first());
    if (members.size() == 1)
        return first;
    return first + QStringLiteral(" و ") + QString::number(members.size() - 1) + QStringLiteral(" عضو دیگر");
}

MemberPickerState::MemberPickerState(QList<MemberBrief> initialChoice, bool single) : single_(single) {
    if (single && initialChoice.size() > 1)
        initialChoice = {initialChoice.first()};
    setChosen(std::move(initialChoice));
}

void MemberPickerState::setChosen(QList<MemberBrief> members) {
    chosen_ = std::move(members);
    chosenIds_.clear();
    for (const MemberBrief& m : chosen_)
        chosenIds_.insert(m.id);
    countReceivedChosen();
}

// Counts the ids present in both sets by walking the smaller one and looking each up in the
// larger. With chosen ids {1, 2, 9} and received ids {1, 2, 3, 4}, three lookups give 2.
void MemberPickerState::countReceivedChosen() {
    const QSet<qint64>& fewer = chosenIds_.size() < receivedIds_.size() ? chosenIds_ : receivedIds_;
    const QSet<qint64>& more = &fewer == &chosenIds_ ? receivedIds_ : chosenIds_;
    receivedChosen_ =
        std::count_if(fewer.begin(), fewer.end(), [&more](qint64 id) { return more.contains(id); });
}

MemberPickerArea MemberPickerState::area() const {
    if (!loaded_)
        return MemberPickerArea::loading;
    if (error_ && shown_.isEmpty())
        return MemberPickerArea::error;
    if (shown_.isEmpty())
        return MemberPickerArea::empty;
    return MemberPickerArea::list;
}

// The search text stays too, so the next receive filters the new list by it. The count goes to 0
// because no received id is left to match.
void MemberPickerState::restart() {
    all_.clear();
    receivedIds_.clear();
    receivedChosen_ = 0;
    shown_.clear();
    loaded_ = false;
    done_ = false;
    error_.reset();
}

void MemberPickerState::receive(QList<MemberBrief> members) {
    all_ = std::move(members);
    receivedIds_.clear();
    receivedIds_.reserve(all_.size());
    for (const MemberBrief& m : all_)
        receivedIds_.insert(m.id);
    countReceivedChosen();
    loaded_ = true;
    error_.reset();
    // Passes the stored text back in to rebuild shown_ from the new all_.
    setSearchText(searchText_);
}

bool MemberPickerState::fail(std::shared_ptr<const ApiException> error) {
    done_ = true;
    if (loaded_)
        return true;
    loaded_ = true;
    error_ = std::move(error);
    return false;
}

void MemberPickerState::setSearchText(const QString& text) {
    searchText_ = text;
    const QString query = matchableText(text);
    if (query.isEmpty()) {
        shown_ = all_;
        return;
    }
    shown_.clear();
    for (const MemberBrief& member : all_)
        if (matchableText(memberFullName(member)).contains(query))
            shown_.append(member);
}

void MemberPickerState::choose(const MemberBrief& member, bool on) {
    if (busy_)
        return;
    if (single_) {
        if (!on)
            return;
        setChosen({member});
        return;
    }
    // A member from the initial choice may be absent from the received list; unticking it must
    // leave the count alone, or allChosen would compare wrong numbers.
    const qsizetype received = receivedIds_.contains(member.id) ? 1 : 0;
    if (on && !isChosen(member)) {
        chosen_.append(member);
        chosenIds_.insert(member.id);
        receivedChosen_ += received;
    } else if (!on && isChosen(member)) {
        chosen_.removeAll(member);
        chosenIds_.remove(member.id);
        receivedChosen_ -= received;
    }
}

bool MemberPickerState::allChosen() const {
    // The received ids chosen, not the choice's size: it may hold members that the stream no longer lists.
    return !all_.isEmpty() && receivedChosen_ == receivedIds_.size();
}

void MemberPickerState::toggleAllMembers() {
    if (!canToggleAll())
        return;
    if (allChosen()) {
        setChosen({});
        return;
    }
    // Every received member: the list and its ids are shared, not copied.
    chosen_ = all_;
    chosenIds_ = receivedIds_;
    receivedChosen_ = receivedIds_.size();
}

} // namespace pelvora
