#pragma once

#include "core/net/api_exception.h"
#include "model/members/member_brief.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace pelvora {

// The full name of a member: first name, one blank, last name.
QString memberFullName(const MemberBrief& member);

// `memberSelectionText`: the first member's full name, followed for n >= 2 members by " و ", n - 1 and
// " عضو دیگر" ("علی رضایی و 2 عضو دیگر"). The empty text for an empty list.
QString memberSelectionText(const QList<MemberBrief>& members);

// What the picker's list area shows, in this order of precedence.
enum class MemberPickerArea {
    loading, // nothing loaded yet
    error,   // the stream failed before any list arrived
    empty,   // none received, or none matches the search
    list,
};

// The member picker without widgets: the list last received, the members the search shows, the chosen
// members and the stream's flags. The dialog renders it after every change.
//
//   MemberPickerState state(initialChoice, single);
//   state.receive(cachedList);          // area() == list, showsProgressLine()
//   state.setSearchText(" رضا");        // shown() narrowed, chosen() untouched
//   state.receive(freshList);           // the search applied again
//   state.markStreamDone();             // the progress line goes
class MemberPickerState {
public:
    // One member: only the first of the initial choice is kept.
    MemberPickerState(QList<MemberBrief> initialChoice, bool single);

    bool single() const { return single_; }
    const QString& searchText() const { return searchText_; }
    const QList<MemberBrief>& received() const { return all_; }
    const QList<MemberBrief>& shown() const { return shown_; }
    const QList<MemberBrief>& chosen() const { return chosen_; }
    bool loaded() const { return loaded_; }
    bool done() const { return done_; }
    bool busy() const { return busy_; }
    const ApiException* error() const { return error_.get(); }

    MemberPickerArea area() const;
    // Members have arrived and the fresh list is still awaited.
    bool showsProgressLine() const { return loaded_ && !done_; }

    // `loadMembers` from scratch (the retry): nothing received, nothing loaded, no error; the choice stays.
    void restart();
    // A list from the stream (cached or fresh): it replaces the received one and the search is applied again.
    void receive(QList<MemberBrief> members);
    // `markStreamDone`.
    void markStreamDone() { done_ = true; }
    // The stream failed: before any list, the error is kept for the error view and false is returned; with a
    // list shown the list stays and true is returned (the caller reports the error). The stream is done.
    bool fail(std::shared_ptr<const ApiException> error);

    // `applyMemberSearch`: the members whose full name contains the trimmed text, in the received order.
    void setSearchText(const QString& text);

    bool isChosen(const MemberBrief& member) const { return chosenIds_.contains(member.id); }
    // A row's box or radio button. Several members: ticking appends, unticking removes. One member: the
    // member becomes the only chosen one (unticking a radio does nothing). Nothing while busy.
    void choose(const MemberBrief& member, bool on);

    // The "همه" control: offered when at least one member was received, ticked while every received member is
    // chosen. `toggleAllMembers`: with every received member chosen the choice is emptied; else it becomes
    // every received member, whatever the search shows. Nothing while busy or with nothing received.
    bool canToggleAll() const { return !all_.isEmpty() && !busy_; }
    bool allChosen() const;
    void toggleAllMembers();

    bool canConfirm() const { return !chosen_.isEmpty(); }
    void setBusy(bool busy) { busy_ = busy; }

private:
    void setChosen(QList<MemberBrief> members);
    void countReceivedChosen();

    bool single_;
    QString searchText_;
    QList<MemberBrief> all_;
    QList<MemberBrief> shown_;
    QList<MemberBrief> chosen_;
    QSet<qint64> chosenIds_; // the ids of chosen_, for the rows and "همه" of a large fund
    QSet<qint64> receivedIds_;
    qsizetype receivedChosen_ = 0; // the received ids that are chosen: "همه" without a walk over the list
    bool loaded_ = false;
    bool done_ = false;
    bool busy_ = false;
    std::shared_ptr<const ApiException> error_;
};

} // namespace pelvora
