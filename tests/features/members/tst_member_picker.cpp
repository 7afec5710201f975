// The member picker and its select field over the shared fake member repository: the selection text, the
// search (with the typed and stored spellings of a name), "همه", the cached-then-fresh stream with its
// failures, single and several choices, the async confirm, and the field's marks, icons, validation and
// group box.
#include "core/base/di_container.h"
#include "core/net/api_exception.h"
#include "features/members/picker/member_picker_dialog.h"
#include "features/members/picker/member_picker_state.h"
#include "features/members/picker/member_select_field.h"
#include "support/fakes/fake_member_repository.h"
#include "support/harness/kit_window.h"
#include "support/harness/run_task.h"
#include "support/harness/shown_rows.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "ui_kit/elements/ribbon.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/error_retry_view.h"
#include "ui_kit/feedback/loading_views.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/style/theme.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Sets the members level alone and leaves the other levels at their defaults; `all` goes in
// separately, so `levels(true, {})` describes a member who has everything without naming a members
// level.
FundPermissions levels(bool all, AccessLevel members) {
    FundPermissions p;
    p.members = members;
    return makeFundPermissions(all, p);
}

// The defaults give a member with number 0, default permissions and no withdrawal date, so a test
// names only what it checks. Permissions are assigned after `makeMemberBrief`, which is given just
// the id, the name, the number and the date.
MemberBrief brief(qint64 id, const QString& first, const QString& last, qint64 number = 0,
                  FundPermissions permissions = {}, std::optional<JalaliDate> withdrawn = std::nullopt) {
    MemberBrief m = makeMemberBrief(id, PersonName{first, last}, {number, withdrawn});
    m.permissions = permissions;
    return m;
}

// The demo members: stored names use Persian yeh and keheh, one holds a non-joiner.
const MemberBrief ali = brief(1, QStringLiteral("علی"), QStringLiteral("رضایی"), 10);
// `all` is what gives her the "مدیر کل" badge in `rowsShowRoleAndWithdrawal`.
const MemberBrief sara = brief(2, QStringLiteral("سارا"), QStringLiteral("کریمی"), 11, levels(true, {}));
// Several tests lean on this member. "رضا" lies inside the first name, so he matches together with
// ali, whose last name begins with it. The last name holds a non-joiner, and the withdrawal date
// gives him the pale row.
const MemberBrief reza = brief(3, QStringLiteral("محمدرضا"), QStringLiteral("علی‌پور"), 12,
                               levels(false, AccessLevel::readWrite), JalaliDate(1402, 3, 1));
// The last name is in Latin letters so that the search can be checked for upper and lower case.
const MemberBrief mina =
    brief(4, QStringLiteral("مینا"), QStringLiteral("Karimi"), 13, levels(false, AccessLevel::read));

// Gives an empty string when no message is shown, so a caller can compare with the expected text
// directly, but cannot tell an absent message from one without text.
QString messageText(const KitWindow& kit) {
    const std::optional<Message> shown = kit.messages()->current();
    return shown ? shown->text : QString();
}

// The order is kept, so a comparison of two id lists also checks the order of the members.
QList<qint64> idsOf(const QList<MemberBrief>& members) {
    QList<qint64> ids;
    for (const MemberBrief& m : members)
        ids.append(m.id);
    return ids;
}

// The ids drive the outer loop, so the result follows their order and not that of `all`: {3, 1}
// gives reza, then ali. An id outside 1 to 4 is dropped without a failure, and an id given twice
// gives the member twice.
QList<MemberBrief> byIds(const QList<qint64>& ids) {
    const QList<MemberBrief> all{ali, sara, reza, mina};
    QList<MemberBrief> out;
    for (qint64 id : ids)
        for (const MemberBrief& m : all)
            if (m.id == id)
                out.append(m);
    return out;
}

// A picker opened on the kit window's navigator over the fake.
struct PickerFixture {
    // Declared before `members`, so it is destroyed after it; the destructor body, which needs
    // both, runs before either goes.
    KitWindow kit;
    // The test keeps this pointer after handing it to the use cases, so that it can set the cached
    // list, answer the waiting requests and read the recorded calls.
    std::shared_ptr<FakeMemberRepository> members = std::make_shared<FakeMemberRepository>();

    // Opens the dialog and returns its pending answer. `T` has to match what the dialog closes
    // with: `MemberBrief` for a single choice, a list for several, `QString` in `asyncConfirm`,
    // where the action supplies the result. The caller's `members` and `fundId` are overwritten; a
    // title is filled in only if it is empty.
    template <typename T> QCoro::Task<std::optional<T>> open(MemberPickerOptions options) {
        options.members = MemberPickerUseCases::over(members);
        options.fundId = 7;
        if (options.title.isEmpty())
            options.title = QStringLiteral("اعضا");
        // The options are captured by value because they are a parameter of this function and
        // would be gone if the builder ran after it returned.
        auto asking = showAppDialog<T>(kit.navigator, [options] { return memberPickerDialog(options); });
        // Lets the dialog get built before returning, so that `picker()` can find it right away.
        KitWindow::settle();
        return asking;
    }
    // Searches the window afresh on each call and gives null when no picker is open. A test that
    // reads the picker after closing it needs a guarded pointer, as in `closedWhileStreaming`.
    MemberPicker* picker() const { return kit.window->findChild<MemberPicker*>(); }
    // Answers the request that is now waiting, so a picker must have been opened, or retried,
    // first. The settling lets the picker take the list in before the test reads its state.
    void resolveFresh(const QList<MemberBrief>& list) {
        members->waitingSummary()->fresh->resolve(list);
        KitWindow::settle();
    }
    // A template so that the exception keeps its own type on the way to the picker, which treats
    // an `UnauthorizedException` differently from an `ApiException`.
    template <typename E> void rejectFresh(E error) {
        members->waitingSummary()->fresh->reject(std::move(error));
        KitWindow::settle();
    }
    // The order matters: the screens go first and get time to be torn down, and only then are the
    // remaining summaries drained, so that no late answer reaches a picker still on screen. It
    // also covers tests that end early with the dialog open.
    ~PickerFixture() {
        kit.navigator->replaceAll(new QWidget);
        KitWindow::settle();
        members->drainSummaries();
    }
};

} // namespace

// QtTest runs each slot as a test, except that a slot ending in `_data` supplies the rows for the
// slot of the same name without the ending. The two must be renamed together. The class has no
// fields: each test builds its own state, so none depends on the order of the others.
class MemberPickerTest : public QObject {
    Q_OBJECT
private slots:
    void selectionText_data();
    void selectionText();
    void search_data();
    void search();
    void typedSpellingsOfOneName_data();
    void typedSpellingsOfOneName();
    void allControl_data();
    void allControl();
    void allChosenAfterEachStep_data();
    void allChosenAfterEachStep();
    void singleChoice();
    void rowsShowRoleAndWithdrawal();
    void stream_data();
    void stream();
    void retryStartsOver();
    void confirmSeveral();
    void confirmOneAndCancel();
    void asyncConfirm();
    void closedWhileStreaming();
    void fieldMarks_data();
    void fieldMarks();
    void fieldPickAndClear();
    void fieldGroupBox();
    void fieldWithoutMemberUseCases();
};

// The text names the first member given and counts the rest, so the order of the ids matters: {2,
// 1} names sara and counts one other, {3, 1, 2} names reza and counts two.
void MemberPickerTest::selectionText_data() {
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("text");
    QTest::newRow("one member: the full name") << QList<qint64>{1} << QStringLiteral("علی رضایی");
    QTest::newRow("two members") << QList<qint64>{2, 1} << QStringLiteral("سارا کریمی و 1 عضو دیگر");
    QTest::newRow("three members") << QList<qint64>{3, 1, 2}
                                   << QStringLiteral("محمدرضا علی‌پور و 2 عضو دیگر");
    // With no first member to name, the text is empty rather than a count of zero.
    QTest::newRow("none") << QList<qint64>{} << QString();
}

void MemberPickerTest::selectionText() {
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, text);
    QCOMPARE(memberSelectionText(byIds(ids)), text);
}

// `shown` is in the order of the received list, 3, 1, 2, 4, and not in the order of ids or of how
// well a name matches.
void MemberPickerTest::search_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("shown");
    QTest::newRow("empty: everyone, in received order") << QString() << QList<qint64>{3, 1, 2, 4};
    QTest::newRow("blanks only") << QStringLiteral("   ") << QList<qint64>{3, 1, 2, 4};
    // Without the trimming the blanks would have to match too. "رضا" ends the first name of 3 and
    // begins the last name of 1, so a match may start anywhere in a name.
    QTest::newRow("inside a name, blanks trimmed") << QStringLiteral(" رضا ") << QList<qint64>{3, 1};
    // Neither name alone holds this text; it is found only when first and last name are searched
    // as one string with a blank between them.
    QTest::newRow("across first and last name") << QStringLiteral("علی رضا") << QList<qint64>{1};
    // The typed kaf and yeh are other characters than the Persian ones in the stored "کریمی", so a
    // plain comparison of the strings would miss sara.
    QTest::newRow("Arabic yeh and kaf typed") << QStringLiteral("كريمي") << QList<qint64>{2};
    QTest::newRow("stored non-joiner, typed without") << QStringLiteral("علیپور") << QList<qint64>{3};
    QTest::newRow("typed non-joiner, stored without") << QStringLiteral("رضا\u200cیی") << QList<qint64>{1};
    // Only the first letter differs from the stored "Karimi", and that is enough for no match; the
    // row after it shows that the same name is found when the case agrees.
    QTest::newRow("case kept") << QStringLiteral("karimi") << QList<qint64>{};
    QTest::newRow("case matching") << QStringLiteral("Kari") << QList<qint64>{4};
    QTest::newRow("nothing matches") << QStringLiteral("زهرا") << QList<qint64>{};
}

void MemberPickerTest::search() {
    QFETCH(QString, query);
    QFETCH(QList<qint64>, shown);
    // Starts with sara chosen and several choices allowed, so that each query, including those
    // that hide her, can be checked against an existing choice.
    MemberPickerState state({sara}, false);
    state.receive(byIds({3, 1, 2, 4}));
    state.setSearchText(query);
    QCOMPARE(idsOf(state.shown()), shown);
    // A search without matches gives the empty area although members were received; the area
    // follows the shown rows and not the received ones.
    QCOMPARE(state.area(), shown.isEmpty() ? MemberPickerArea::empty : MemberPickerArea::list);
    // The choice is the search's to leave alone; a fresh list gets the search again.
    QCOMPARE(idsOf(state.chosen()), QList<qint64>{2});
    state.receive(byIds({4, 3, 2, 1}));
    QList<qint64> again;
    // Works out the expected rows from the new order: the same members must match, but now as 4,
    // 3, 2, 1. For the empty query {3, 1, 2, 4} becomes {4, 3, 2, 1}, while {3, 1} stays as it is.
    for (qint64 id : QList<qint64>{4, 3, 2, 1})
        if (shown.contains(id))
            again.append(id);
    QCOMPARE(idsOf(state.shown()), again);
}

// One name stored three ways (a blank, a non-joiner, joined) and typed into the search field, key by key, in
// each of them and with the Arabic kaf and yeh: every spelling finds all three, and no other member.
void MemberPickerTest::typedSpellingsOfOneName_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("with a blank") << QStringLiteral("نیک نام");
    QTest::newRow("with the non-joiner") << QStringLiteral("نیک\u200cنام");
    QTest::newRow("joined") << QStringLiteral("نیکنام");
    QTest::newRow("Arabic kaf and yeh, a blank") << QStringLiteral("نيك نام");
    // The blank between first and last name and the one within the last name are both in the
    // query, so it has to match across the two names in all three stored spellings.
    QTest::newRow("first and last name") << QStringLiteral("رضا نیک نام");
}

void MemberPickerTest::typedSpellingsOfOneName() {
    QFETCH(QString, typed);
    // These three differ only in id, number and the spelling of the last name, so a spelling that
    // misses one of them shows up as a missing id.
    const MemberBrief spaced = brief(5, QStringLiteral("رضا"), QStringLiteral("نیک نام"), 14);
    const MemberBrief joined = brief(6, QStringLiteral("رضا"), QStringLiteral("نیک\u200cنام"), 15);
    const MemberBrief plain = brief(7, QStringLiteral("رضا"), QStringLiteral("نیکنام"), 16);
    PickerFixture f;
    auto asking = f.open<QList<MemberBrief>>(MemberPickerOptions{});
    // ali and sara are placed among the three spellings, so the expected 5, 6, 7 also proves that
    // members who do not match are left out from between them.
    f.resolveFresh({ali, spaced, sara, joined, plain});
    MemberPicker* picker = f.picker();
    clickWidget(picker->searchField());
    // Typed keys go to the widget with the focus, so typing waits until the search field has it.
    QVERIFY(spinUntil([&] { return picker->searchField()->hasFocus(); }, 2000));
    typeText(typed);
    // Spellings are made equal only for the comparison; the field still holds exactly what was
    // typed.
    QCOMPARE(picker->searchField()->text(), typed);
    QCOMPARE(idsOf(picker->state().shown()), (QList<qint64>{5, 6, 7}));
    // Checks the rows in the view as well, since the state could be right while the list still
    // showed all five.
    QCOMPARE(shownRowTexts(picker).size(), 3);
    // Escape closes the dialog without a result, which the caller receives as `nullopt`.
    pressKey(Qt::Key_Escape);
    QCOMPARE(runTask(std::move(asking)), std::nullopt);
}

// `offered` is whether the box is enabled, `tickedBefore` its mark before the click, and
// `chosenAfter` the choice after it, in order.
void MemberPickerTest::allControl_data() {
    QTest::addColumn<QList<qint64>>("received");
    QTest::addColumn<QList<qint64>>("chosen");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("tickedBefore");
    QTest::addColumn<QList<qint64>>("chosenAfter");
    // The click on the disabled box must change nothing: member 1 stays chosen although no list
    // contains it.
    QTest::newRow("nothing received: not offered")
        << QList<qint64>{} << QList<qint64>{1} << QString() << false << false << QList<qint64>{1};
    QTest::newRow("none chosen: every member")
        << QList<qint64>{1, 2, 3} << QList<qint64>{} << QString() << true << false << QList<qint64>{1, 2, 3};
    // The earlier choice of 2 does not stay in front; the result follows the received order.
    QTest::newRow("some chosen: every member")
        << QList<qint64>{1, 2, 3} << QList<qint64>{2} << QString() << true << false << QList<qint64>{1, 2, 3};
    // The choice 3, 1, 2 counts as all of 1, 2, 3, so the order in which members were chosen plays
    // no part in the mark.
    QTest::newRow("all chosen: none")
        << QList<qint64>{1, 2, 3} << QList<qint64>{3, 1, 2} << QString() << true << true << QList<qint64>{};
    // The search leaves one row, yet the box chooses all three, because it works on the received
    // list and not on the shown one.
    QTest::newRow("a search narrowing the list: still every received member")
        << QList<qint64>{1, 2, 3} << QList<qint64>{} << QStringLiteral("سارا") << true << false
        << QList<qint64>{1, 2, 3};
    // As many chosen as received, one of them no longer listed: not all, and "همه" chooses the listed ones.
    QTest::newRow("a chosen member not received does not count")
        << QList<qint64>{1, 2, 3} << QList<qint64>{1, 2, 4} << QString() << true << false
        << QList<qint64>{1, 2, 3};
}

void MemberPickerTest::allControl() {
    QFETCH(QList<qint64>, received);
    QFETCH(QList<qint64>, chosen);
    QFETCH(QString, search);
    QFETCH(bool, offered);
    QFETCH(bool, tickedBefore);
    QFETCH(QList<qint64>, chosenAfter);
    // Through the dialog: the box, its enabled state and the all-chosen callback on confirmation.
    PickerFixture f;
    // An optional, so that a callback that was not called can be told from one called with false.
    std::optional<bool> allChosen;
    MemberPickerOptions options;
    options.initialChoice = byIds(chosen);
    options.offerAll = true;
    options.onAllChosen = [&allChosen](bool all) { allChosen = all; };
    auto asking = f.open<QList<MemberBrief>>(options);
    f.resolveFresh(byIds(received));
    MemberPicker* picker = f.picker();
    picker->setSearchText(search);
    // The box exists because of `offerAll`, even when nothing was received; in that case it is
    // merely disabled.
    QVERIFY(picker->allBox());
    QCOMPARE(picker->allBox()->isEnabled(), offered);
    QCOMPARE(picker->allBox()->isChecked(), tickedBefore);
    QTest::mouseClick(picker->allBox(), Qt::LeftButton);
    QCOMPARE(idsOf(picker->state().chosen()), chosenAfter);
    // The box ends ticked only if it could be clicked and was unticked before: true and false give
    // true, true and true give false, and the disabled box stays unticked.
    QCOMPARE(picker->allBox()->isChecked(), offered && !tickedBefore);
    // An empty choice cannot be confirmed, so the row that unticks everyone ends here and leaves
    // the open dialog to the fixture's destructor.
    QCOMPARE(picker->confirmButton()->isEnabled(), !chosenAfter.isEmpty());
    if (chosenAfter.isEmpty())
        return;
    picker->confirmButton()->click();
    const std::optional<QList<MemberBrief>> result = runTask(std::move(asking));
    QVERIFY(result);
    QCOMPARE(idsOf(*result), chosenAfter);
    // Comparing the lists is enough, since choosing everyone puts them in received order. In the
    // row with nothing received, {1} differs from {}, so the callback must report false.
    QCOMPARE(allChosen, std::optional<bool>(chosenAfter == received));
}

void MemberPickerTest::allChosenAfterEachStep_data() {
    // Steps: "receive ids", "tick id", "untick id", "all" (toggleAllMembers); after each, whether every
    // received member is chosen.
    QTest::addColumn<QStringList>("steps");
    // One value for each step, read by the same index, so both lists must have the same length.
    QTest::addColumn<QList<bool>>("allChosen");
    QTest::newRow("ticked one by one, then one unticked")
        << QStringList{"receive 1 2 3", "tick 1", "tick 2", "tick 3", "untick 2"}
        << QList<bool>{false, false, false, true, false};
    // After "all" the choice is 1, 2, 3. When 3 leaves the list, both remaining members are still
    // chosen, so the answer stays true and the next "all" unticks. Member 9 is not in the list, so
    // ticking it does not make the answer true.
    QTest::newRow("all, then a member leaves the list, then all again empties")
        << QStringList{"receive 1 2 3", "all", "receive 1 2", "all", "tick 9"}
        << QList<bool>{false, true, true, false, false};
    // With nothing received the answer is false however many are chosen. The list 1, 2 then turns
    // it true at once, the arrival of 3 turns it false, and ticking 3 turns it true again.
    QTest::newRow("a choice made before the list arrives")
        << QStringList{"tick 2", "tick 1", "receive 1 2", "receive 1 2 3", "tick 3", "all"}
        << QList<bool>{false, false, true, false, true, false};
    QTest::newRow("all, then unticked and ticked again")
        << QStringList{"receive 4 1", "all", "untick 4", "tick 4", "untick 1"}
        << QList<bool>{false, true, false, true, false};
}

void MemberPickerTest::allChosenAfterEachStep() {
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, allChosen);
    // Each step builds a new brief with equal contents, so unticking has to recognise a member
    // without being given the same object as before.
    const auto member = [](qint64 id) { return brief(id, QStringLiteral("عضو"), QString::number(id)); };
    MemberPickerState state({}, false);
    for (int i = 0; i < steps.size(); ++i) {
        // Once the verb is taken off, `words` holds just the ids; "receive 1 2 3" leaves 1, 2 and
        // 3, and "all" leaves none.
        QStringList words = steps[i].split(u' ');
        const QString verb = words.takeFirst();
        if (verb == u"receive") {
            QList<MemberBrief> list;
            for (const QString& id : words)
                list.append(member(id.toLongLong()));
            state.receive(list);
        } else if (verb == u"all") {
            state.toggleAllMembers();
        } else {
            // Any verb other than "receive" and "all" ends up here and needs an id. Only "tick"
            // chooses, so a mistyped verb would untick.
            state.choose(member(words.first().toLongLong()), verb == u"tick");
        }
        // The step's text is the failure message, since the index alone would not say which step
        // of the row went wrong.
        QVERIFY2(state.allChosen() == allChosen[i], qPrintable(steps[i]));
    }
}

void MemberPickerTest::singleChoice() {
    // An initial choice of three keeps the first; a second row replaces the choice.
    MemberPickerState state(byIds({2, 1, 3}), true);
    // The first is meant in the order given and not by id, which is why the list starts with 2.
    QCOMPARE(idsOf(state.chosen()), QList<qint64>{2});
    state.receive(byIds({1, 2, 3}));
    state.choose(ali, true);
    QCOMPARE(idsOf(state.chosen()), QList<qint64>{1});
    state.choose(ali, false); // a radio cannot be unticked
    QCOMPARE(idsOf(state.chosen()), QList<qint64>{1});

    // In the dialog "تاییـد" stays disabled until a row is chosen.
    PickerFixture f;
    MemberPickerOptions options;
    options.single = true;
    auto asking = f.open<MemberBrief>(options);
    // Nothing is chosen by the arrival of the list: the confirm button is still disabled after it.
    f.resolveFresh(byIds({1, 2, 3}));
    MemberPicker* picker = f.picker();
    // The object name tells the radio list from the checkbox list, which
    // `rowsShowRoleAndWithdrawal` expects when several can be chosen.
    QCOMPARE(picker->listView()->objectName(), QStringLiteral("memberRadioList"));
    QVERIFY(!picker->allBox());
    QVERIFY(!picker->confirmButton()->isEnabled());
    // A click on the second row.
    const QRect second = picker->listView()->visualRect(picker->listView()->model()->index(1, 0));
    // `visualRect` is in the coordinates of the viewport, so the click has to be sent there and
    // not to the list view itself.
    QTest::mouseClick(picker->listView()->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(idsOf(picker->state().chosen()), QList<qint64>{2});
    // The argument is a row counted from 0, not an id: row 2 is the third member, reza, who takes
    // the place of sara.
    picker->tapRow(2);
    QCOMPARE(idsOf(picker->state().chosen()), QList<qint64>{3});
    QVERIFY(picker->confirmButton()->isEnabled());
}

void MemberPickerTest::rowsShowRoleAndWithdrawal() {
    PickerFixture f;
    MemberPickerOptions options;
    options.initialChoice = {sara};
    auto asking = f.open<QList<MemberBrief>>(options);
    f.resolveFresh(byIds({1, 2, 3, 4}));
    MemberPicker* picker = f.picker();
    QCOMPARE(picker->listView()->objectName(), QStringLiteral("memberCheckboxList"));
    // Goes through the model's base class to read what each row is given to draw, so no pixels
    // need to be compared.
    auto* model = qobject_cast<PagedListModelBase*>(picker->listView()->model());
    QVERIFY(model);
    // An empty `badge` means that the row has no pill at all; `badgeColor` is then not looked at.
    struct Expected {
        QString key;
        RowMark mark;
        QString badge;
        QRgb badgeColor;
        bool pale;
    };
    // The badge follows the permissions: none for ali, "مدیر کل" for `all`, "مدیر" for read and
    // write, "ناظر" for read. Only sara is ticked, being the initial choice, and only reza is
    // pale, being withdrawn.
    const QList<Expected> expected{
        {QStringLiteral("M1"), RowMark::box, QString(), 0, false},
        {QStringLiteral("M2"), RowMark::boxChecked, QStringLiteral("مدیر کل"), 0xFFD17172, false},
        {QStringLiteral("M3"), RowMark::box, QStringLiteral("مدیر"), 0xFF678CC3, true},
        {QStringLiteral("M4"), RowMark::box, QStringLiteral("ناظر"), 0xFF709A73, false},
    };
    for (int i = 0; i < expected.size(); ++i) {
        const ListRowContent row = model->rowContent(i);
        QCOMPARE(row.key, expected[i].key);
        QCOMPARE(row.mark, expected[i].mark);
        QCOMPARE(row.cells.size(), 2);
        QCOMPARE(row.cells[0].maxLines, 2);
        // The demo members carry the numbers 10 to 13 in the order of their ids, so row 2 must
        // show 12.
        QCOMPARE(row.cells[1].text, QStringLiteral("شماره عضویت: %1").arg(10 + i));
        // Has to come before the pill is read: if a pill is missing, the failed comparison leaves
        // the test here instead of indexing an empty list.
        QCOMPARE(row.cells[0].pills.isEmpty(), expected[i].badge.isEmpty());
        if (!expected[i].badge.isEmpty()) {
            QCOMPARE(row.cells[0].pills[0].text, expected[i].badge);
            QCOMPARE(row.cells[0].pills[0].background, expected[i].badgeColor);
            QCOMPARE(row.cells[0].pills[0].textColor, QRgb(0xFFFFFFFF));
            QCOMPARE(row.cells[0].pills[0].pixelSize, 12);
        }
        // A row of a member who has not withdrawn has no tint at all, which is not the same as a
        // white one.
        QCOMPARE(row.tint, expected[i].pale ? std::optional<QRgb>(0xFFFFFCDC) : std::nullopt);
    }
}

void MemberPickerTest::stream_data() {
    QTest::addColumn<bool>("cached");
    QTest::addColumn<int>("fresh"); // 0 a list, 1 a server error, 2 a 401
    QTest::addColumn<int>("finalArea");
    QTest::addColumn<QList<qint64>>("finalShown");
    QTest::addColumn<QString>("message");     // in a red bar
    QTest::addColumn<QString>("errorButton"); // of the error view
    // "رضا" is typed before the fresh list: of reza, mina and sara it keeps reza; of the cached ali, reza and
    // sara it keeps ali and reza.
    QTest::newRow("cached then fresh")
        << true << 0 << int(MemberPickerArea::list) << QList<qint64>{3} << QString() << QString();
    QTest::newRow("fresh only") << false << 0 << int(MemberPickerArea::list) << QList<qint64>{3} << QString()
                                << QString();
    // A failure does not throw away rows that can already be used: ali and reza stay, still
    // narrowed by the search.
    QTest::newRow("cached then error: the cached list stays, the error in a bar")
        << true << 1 << int(MemberPickerArea::list) << QList<qint64>{1, 3} << QStringLiteral("خطای سرور")
        << QString();
    // With no cached list there is nothing to keep, so the error takes the whole area with a retry
    // button, and no bar is shown as well.
    QTest::newRow("error only: the error view")
        << false << 1 << int(MemberPickerArea::error) << QList<qint64>{} << QString()
        << QStringLiteral("تلاش دوباره");
    QTest::newRow("401: sign in again") << false << 2 << int(MemberPickerArea::error) << QList<qint64>{}
                                        << QString() << QStringLiteral("ورود دوباره");
}

void MemberPickerTest::stream() {
    QFETCH(bool, cached);
    QFETCH(int, fresh);
    QFETCH(int, finalArea);
    QFETCH(QList<qint64>, finalShown);
    QFETCH(QString, message);
    QFETCH(QString, errorButton);
    PickerFixture f;
    // Has to be set before the dialog opens, because opening it is what asks for the summary.
    if (cached)
        f.members->cachedSummary = byIds({1, 3, 2});
    MemberPickerOptions options;
    // Checked only for reaching the repository unchanged. The fake does not apply it, which is why
    // the withdrawn reza can still be expected in the lists.
    options.filter.withdrawn = false;
    auto asking = f.open<QList<MemberBrief>>(options);
    QCOMPARE(f.members->summaryCalls.size(), 1);
    QCOMPARE(f.members->summaryCalls[0]->fundId.value(), qint64(7));
    QCOMPARE(f.members->summaryCalls[0]->filter.withdrawn, std::optional<bool>(false));
    MemberPicker* picker = f.picker();
    // The cached list at once with the progress line over it; else the loading indicator.
    QCOMPARE(picker->state().area(), cached ? MemberPickerArea::list : MemberPickerArea::loading);
    // The line means that rows are shown while newer ones are awaited; without a cached list the
    // loading area says so instead.
    QCOMPARE(picker->progressLine()->isRunning(), cached);
    QCOMPARE(picker->areaView() == picker->listView(), cached);
    // A search typed while the fresh list is awaited is applied to it.
    picker->setSearchText(QStringLiteral("رضا"));
    // Without a cached list the search has nothing to work on yet, but its text must be kept for
    // the fresh list.
    QCOMPARE(idsOf(picker->state().shown()), (cached ? QList<qint64>{1, 3} : QList<qint64>{}));
    const QList<MemberBrief> freshList{reza, mina, sara};
    if (fresh == 0) {
        f.resolveFresh(freshList);
    } else if (fresh == 1) {
        f.rejectFresh(ApiException(500, QStringLiteral("خطای سرور")));
    } else {
        f.rejectFresh(UnauthorizedException());
    }
    // Waits for the end of the stream and not just for the answer, since the final area and the
    // progress line are checked next.
    QVERIFY(spinUntil([&] { return !picker || picker->state().done(); }));
    if (fresh == 2) {
        // The error view offers sign-in, which replaces every screen.
        QVERIFY(picker->errorView());
        QCOMPARE(picker->errorView()->button()->text(), errorButton);
        picker->errorView()->button()->click();
        KitWindow::settle();
        QCOMPARE(f.kit.topContent()->objectName(), QStringLiteral("signInPage"));
        // This case returns before the common checks because the sign-in page has replaced the
        // dialog and the picker with it. The caller is still answered, with no result.
        QCOMPARE(runTask(std::move(asking)), std::nullopt);
        return;
    }
    QCOMPARE(int(picker->state().area()), finalArea);
    QVERIFY(!picker->progressLine()->isRunning());
    QCOMPARE(idsOf(picker->state().shown()), finalShown);
    QCOMPARE(picker->areaView() == picker->listView(), finalArea == int(MemberPickerArea::list));
    if (!errorButton.isEmpty()) {
        QVERIFY(picker->errorView());
        // The error view has to lie inside the area that is shown, not merely exist somewhere in
        // the picker.
        QCOMPARE(picker->areaView()->isAncestorOf(picker->errorView()), true);
        QCOMPARE(picker->errorView()->button()->text(), errorButton);
    }
    // A bar may appear only after the stream has ended, so an expected text is waited for. With no
    // expected text the condition holds at once, and the check after it makes sure that no bar
    // came.
    QVERIFY(spinUntil([&] { return message.isEmpty() || messageText(f.kit) == message; }));
    if (message.isEmpty())
        QVERIFY(messageText(f.kit).isEmpty());
}

void MemberPickerTest::retryStartsOver() {
    PickerFixture f;
    MemberPickerOptions options;
    options.initialChoice = {ali};
    auto asking = f.open<QList<MemberBrief>>(options);
    MemberPicker* picker = f.picker();
    // No cached list was set, so this failure leads to the error area and not to a bar.
    f.rejectFresh(ConnectionException(QStringLiteral("اتصال برقرار نشد.")));
    QCOMPARE(picker->state().area(), MemberPickerArea::error);
    // The outer view is the one with the retry button, the inner one holds the message; the text
    // is the exception's own.
    QCOMPARE(picker->errorView()->errorView()->messageLabel()->text(), QStringLiteral("اتصال برقرار نشد."));
    picker->errorView()->button()->click();
    KitWindow::settle();
    // A retry is a new request to the repository. The first one has already failed and cannot
    // deliver a list any more.
    QCOMPARE(f.members->summaryCalls.size(), 2);
    QCOMPARE(picker->state().area(), MemberPickerArea::loading);
    QVERIFY(!picker->errorView());
    QCOMPARE(idsOf(picker->state().chosen()), QList<qint64>{1}); // the choice stays
    // Answers the second request, the one now waiting, and brings the picker to the list as if the
    // first had not failed.
    f.resolveFresh({ali, sara});
    QCOMPARE(picker->state().area(), MemberPickerArea::list);
    QVERIFY(picker->state().done());
}

void MemberPickerTest::confirmSeveral() {
    // Members chosen but hidden by the search stay chosen and are returned, in the order they were chosen.
    PickerFixture f;
    std::optional<bool> allChosen;
    MemberPickerOptions options;
    options.initialChoice = {sara};
    options.onAllChosen = [&allChosen](bool all) { allChosen = all; };
    auto asking = f.open<QList<MemberBrief>>(options);
    f.resolveFresh({ali, sara, reza});
    MemberPicker* picker = f.picker();
    QVERIFY(!picker->allBox()); // not offered
    picker->setSearchText(QStringLiteral("رضا"));
    // Rows are counted among the shown members: with sara hidden, row 0 is ali and row 1 is reza.
    QCOMPARE(idsOf(picker->state().shown()), (QList<qint64>{1, 3}));
    picker->tapRow(1); // reza
    picker->tapRow(0); // ali
    picker->tapRow(0); // ali again: unticked
    picker->tapRow(0); // and ticked again, last
    picker->confirmButton()->click();
    const std::optional<QList<MemberBrief>> result = runTask(std::move(asking));
    QVERIFY(result);
    // The choice goes from 2 to 2, 3, then 2, 3, 1, back to 2, 3 and again to 2, 3, 1. Unticking
    // ali and ticking him again puts him at the end, and sara stays in front although hidden.
    QCOMPARE(idsOf(*result), (QList<qint64>{2, 3, 1}));
    // The callback is called even though no "همه" box was offered, and it compares with all three
    // received members, not with the two that the search shows.
    QCOMPARE(allChosen, std::optional<bool>(true));
}

void MemberPickerTest::confirmOneAndCancel() {
    {
        // Each half has its own block, so the first window and its fake are torn down before the
        // second are made.
        PickerFixture f;
        MemberPickerOptions options;
        options.single = true;
        auto asking = f.open<MemberBrief>(options);
        f.resolveFresh({ali, sara});
        f.picker()->tapRow(1);
        f.picker()->confirmButton()->click();
        const std::optional<MemberBrief> result = runTask(std::move(asking));
        QVERIFY(result);
        // The single choice comes back as one `MemberBrief`, not as a list of one.
        QCOMPARE(result->id, sara.id);
    }
    {
        PickerFixture f;
        MemberPickerOptions options;
        options.initialChoice = {ali};
        auto asking = f.open<QList<MemberBrief>>(options);
        f.resolveFresh({ali, sara});
        f.picker()->cancelButton()->click();
        // Cancelling gives no result, which differs from returning the initial choice of ali
        // unchanged.
        QCOMPARE(runTask(std::move(asking)), std::nullopt);
    }
}

void MemberPickerTest::asyncConfirm() {
    PickerFixture f;
    // Held through a pointer that the action captures by reference, so the test can put a new
    // reply in place before the second run.
    std::shared_ptr<Pending<bool>> reply = std::make_shared<Pending<bool>>();
    QList<QList<qint64>> calls;
    MemberPickerOptions options;
    options.initialChoice = {sara};
    // The action is a coroutine that uses `reply` and `calls` from this test by reference, so both
    // must outlive its use of them. It closes the dialog itself; with an action set, confirming
    // does not return the chosen members.
    options.confirmAction = [&reply, &calls](QWidget* context,
                                             QList<MemberBrief> chosen) -> QCoro::Task<void> {
        calls.append(idsOf(chosen));
        // The dialog can be destroyed while the coroutine is suspended, so the widget is held by a
        // pointer that turns null with it and is checked after the wait.
        QPointer<QWidget> guard(context);
        // The coroutine keeps its own share of the reply it waits for, since `reply` is replaced
        // for the second run.
        const std::shared_ptr<Pending<bool>> pending = reply;
        auto waiting = pending->wait();
        const bool ok = co_await std::move(waiting);
        // A rejected reply throws out of the wait and never gets here, which leaves the dialog
        // open. The value in the `any` must be a `QString`, as that is the type the test asked
        // `open` for.
        if (guard && ok)
            closeCurrentRouteWith(guard, std::any(QStringLiteral("linked")));
    };
    auto asking = f.open<QString>(options);
    f.resolveFresh({ali, sara, reza});
    MemberPicker* picker = f.picker();
    auto* confirm = qobject_cast<AsyncTextButton*>(picker->confirmButton());
    QVERIFY(confirm);
    confirm->click();
    KitWindow::settle();
    QCOMPARE(calls, (QList<QList<qint64>>{{2}}));
    // Busy: rows frozen, the badges drawn at 45 %.
    QVERIFY(picker->state().busy());
    picker->tapRow(0);
    // The tap on ali is ignored while the action runs, so the members handed to it and those on
    // screen stay the same.
    QCOMPARE(idsOf(picker->state().chosen()), QList<qint64>{2});
    auto* model = qobject_cast<PagedListModelBase*>(picker->listView()->model());
    // Row 1 is sara, the one with a badge. 45 % of 255 is 114.75, which rounds to 115.
    QCOMPARE(qAlpha(model->rowContent(1).cells[0].pills[0].background), 115);
    // A failure is shown by the button and the picker stays open and usable.
    reply->reject(ApiException(400, QStringLiteral("کاربر پیدا نشد")));
    QVERIFY(spinUntil([&] { return !picker->state().busy(); }));
    QVERIFY(spinUntil([&] { return messageText(f.kit) == QStringLiteral("کاربر پیدا نشد"); }));
    // The same pill is opaque again, so the fading belongs to the busy state and leaves the badge
    // colour itself alone.
    QCOMPARE(qAlpha(model->rowContent(1).cells[0].pills[0].background), 255);
    picker->tapRow(0);
    QCOMPARE(idsOf(picker->state().chosen()), (QList<qint64>{2, 1}));
    // The second run succeeds: the action closes the dialog with its own result.
    reply = std::make_shared<Pending<bool>>();
    confirm->click();
    KitWindow::settle();
    // The second run receives the choice as it is at that click, with ali added, and not the one
    // from the first attempt.
    QCOMPARE(calls, (QList<QList<qint64>>{{2}, {2, 1}}));
    reply->resolve(true);
    QCOMPARE(runTask(std::move(asking)), std::optional<QString>(QStringLiteral("linked")));
}

void MemberPickerTest::closedWhileStreaming() {
    // The dialog closes before the fresh list: the stream is still read to its end, nothing else happens.
    PickerFixture f;
    // The cached list brings the stream past its first value, so that the dialog is closed between
    // the cached and the fresh one.
    f.members->cachedSummary = QList<MemberBrief>{ali};
    MemberPickerOptions options;
    auto asking = f.open<QList<MemberBrief>>(options);
    // Guarded, because the test has to see that closing destroys the picker.
    QPointer<MemberPicker> picker = f.picker();
    f.picker()->cancelButton()->click();
    QCOMPARE(runTask(std::move(asking)), std::nullopt);
    KitWindow::settle();
    QVERIFY(!picker);
    const auto call = f.members->summaryCalls.last();
    // Closing the dialog alone does not end the stream; it still waits for the fresh list.
    QVERIFY(!call->ended);
    call->fresh->resolve({ali, sara});
    KitWindow::settle();
    QVERIFY(call->ended);
    // The stream has to end by itself, having delivered its last value, and not because its reader
    // went away.
    QVERIFY(!call->listenerCancelled);
    QVERIFY(messageText(f.kit).isEmpty());
}

// The first five columns are the field's settings, the other five what it must show. An empty
// `error` means that validation passes.
void MemberPickerTest::fieldMarks_data() {
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("optional");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("add");
    QTest::addColumn<QString>("error");
    const QString name = QStringLiteral("عضو");
    const QString starred = QStringLiteral("عضو *");
    const QString refused = QStringLiteral("عضو را انتخاب کنید.");
    // This string hides the member of the same name within this function.
    const QString ali = QStringLiteral("علی رضایی");
    // The star needs a field that is required, enabled and not read-only; the rows failing any of
    // the three expect the bare label.
    QTest::newRow("required, one, empty")
        << true << false << false << true << false << starred << QString() << false << false << refused;
    QTest::newRow("required, several, empty: the add icon")
        << false << false << false << true << false << starred << QString() << false << true << refused;
    // A required choice can be replaced but not emptied, so there is no clear button although a
    // member is chosen.
    QTest::newRow("required, one, chosen")
        << true << false << false << true << true << starred << ali << false << false << QString();
    QTest::newRow("optional, empty: nothing at the end")
        << true << true << false << true << false << name << QString() << false << false << QString();
    QTest::newRow("optional, chosen: the clear button")
        << false << true << false << true << true << name << ali << true << false << QString();
    // Nothing is chosen and the field is not optional, yet validation passes, since a read-only
    // field gives the user no way to choose.
    QTest::newRow("read-only, empty: a dash, no mark, no icons")
        << false << false << true << true << false << name << QStringLiteral("—") << false << false
        << QString();
    QTest::newRow("read-only, chosen")
        << true << true << true << true << true << name << ali << false << false << QString();
    QTest::newRow("disabled, required: no mark, no icons")
        << false << false << false << false << true << name << ali << false << false << QString();
}

void MemberPickerTest::fieldMarks() {
    QFETCH(bool, single);
    QFETCH(bool, optional);
    QFETCH(bool, readOnly);
    QFETCH(bool, enabled);
    QFETCH(bool, chosen);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(bool, clear);
    QFETCH(bool, add);
    QFETCH(QString, error);
    KitWindow kit;
    MemberSelectFieldOptions options;
    options.label = QStringLiteral("عضو");
    options.single = single;
    options.optional = optional;
    options.readOnly = readOnly;
    options.enabled = enabled;
    auto members = std::make_shared<FakeMemberRepository>();
    options.members = MemberPickerUseCases::over(members);
    options.selection =
        std::make_shared<QList<MemberBrief>>(chosen ? QList<MemberBrief>{::ali} : QList<MemberBrief>{});
    auto* field = new MemberSelectField(options);
    kit.navigator->pushRoute(field);
    KitWindow::settle();
    QCOMPARE(field->objectName(), QStringLiteral("member"));
    QCOMPARE(field->labelText(), label);
    QCOMPARE(field->text(), text);
    QCOMPARE(field->hasClearButton(), clear);
    QCOMPARE(field->hasAddIcon(), add);
    // `validate` returns whether the field passed and has to run before the error text is read,
    // which comes from that run.
    QCOMPARE(field->formField()->validate(), error.isEmpty());
    QCOMPARE(field->formField()->errorText().value_or(QString()), error);
    // A tap opens the picker only where the choice can change.
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    KitWindow::settle();
    // The picker is searched for in the window, since the tap pushes it as a route of its own and
    // not as a child of the field.
    QCOMPARE(kit.window->findChild<MemberPicker*>() != nullptr, enabled && !readOnly);
    // The same order of tear-down as in the fixture's destructor: the screens first, then the
    // requests that an opened picker left waiting.
    kit.navigator->replaceAll(new QWidget);
    KitWindow::settle();
    members->drainSummaries();
}

void MemberPickerTest::fieldPickAndClear() {
    KitWindow kit;
    auto members = std::make_shared<FakeMemberRepository>();
    // The test and the field share this one list, so the field's changes can be read here without
    // asking the field.
    auto selection = std::make_shared<QList<MemberBrief>>(QList<MemberBrief>{ali});
    int changes = 0;
    // Records each request about the group box: true or false is the value asked for, `nullopt`
    // asks for the box to go.
    QList<std::optional<bool>> groups;
    MemberSelectFieldOptions options;
    options.label = QStringLiteral("گیرندگان");
    options.fundId = 7;
    options.filter.hasUser = true;
    options.single = false;
    options.optional = true;
    options.offerAll = true;
    options.selection = selection;
    options.members = MemberPickerUseCases::over(members);
    options.onChanged = [&changes] { ++changes; };
    options.onGroupChanged = [&groups](std::optional<bool> value) { groups.append(value); };
    auto* field = new MemberSelectField(options);
    kit.navigator->pushRoute(field);
    KitWindow::settle();
    QCOMPARE(field->text(), QStringLiteral("علی رضایی"));
    // `groupValue` was not set, so there is no box, although a group callback is given.
    QVERIFY(!field->groupArea()->isVisible());

    // The tap opens the picker titled with the label, on the field's fund, filter and choice.
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    KitWindow::settle();
    auto* picker = kit.window->findChild<MemberPicker*>();
    QVERIFY(picker);
    auto* dialog = kit.window->findChild<MemberPickerDialog*>();
    QVERIFY(dialog->titleBar()->isAncestorOf(picker) == false);
    QCOMPARE(members->summaryCalls.last()->fundId.value(), qint64(7));
    // The field passes the caller's filter on to the picker, and the picker to the repository.
    QCOMPARE(members->summaryCalls.last()->filter.hasUser, std::optional<bool>(true));
    QCOMPARE(idsOf(picker->state().chosen()), QList<qint64>{1});
    QVERIFY(picker->allBox());
    members->waitingSummary()->fresh->resolve({ali, sara, reza});
    KitWindow::settle();
    picker->tapRow(2);
    picker->tapRow(1);
    picker->confirmButton()->click();
    KitWindow::settle();
    // The caller's list changed in place; then the group box is asked for, unticked.
    QCOMPARE(idsOf(*selection), (QList<qint64>{1, 3, 2}));
    QCOMPARE(field->text(), QStringLiteral("علی رضایی و 2 عضو دیگر"));
    // Three members are chosen now, but the confirmation counts as one change.
    QCOMPARE(changes, 1);
    QCOMPARE(groups, (QList<std::optional<bool>>{false}));
    QVERIFY(field->hasClearButton());

    // A picker dismissed changes nothing.
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    KitWindow::settle();
    kit.window->findChild<MemberPicker*>()->cancelButton()->click();
    KitWindow::settle();
    // The picker opened with the three members as its choice, and cancelling leaves the caller's
    // list untouched and reports no change.
    QCOMPARE(selection->size(), 3);
    QCOMPARE(changes, 1);

    // The clear button empties the list, then the group box goes.
    field->clear();
    QVERIFY(selection->isEmpty());
    QCOMPARE(field->text(), QString());
    QCOMPARE(changes, 2);
    // One member or more had asked for the box; an empty list withdraws it, which is why the
    // second entry is `nullopt` and not false.
    QCOMPARE(groups, (QList<std::optional<bool>>{false, std::nullopt}));
    QVERIFY(!field->hasClearButton());

    // The caller rebuilds with another list: the text is made from it.
    field->setSelection(std::make_shared<QList<MemberBrief>>(QList<MemberBrief>{sara}));
    QCOMPARE(field->text(), QStringLiteral("سارا کریمی"));
    kit.navigator->replaceAll(new QWidget);
    KitWindow::settle();
    // The second picker was cancelled without an answer from the repository, so its request can
    // still be waiting here.
    members->drainSummaries();
}

void MemberPickerTest::fieldGroupBox() {
    KitWindow kit;
    QList<std::optional<bool>> groups;
    MemberSelectFieldOptions options;
    options.label = QStringLiteral("گروه عضو");
    options.optional = true;
    options.selection = std::make_shared<QList<MemberBrief>>(QList<MemberBrief>{ali});
    // A value, even false, is what makes the box appear; leaving it unset would hide the area.
    options.groupValue = false;
    options.onGroupChanged = [&groups](std::optional<bool> value) { groups.append(value); };
    auto* field = new MemberSelectField(options);
    kit.navigator->pushRoute(field);
    KitWindow::settle();
    QVERIFY(field->groupArea()->isVisible());
    QVERIFY(!field->groupBox()->isChecked());
    // The area sits at the field's start (its right edge), the text beginning after it.
    QCOMPARE(field->groupArea()->geometry().right(), field->lineEdit()->width() - 1);
    QCOMPARE(field->lineEdit()->textMargins().right(), field->groupArea()->width());
    // A tap on the area and one on the box each ask for the flipped value; the field keeps none itself.
    QTest::mouseClick(field->groupArea(), Qt::LeftButton, {}, QPoint(field->groupArea()->width() - 40, 5));
    QTest::mouseClick(field->groupBox(), Qt::LeftButton);
    // Both taps ask for true because the value is still false at the second one; had the field
    // flipped it itself, the second would ask for false.
    QCOMPARE(groups, (QList<std::optional<bool>>{true, true}));
    QVERIFY(!field->groupBox()->isChecked());
    field->setGroupValue(true);
    QVERIFY(field->groupBox()->isChecked());
    QTest::mouseClick(field->groupBox(), Qt::LeftButton);
    QCOMPARE(groups.last(), std::optional<bool>(false));
    // Absent: no box.
    field->setGroupValue(std::nullopt);
    QVERIFY(!field->groupArea()->isVisible());
    // The margin has to go with the area, or the text would still start after an empty gap.
    QCOMPARE(field->lineEdit()->textMargins().right(), 0);
    kit.navigator->replaceAll(new QWidget);
    KitWindow::settle();
}

// Given no member use cases, the field asks nothing, not even a member stream the program has registered: the
// picker opens on "موردی یافت نشد." at once and nothing can be confirmed.
void MemberPickerTest::fieldWithoutMemberUseCases() {
    KitWindow kit;
    auto registered = std::make_shared<FakeMemberRepository>();
    // Registered so that a field falling back on the container would find a working repository and
    // leave a call in `summaryCalls`.
    DiContainer::instance().registerSingleton<MemberRepository>(
        [registered](DiContainer&) { return registered; });
    // A failed check returns from the test early, so the registration is removed by a guard;
    // otherwise it would stay in the shared container for the tests that follow.
    const auto unregister = qScopeGuard([] { DiContainer::instance().remove<MemberRepository>(); });
    MemberSelectFieldOptions options;
    // `members` is left unset on purpose; the fund is given, so a missing fund cannot be why
    // nothing is asked.
    options.label = QStringLiteral("عضو");
    options.fundId = 7;
    auto* field = new MemberSelectField(options);
    kit.navigator->pushRoute(field);
    KitWindow::settle();
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    KitWindow::settle();
    auto* picker = kit.window->findChild<MemberPicker*>();
    QVERIFY(picker);
    QCOMPARE(picker->state().area(), MemberPickerArea::empty);
    QVERIFY(picker->areaView()->findChild<QWidget*>(QStringLiteral("memberPickerEmptyView")));
    QVERIFY(picker->areaView()->isVisible());
    // There is no request to wait for, so neither the progress line nor the loading area may
    // appear.
    QVERIFY(!picker->progressLine()->isRunning());
    QVERIFY(!picker->confirmButton()->isEnabled());
    QVERIFY(registered->summaryCalls.isEmpty());
    picker->cancelButton()->click();
    KitWindow::settle();
    // Cancelling this picker leaves the field empty, with no text.
    QVERIFY(field->selection().isEmpty());
    QCOMPARE(field->text(), QString());
    kit.navigator->replaceAll(new QWidget);
    KitWindow::settle();
}

PELVORA_TEST(MemberPickerTest)
#include "tst_member_picker.moc"
