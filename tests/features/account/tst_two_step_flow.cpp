// The two-step password and recovery e-mail: what each dialog does with each kind of failure, where the
// settings tile leads for each account state, and the flows that change the loaded user.
#include "account_screen_fixture.h"

#include "features/account/passcode/secret_line_edit.h"
#include "features/account/two_step/password_check_dialog.h"
#include "features/account/two_step/password_dialog.h"
#include "features/account/two_step/recovery_email_dialog.h"
#include "features/account/two_step/server_message_match.h"
#include "features/account/two_step/two_step_flow.h"
#include "support/harness/spin_until.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/cross_fade_stack.h"
#include "ui_kit/style/theme.h"

#include <QAction>
#include <QClipboard>
#include <QRawFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// These constants hold the word for password, the word for e-mail, or neither. The dialogs choose
// some outcomes by the message text as well as the status, so changing the wording here can move a
// row to another outcome.
const QString kNamesPassword = QStringLiteral("رمز عبور صحیح نیست.");
// Written with Arabic yeh, as some servers do.
const QString kNamesEmail = QStringLiteral("اي\u200Cميل بازيابي ثبت نشده است.");
// Contains neither word, so in rows that use it the outcome has to come from the status alone.
const QString kNamesNeither = QStringLiteral("خطای سرور");

// The settings screen's part of the flow: the loaded user, rebuilds and reloads counted.
class FakeHost : public QWidget, public TwoStepHost {
public:
    // The host is a page and the flow's interface at once, so the widget it hands out is itself.
    QWidget* hostWidget() override { return this; }
    // Returned by reference: what the flow writes lands in `user`, which the tests read back
    // afterwards.
    std::optional<User>& loadedUser() override { return user; }
    void rebuildTiles() override { ++rebuilds; }
    // Only counts. The user is left untouched, so after a failed removal a test still sees the
    // state from before the reload.
    void reloadUser() override { ++reloads; }
    std::optional<User> user;
    int rebuilds = 0;
    int reloads = 0;
};

// An absent address stays nullopt rather than an empty string, and the hint is set only together
// with a password.
User userAccount(bool email, bool password) {
    User user;
    user.id = 7;
    if (email)
        user.email = QStringLiteral("demo@example.com");
    user.hasPassword = password;
    if (password)
        user.passwordHint = QStringLiteral("نام گربه");
    return user;
}

// Opens a dialog of the flow and records how it closed: "error" (with the error's message), "done", or
// "dismissed" (also when it closed with a value of another type).
template <typename Outcome>
QCoro::Task<void> recordClosing(Navigator* navigator, std::function<QWidget*()> builder,
                                std::optional<QString>* closed, QString* errorMessage) {
    // A QCoro task starts running when it is called, so the dialog is being opened before the
    // caller gets its task back. `closed` and `errorMessage` are raw pointers kept across the
    // suspension and must outlive the task.
    auto shown = showAppDialog<Outcome>(navigator, builder);
    const std::optional<Outcome> result = co_await std::move(shown);
    // An empty result covers both a dismissal and a value that is not an `Outcome`, so
    // instantiating this with the wrong type records "dismissed" instead of failing to compile.
    if (!result) {
        *closed = QStringLiteral("dismissed");
    } else if (const auto* error = std::get_if<ApiException>(&*result)) {
        *errorMessage = error->message;
        *closed = QStringLiteral("error");
    } else {
        *closed = QStringLiteral("done");
    }
}

// A host page showing `user`, with the flow opened from it and its first dialog on screen.
struct OpenedFlow {
    // Kept next to the task so that a test can check the user and the reload count once the flow
    // has ended.
    FakeHost* host;
    QCoro::Task<void> flow;
};
// The user is set before the flow starts because the flow receives only the host and reads the
// account state through it. Settling before the return puts the first dialog on screen, so callers
// can look it up at once. The task is handed over unfinished, and the caller must run it to its
// end.
OpenedFlow openFlowFrom(AccountScreenFixture& f, const User& user) {
    auto* host = new FakeHost;
    host->user = user;
    f.window.navigator->pushRoute(host);
    QCoro::Task<void> flow = openTwoStepSettings(host);
    KitWindow::settle();
    return {host, std::move(flow)};
}

// Any name other than "password" and "email" gives the neutral message, so a misspelt name in a
// row would silently test the "neither" case.
QString messageOf(const QString& naming) {
    return naming == QLatin1String("password") ? kNamesPassword
           : naming == QLatin1String("email")  ? kNamesEmail
                                               : kNamesNeither;
}

// Searches all descendants by object name and gives null when there is none.
AsyncTextButton* button(QWidget* top, const char* name) {
    return top->findChild<AsyncTextButton*>(QString::fromLatin1(name));
}

} // namespace

// Qt Test calls each private slot as a test and feeds it the rows of the slot with the same name
// plus `_data`. Tests that open dialogs build their own fixture, so recorded calls and queued
// failures do not carry over from one row to the next.
class TwoStepFlowTest : public QObject {
    Q_OBJECT

private slots:
    // Both text families before any font is looked up (a family looked up first stays a fallback).
    void initTestCase() { loadKitFonts(); }

    void comparableText_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("contains");
        // The same letters can arrive in different encodings: Arabic yeh U+064A for Persian yeh
        // U+06CC, Arabic kaf U+0643 for Persian kaf U+06A9, and a zero-width non-joiner inside a
        // word. A plain substring search would miss the e-mail row, whose server text has both the
        // Arabic yeh and the joiner.
        QTest::newRow("plain") << kNamesPassword << QStringLiteral("رمز عبور") << true;
        QTest::newRow("arabic yeh and a zwnj") << kNamesEmail << QStringLiteral("ایمیل") << true;
        QTest::newRow("arabic kaf") << QStringLiteral("كد") << QStringLiteral("کد") << true;
        QTest::newRow("zwnj in the constant")
            << QStringLiteral("ایمیل") << QStringLiteral("ای\u200Cمیل") << true;
        // Guards against a comparison so loose that it accepts everything.
        QTest::newRow("other text") << kNamesNeither << QStringLiteral("رمز عبور") << false;
    }
    void comparableText() {
        QFETCH(QString, server);
        QFETCH(QString, word);
        QFETCH(bool, contains);
        QCOMPARE(serverTextContains(server, word), contains);
    }

    // Each dialog action failing with a status and a message that names the password, the e-mail or
    // neither: "error" (the dialog closes with the exception, for the screen to reload), "done" (closes with
    // its value), "stays" (reported in the dialog, which stays in its form), "passwordForm" (back from the
    // recovery form) or "addressForm" (the address editable again, the code field gone).
    void dialogOutcome_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("naming");
        QTest::addColumn<QString>("outcome");
        // Status and wording decide together. For changePassword, 422 naming the e-mail closes the
        // dialog, 422 naming the password keeps it open, and 403 naming the password closes it
        // again. For removePassword, 404 counts as done whatever the message says, since the
        // password is already gone. Status 0 stands for a failed connection.
        const struct {
            const char* operation;
            int status;
            const char* naming;
            const char* outcome;
        } rows[] = {
            {"checkPassword", 422, "password", "stays"},
            {"checkPassword", 422, "email", "stays"},
            {"checkPassword", 500, "neither", "stays"},
            {"sendPasswordRecoveryCode", 422, "password", "error"},
            {"sendPasswordRecoveryCode", 422, "email", "error"},
            {"sendPasswordRecoveryCode", 500, "neither", "stays"},
            {"removePasswordWithCode", 422, "password", "error"},
            {"removePasswordWithCode", 434, "email", "error"},
            {"removePasswordWithCode", 434, "neither", "passwordForm"},
            {"removePasswordWithCode", 423, "neither", "passwordForm"},
            {"removePasswordWithCode", 422, "neither", "stays"},
            {"changePassword", 422, "email", "error"},
            {"changePassword", 403, "password", "error"},
            {"changePassword", 422, "password", "stays"},
            {"changePassword", 403, "neither", "stays"},
            {"addRecoveryEmail", 422, "password", "error"},
            {"addRecoveryEmail", 422, "email", "stays"},
            {"addRecoveryEmail", 0, "neither", "stays"},
            {"confirmRecoveryEmail", 422, "password", "error"},
            {"confirmRecoveryEmail", 434, "neither", "addressForm"},
            {"confirmRecoveryEmail", 423, "email", "addressForm"},
            {"confirmRecoveryEmail", 422, "neither", "stays"},
            {"removePassword", 404, "neither", "done"},
            {"removePassword", 404, "password", "done"},
            {"removePassword", 422, "password", "error"},
            {"removePassword", 500, "neither", "error"},
            {"removePassword", 0, "neither", "error"},
            {"removeRecoveryEmail", 422, "password", "error"},
            {"removeRecoveryEmail", 422, "email", "stays"},
            {"removeRecoveryEmail", 500, "neither", "stays"},
        };
        // The row name is built from operation, status and naming, for example "checkPassword 422
        // names password", so a failing row can be picked out and run alone.
        for (const auto& row : rows)
            QTest::addRow("%s %d names %s", row.operation, row.status, row.naming)
                << QString::fromLatin1(row.operation) << row.status << QString::fromLatin1(row.naming)
                << QString::fromLatin1(row.outcome);
    }
    void dialogOutcome() {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QString, naming);
        QFETCH(QString, outcome);
        AccountScreenFixture f;
        // A blank page for the dialog to open over. These rows test the dialogs directly, without
        // a host or the surrounding flow.
        f.window.navigator->pushRoute(new QWidget);
        auto& c = DiContainer::instance();
        // The repository's call behind the operation fails once.
        const QString repositoryCall =
            operation == QLatin1String("removePassword") ? QStringLiteral("changePassword") : operation;
        // Status 0 selects the connection exception. Both branches end up as an ApiException,
        // whose message is compared later with what the dialog reports or closes with.
        const ApiException failure =
            status == 0 ? ConnectionException(messageOf(naming)) : ApiException(status, messageOf(naming));

        // Several operations share a dialog, so this picks only which dialog to build. The step
        // inside it is reached further down.
        std::function<QWidget*()> builder;
        if (operation == QLatin1String("checkPassword") ||
            operation == QLatin1String("sendPasswordRecoveryCode") ||
            operation == QLatin1String("removePasswordWithCode")) {
            PasswordCheckDialog::UseCases useCases{
                c.get<CheckPasswordUseCase>(), c.get<SendPasswordRecoveryCodeUseCase>(QStringLiteral("user")),
                c.get<RemovePasswordWithCodeUseCase>()};
            // The use cases are captured by value because the local they come from ends with this
            // block, before the builder runs. The other builders can hold the container by
            // reference, as it is a singleton.
            builder = [useCases] { return PasswordCheckDialog::build(useCases, QStringLiteral("نام گربه")); };
        } else if (operation == QLatin1String("changePassword")) {
            builder = [&c] {
                return PasswordDialog::build(c.get<ChangePasswordUseCase>(), QStringLiteral("old"));
            };
        } else if (operation == QLatin1String("addRecoveryEmail") ||
                   operation == QLatin1String("confirmRecoveryEmail")) {
            RecoveryEmailDialog::UseCases useCases{c.get<AddRecoveryEmailUseCase>(),
                                                   c.get<ConfirmRecoveryEmailUseCase>()};
            builder = [useCases] {
                return RecoveryEmailDialog::build(useCases, std::nullopt, QStringLiteral("pw"));
            };
        } else if (operation == QLatin1String("removePassword")) {
            // Removing the password goes through the change-password use case, which is why the
            // failure for this operation is queued on "changePassword".
            builder = [&c] {
                return passwordRemovalDialog(c.get<ChangePasswordUseCase>(), QStringLiteral("pw"));
            };
        } else {
            // The remaining operation is removeRecoveryEmail. An unknown name in the rows would
            // land here too.
            builder = [&c] {
                return recoveryEmailRemovalDialog(c.get<RemoveRecoveryEmailUseCase>(), QStringLiteral("pw"));
            };
        }
        std::optional<QString> closed;
        QString errorMessage;
        // The two confirmation dialogs close with another result type than the three form dialogs.
        // The right one has to be chosen here, or a real result would be recorded as "dismissed".
        const bool removal =
            operation == QLatin1String("removePassword") || operation == QLatin1String("removeRecoveryEmail");
        auto flow =
            removal
                ? recordClosing<TwoStepRemoval::Result>(f.window.navigator, builder, &closed, &errorMessage)
                : recordClosing<PasswordDialog::Result>(f.window.navigator, builder, &closed, &errorMessage);
        const auto ended = [&closed] { return closed.has_value(); };
        KitWindow::settle();
        // Taken while the dialog is open. Once it has closed, only the recorded outcome is read,
        // not this pointer.
        QWidget* top = f.window.topContent();

        // Bring the dialog to the step whose call fails, then press its button.
        AsyncTextButton* pressed = nullptr;
        // The dialog is recognised by its class. The two removal confirmations contain none of the
        // three form classes and fall through to the last branch.
        if (auto* check = top->findChild<PasswordCheckDialog*>()) {
            if (operation == QLatin1String("removePasswordWithCode")) {
                QTest::mouseClick(check->recoveryButton(), Qt::LeftButton);
                // Waiting for the form alone is not enough: the button may still be busy with the
                // request that sent the code, and the next step should start from a finished one.
                QVERIFY(
                    spinUntil([&] { return check->inRecoveryForm() && !check->recoveryButton()->isBusy(); }));
                // The address in the message is masked: the first letter, three asterisks, then
                // the domain.
                QCOMPARE(*check->recoveryMessage(),
                         QStringLiteral("کد بازیابی به d***@example.com ارسال شد."));
                check->recoveryCodeEdit()->setText(QStringLiteral("123456"));
                pressed = check->confirmButton();
            } else if (operation == QLatin1String("sendPasswordRecoveryCode")) {
                pressed = check->recoveryButton();
            } else {
                check->passwordEdit()->setText(QStringLiteral("secret"));
                pressed = check->confirmButton();
            }
        } else if (auto* password = top->findChild<PasswordDialog*>()) {
            // All three fields have to be filled and the two passwords must match. With an empty
            // field the confirm button is disabled and the click below would do nothing.
            password->passwordEdit()->setText(QStringLiteral("new-secret"));
            password->repeatEdit()->setText(QStringLiteral("new-secret"));
            password->reminderEdit()->setText(QStringLiteral("یادآور"));
            pressed = password->confirmButton();
        } else if (auto* email = top->findChild<RecoveryEmailDialog*>()) {
            email->emailEdit()->setText(QStringLiteral("me@example.com"));
            // A code can be confirmed only after one was sent, so the address is sent first and
            // that call succeeds. For addRecoveryEmail `pressed` stays null, because there the
            // sending itself is what fails.
            if (operation == QLatin1String("confirmRecoveryEmail")) {
                email->sendAction()->trigger();
                QVERIFY(spinUntil([&] { return email->codeSent(); }));
                email->codeEdit()->setText(QStringLiteral("654321"));
                pressed = email->confirmButton();
            }
        } else {
            pressed = button(top, "removeButton");
        }
        // Queued on one operation only, so the sends that prepared the two code steps, which are
        // other operations, are not affected.
        f.users->operation(repositoryCall).failNext << failure;
        // Sending the address is an action of the field rather than a button, hence the second way
        // to trigger it.
        if (pressed)
            QTest::mouseClick(pressed, Qt::LeftButton);
        else
            top->findChild<RecoveryEmailDialog*>()->sendAction()->trigger();
        // Either the dialog closes or a message appears. Waiting for just one of them would time
        // out in the rows that expect the other.
        QVERIFY(spinUntil([&] { return ended() || !f.currentMessage().isEmpty(); }));
        KitWindow::settle();
        QVERIFY(f.users->operation(repositoryCall).failNext.isEmpty()); // the failing call was made

        QString got;
        if (ended()) {
            // The recorded closing is the outcome. For "error" the exception must also carry the
            // original message, as the screen shows it after the dialog is gone.
            got = *closed;
            if (got == QLatin1String("error"))
                QCOMPARE(errorMessage, failure.message);
        } else {
            QCOMPARE(f.currentMessage(), failure.message); // reported in the dialog
            got = QStringLiteral("stays");
            // "stays" is the default and is refined only if the dialog went back a step. Leaving
            // the recovery form must also clear the password field and hide its text again.
            if (auto* check = top->findChild<PasswordCheckDialog*>()) {
                if (operation == QLatin1String("removePasswordWithCode") && !check->inRecoveryForm()) {
                    QVERIFY(check->passwordEdit()->text().isEmpty());
                    QVERIFY(check->passwordEdit()->isObscured());
                    got = QStringLiteral("passwordForm");
                }
            } else if (auto* email = top->findChild<RecoveryEmailDialog*>()) {
                // Back at the address step the field can be edited again, and confirming is off
                // because there is no code to confirm.
                if (operation == QLatin1String("confirmRecoveryEmail") && !email->codeSent()) {
                    QVERIFY(!email->emailEdit()->isReadOnly());
                    QVERIFY(!email->confirmButton()->isEnabled());
                    got = QStringLiteral("addressForm");
                }
            }
            // The dialog is still open, so the recording task is still waiting for it. Closing it
            // lets the task finish while `closed` and `errorMessage`, which it points to, still
            // exist.
            closeCurrentRoute(top);
            runTask(std::move(flow));
        }
        QCOMPARE(got, outcome);
    }

    // Where the tile leads for each account state, and what the options menu offers.
    void firstStep_data() {
        QTest::addColumn<bool>("email");
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("firstDialog");
        QTest::addColumn<QStringList>("menu");
        // A null string marks the separator, which takes up an index like any other entry.
        const QStringList withoutPassword{QStringLiteral("تعیین رمز عبور"), QString(),
                                          QStringLiteral("تغییر ایمیل"), QStringLiteral("حذف ایمیل")};
        // Other tests activate entries by these positions: 1 removes the password and 4 removes
        // the address, counting the separator at 2. Reordering the menu means changing those
        // indexes as well.
        const QStringList withPassword{QStringLiteral("تغییر رمز عبور"), QStringLiteral("حذف رمز عبور"),
                                       QString(), QStringLiteral("تغییر ایمیل"), QStringLiteral("حذف ایمیل")};
        // "menu" is a marker handled by the test, while the other values are object names of the
        // dialog's widget. Here the menu is not the first step, but its titles are still checked.
        QTest::newRow("no address, no password")
            << false << false << "recoveryEmailDialog" << withoutPassword;
        QTest::newRow("address, no password") << true << false << "menu" << withoutPassword;
        QTest::newRow("address and password") << true << true << "passwordCheckDialog" << withPassword;
    }
    void firstStep() {
        QFETCH(bool, email);
        QFETCH(bool, password);
        QFETCH(QString, firstDialog);
        QFETCH(QStringList, menu);
        const User user = userAccount(email, password);
        // Checked for every row without opening anything. The rows on screen are compared only
        // where the menu is the first step.
        QCOMPARE(twoStepMenuTitles(user), menu);

        AccountScreenFixture f;
        OpenedFlow opened = openFlowFrom(f, user);
        FakeHost* host = opened.host;
        if (firstDialog == QLatin1String("menu")) {
            auto* shown = f.top<MenuDialog>();
            QVERIFY(shown);
            // `row(i)` is null for a separator and is read as a null string, so one comparison
            // covers entries and separators.
            for (int i = 0; i < menu.size(); ++i)
                QCOMPARE(shown->row(i) ? shown->row(i)->text() : QString(), menu[i]);
        } else {
            QVERIFY(f.window.topContent()->findChild<QWidget*>(firstDialog));
        }
        // Closing the first dialog without an answer must end the flow, and doing so must not
        // cause a reload.
        closeCurrentRoute(f.window.topContent());
        runTask(std::move(opened.flow));
        QCOMPARE(host->reloads, 0);
    }

    // A user with neither confirms an address and is led on to the menu, whose first entry sets a password;
    // the password set there turns the tile on.
    // The new password is held to 50 characters, pasted too; the button is off while a field is empty.
    void passwordDialogCapsAndExplains() {
        AccountScreenFixture f;
        f.window.navigator->pushRoute(new QWidget);
        auto& c = DiContainer::instance();
        // No old password is passed, as when an account sets its first one.
        auto showing = showDialog<PasswordDialog>(f.window.navigator, [&c] {
            return PasswordDialog::build(c.get<ChangePasswordUseCase>(), std::nullopt);
        });
        KitWindow::settle();
        auto* dialog = f.window.topContent()->findChild<PasswordDialog*>();
        QVERIFY(dialog);
        QVERIFY(!dialog->confirmButton()->isEnabled());
        // The text is pasted through the keyboard shortcut, the way a user would do it, so the cap
        // is tested on real input. Of 32767 characters exactly 50 must remain.
        dialog->passwordEdit()->setFocus();
        QApplication::clipboard()->setText(QString(32767, QLatin1Char('p')));
        QTest::keySequence(dialog->passwordEdit(), QKeySequence::Paste);
        QCOMPARE(dialog->passwordEdit()->text(), QString(50, QLatin1Char('p')));
        dialog->repeatEdit()->setText(QString(50, QLatin1Char('p')));
        // Password and repeat match by now, but the empty reminder still keeps the button off.
        QVERIFY(!dialog->confirmButton()->isEnabled());
        dialog->reminderEdit()->setText(QStringLiteral("یادآور"));
        QVERIFY(dialog->confirmButton()->isEnabled());
        // Closes the dialog without a value so that the task waiting on it can end.
        f.window.navigator->pop();
        runTask(std::move(showing));
    }

    void newAddressLeadsToSettingAPassword() {
        AccountScreenFixture f;
        OpenedFlow opened = openFlowFrom(f, userAccount(false, false));
        FakeHost* host = opened.host;
        auto* email = f.top<RecoveryEmailDialog>();
        QVERIFY(email);
        email->emailEdit()->setText(QStringLiteral("me@example.com"));
        // Return in the address field sends the code, just as the send action does.
        QTest::keyClick(email->emailEdit(), Qt::Key_Return);
        QVERIFY(spinUntil([&] { return email->codeSent(); }));
        // While a code is outstanding the address is locked, so the code always belongs to the
        // address shown in the message.
        QVERIFY(email->emailEdit()->isReadOnly());
        QCOMPARE(*email->codeMessage(), QStringLiteral("کد تایید به me@example.com ارسال شد."));
        // Five digits are one short. The error appears under the last form field, the code's, and
        // the exact call list below shows that this attempt never reached the repository.
        email->codeEdit()->setText(QStringLiteral("12345"));
        QTest::mouseClick(email->confirmButton(), Qt::LeftButton);
        QCOMPARE(email->findChildren<FormField*>().last()->errorText(),
                 std::optional<QString>(QStringLiteral("کد تایید 6 رقم است.")));
        email->codeEdit()->setText(QStringLiteral("123456"));
        QTest::mouseClick(email->confirmButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return f.top<MenuDialog>() != nullptr; }));
        // The confirmed address is written straight into the loaded user. No reload is needed, as
        // the zero count at the end confirms.
        QCOMPARE(host->user->email, std::optional<QString>(QStringLiteral("me@example.com")));
        auto* menu = f.top<MenuDialog>();
        QCOMPARE(menu->row(0)->text(), QStringLiteral("تعیین رمز عبور"));
        menu->activate(0);
        KitWindow::settle();
        auto* password = f.top<PasswordDialog>();
        QVERIFY(password);
        password->passwordEdit()->setText(QStringLiteral("new-secret"));
        password->repeatEdit()->setText(QStringLiteral("new-secret"));
        QVERIFY(!password->confirmButton()->isEnabled()); // the reminder is still empty
        password->reminderEdit()->setText(QStringLiteral("کتاب"));
        QTest::mouseClick(password->confirmButton(), Qt::LeftButton);
        // Nothing has to be closed here: setting the password is the flow's last step, and it ends
        // by itself.
        runTask(std::move(opened.flow));
        QVERIFY(host->user->hasPassword);
        QCOMPARE(host->user->passwordHint, std::optional<QString>(QStringLiteral("کتاب")));
        // The whole list is compared, so an extra, missing or reordered call fails the test. A
        // password is recorded as "*" and an absent argument as "none".
        QCOMPARE(f.users->calls, (QStringList{QStringLiteral("addRecoveryEmail(me@example.com,none)"),
                                              QStringLiteral("confirmRecoveryEmail(123456)"),
                                              QStringLiteral("changePassword(none,*,کتاب)")}));
        QCOMPARE(host->reloads, 0);
    }

    // With a password: checked, then removed with the typed password as the old one. A failure other than
    // 404 reloads the user instead of showing the password as gone.
    void removingThePassword_data() {
        // 200 means that no failure is queued. The failing rows all name the password, so 404 must
        // win over the wording while 500 and 403 must not.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("removedLocally");
        QTest::newRow("answered") << 200 << true;
        QTest::newRow("404") << 404 << true;
        QTest::newRow("500 naming the password") << 500 << false;
        QTest::newRow("403 naming the password") << 403 << false;
    }
    void removingThePassword() {
        QFETCH(int, status);
        QFETCH(bool, removedLocally);
        AccountScreenFixture f;
        OpenedFlow opened = openFlowFrom(f, userAccount(true, true));
        FakeHost* host = opened.host;
        auto* check = f.top<PasswordCheckDialog>();
        QVERIFY(check);
        check->passwordEdit()->setText(QStringLiteral("secret"));
        // Return confirms the password, and the flow moves on to the menu once the check has
        // passed.
        QTest::keyClick(check->passwordEdit(), Qt::Key_Return);
        QVERIFY(spinUntil([&] { return f.top<MenuDialog>() != nullptr; }));
        f.top<MenuDialog>()->activate(1); // "حذف رمز عبور"
        KitWindow::settle();
        // Queued only now, after the check, so it meets the removal and nothing before it.
        if (status != 200)
            f.users->changePasswordCall.failNext << ApiException(status, kNamesPassword);
        QTest::mouseClick(button(f.window.topContent(), "removeButton"), Qt::LeftButton);
        runTask(std::move(opened.flow));
        // The typed password goes in as the old one, with no new password and no reminder. The
        // check before it leaves no entry in the list.
        QCOMPARE(f.users->calls, QStringList{QStringLiteral("changePassword(*,none,none)")});
        QCOMPARE(host->user->hasPassword, !removedLocally);
        // A failure leaves it unclear what the server holds, so the user is reloaded once, and the
        // message stays visible after the dialog has closed.
        QCOMPARE(host->reloads, removedLocally ? 0 : 1);
        QCOMPARE(f.currentMessage(), removedLocally ? QString() : kNamesPassword);
    }

    // The recovery code removes the password: the user shows none and the menu offers to set one.
    void recoveryCodeRemovesThePassword() {
        AccountScreenFixture f;
        OpenedFlow opened = openFlowFrom(f, userAccount(true, true));
        FakeHost* host = opened.host;
        auto* check = f.top<PasswordCheckDialog>();
        QTest::mouseClick(check->recoveryButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return check->inRecoveryForm() && !check->recoveryButton()->isBusy(); }));
        // Once the code is sent, the button that asked for it is hidden.
        QVERIFY(!check->recoveryButton()->isVisible());
        // The code is typed in Persian digits and must reach the repository as 123456, which the
        // call list at the end checks. Setting a line edit's text from code does not emit
        // `textEdited`, so the signal for user input is emitted by hand.
        check->recoveryCodeEdit()->setText(QStringLiteral("۱۲۳۴۵۶"));
        emit check->recoveryCodeEdit()->textEdited(QStringLiteral("۱۲۳۴۵۶"));
        QTest::mouseClick(check->confirmButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return f.top<MenuDialog>() != nullptr; }));
        QVERIFY(!host->user->hasPassword);
        QCOMPARE(f.top<MenuDialog>()->row(0)->text(), QStringLiteral("تعیین رمز عبور"));
        closeCurrentRoute(f.window.topContent());
        runTask(std::move(opened.flow));
        QCOMPARE(f.users->calls, QStringList{QStringLiteral("removePasswordWithCode(123456)")});
    }

    // Codes, passwords and addresses are drawn in the face with Latin digits ("423423", not "۴۲۳۴۲۳").
    void codeFieldsDrawLatinDigits_data() {
        QTest::addColumn<bool>("hasPassword");
        QTest::newRow("password check") << true;
        QTest::newRow("recovery e-mail") << false;
    }
    void codeFieldsDrawLatinDigits() {
        QFETCH(bool, hasPassword);
        AccountScreenFixture f;
        // One flag sets both address and password. With both, the flow starts at the password
        // check; with neither, at the recovery address.
        OpenedFlow opened = openFlowFrom(f, userAccount(hasPassword, hasPassword));
        QList<QWidget*> fields;
        if (hasPassword) {
            auto* check = f.top<PasswordCheckDialog>();
            QVERIFY(check);
            // The code field exists before its form is shown, so its font can be read without
            // asking for a code.
            fields = {check->passwordEdit(), check->recoveryCodeEdit()};
        } else {
            auto* email = f.top<RecoveryEmailDialog>();
            QVERIFY(email);
            fields = {email->emailEdit(), email->codeEdit()};
        }
        for (QWidget* field : fields) {
            QVERIFY(field);
            // The raw font is the face Qt really resolved. The widget's own font would only repeat
            // the requested family, even if a fallback were drawn.
            QCOMPARE(QRawFont::fromFont(field->font()).familyName(), theme::plainDigitsFontFamily);
        }
        closeCurrentRoute(f.window.topContent());
        runTask(std::move(opened.flow));
    }

    // The password form fades out over the recovery form; the keyboard goes to the code field at once and the
    // dialog's height follows.
    void formsCrossFade() {
        AccountScreenFixture f;
        OpenedFlow opened = openFlowFrom(f, userAccount(true, true));
        auto* check = f.top<PasswordCheckDialog>();
        auto* dialog = qobject_cast<AppDialog*>(f.window.topContent());
        QVERIFY(check && dialog);
        // A widget reports keyboard focus only in an active window, so the focus check below
        // depends on this.
        QApplication::setActiveWindow(f.window.window.get());
        // Slowed this much, neither animation can finish by itself while the halfway state is
        // being checked.
        theme::motion::setAnimationScale(100); // driven by hand below
        QTest::mouseClick(check->recoveryButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return check->inRecoveryForm() && !check->recoveryButton()->isBusy(); }));
        KitWindow::settle();
        auto* forms = check->findChild<CrossFadeStack*>();
        QVERIFY(forms && forms->transition());
        // Halfway through, both forms are visible, yet the focus is already in the code field.
        QVERIFY(check->passwordEdit()->isVisible());
        QVERIFY(check->recoveryCodeEdit()->isVisible());
        QVERIFY(check->recoveryCodeEdit()->hasFocus());
        QVariantAnimation* height = dialog->heightAnimation();
        QVERIFY(height);
        // The recovery form is the shorter one, so the dialog has to shrink.
        QVERIFY(height->endValue().toInt() < height->startValue().toInt());
        // Jumping to the full duration ends both animations. Afterwards the old form is hidden and
        // the dialog no longer holds a height animation.
        forms->transition()->setCurrentTime(forms->transition()->duration());
        height->setCurrentTime(height->duration());
        KitWindow::settle();
        QVERIFY(!check->passwordEdit()->isVisible());
        QVERIFY(check->recoveryCodeEdit()->isVisible());
        QVERIFY(!dialog->heightAnimation());
        // The dialog ends at the recovery form's height: nothing left to scroll.
        QVERIFY(!dialog->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
        // The scale is global, so it goes back to zero before the dialog closes and before other
        // tests run.
        theme::motion::setAnimationScale(0);
        closeCurrentRoute(f.window.topContent());
        runTask(std::move(opened.flow));
    }

    // Removing the address of an account with a password warns that the password goes too.
    void removingTheAddressTakesThePassword() {
        AccountScreenFixture f;
        OpenedFlow opened = openFlowFrom(f, userAccount(true, true));
        FakeHost* host = opened.host;
        f.top<PasswordCheckDialog>()->passwordEdit()->setText(QStringLiteral("secret"));
        QTest::mouseClick(f.top<PasswordCheckDialog>()->confirmButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return f.top<MenuDialog>() != nullptr; }));
        // With a password set the list has five rows, and index 4 is the last of them, counting
        // the separator.
        f.top<MenuDialog>()->activate(4); // "حذف ایمیل"
        KitWindow::settle();
        auto* dialog = qobject_cast<AppDialog*>(f.window.topContent());
        QVERIFY(dialog);
        QCOMPARE(dialog->contentLabel()->text(),
                 QStringLiteral("با حذف ایمیل بازیابی، رمز عبور نیز حذف خواهد شد. آیا اطمینان دارید؟"));
        QTest::mouseClick(button(dialog, "removeButton"), Qt::LeftButton);
        runTask(std::move(opened.flow));
        // One repository call clears both: the flow drops the password from the loaded user
        // together with the address, without a second request for it.
        QVERIFY(!host->user->hasPassword);
        QVERIFY(!host->user->email);
        QCOMPARE(f.users->calls, QStringList{QStringLiteral("removeRecoveryEmail(*)")});
    }
};

// The generated include below is needed because a Q_OBJECT class is defined in a source file, and
// it has to follow the full class definition.
PELVORA_TEST(TwoStepFlowTest)
#include "tst_two_step_flow.moc"
