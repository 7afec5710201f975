// The sign-in and verification screens over a scripted sign-in repository, offscreen.
#include "api/account/auth_use_cases.h"
#include "core/base/di_container.h"
#include "core/platform/url_opener.h"
#include "features/account/sign_in/login_screen.h"
#include "features/account/sign_in/sign_in_forms.h"
#include "features/account/sign_in/terms_line.h"
#include "features/account/sign_in/verification_screen.h"
#include "support/fakes/fake_auth_repository.h"
#include "support/fakes/recording_opener.h"
#include "support/harness/find_widgets.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/style/cross_fade_stack.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The same number in its two forms: eleven digits as typed, and the international form as sent,
// where 98 takes the place of the leading 0. The sent form is larger than 32 bits can hold, hence
// qint64.
const QString kTypedMobile = QStringLiteral("09121234567");
const qint64 kMobile = 989121234567;

// The window with the login screen as its page, the scripted repository behind the use cases, a user home
// page (object name "userHome") for finishSignIn and a recording opener for the links.
struct SignInFixture {
    // tickMs is the length of one countdown step and reaches the verification screen through the
    // login screen. At the default of one second the countdown barely moves during a test; tests
    // that need it to run out pass 10 or 1.
    explicit SignInFixture(int tickMs = 1000) {
        // The page is a bare label; its object name is what atHome() looks for.
        auto userHome = std::make_shared<UserHomeScreenFactory>(UserHomeScreenFactory{[](bool) -> QWidget* {
            auto* page = new QLabel(QStringLiteral("خانه"));
            page->setObjectName(QStringLiteral("userHome"));
            return page;
        }});
        login = new LoginScreen({SendSmsLoginCodeUseCase(auth), LoginUseCase(auth, nullptr),
                                 SendEmailLoginCodeUseCase(auth), userHome, opener},
                                nullptr, tickMs);
        window.navigator->replaceAll(login);
        KitWindow::settle();
    }

    // Replaces the field's text the way a user would. ASCII goes in key by key, so the field's own
    // filtering and length limit act on each character. An empty text leaves the flag true and
    // sends no keys, so the field just stays empty.
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->clear();
        bool ascii = true;
        // One character outside ASCII sends the whole text down the second path: " pass ۱۲ " is
        // set in one go, not typed in part.
        for (const QChar ch : text)
            ascii = ascii && ch.unicode() < 128;
        if (ascii) {
            QTest::keyClicks(field, text);
            return;
        }
        // keyClicks cannot type Persian: set the text and send the edit signal, as typing does.
        field->setText(text);
        // QLineEdit::setText() emits textChanged but not textEdited, so code that listens for user
        // edits would miss the change without this line.
        emit field->textEdited(text);
    }

    // Null while any other page, or none, is on top, so the same call serves as the condition to
    // wait for and as the getter.
    VerificationScreen* verification() const {
        return qobject_cast<VerificationScreen*>(window.topContent());
    }
    bool atHome() const {
        return window.topContent() && window.topContent()->objectName() == QStringLiteral("userHome");
    }

    // Sends the mobile number and waits for the verification screen.
    VerificationScreen* openVerification(const QString& mobile = kTypedMobile) {
        // Leads through the real login form, so the request for the code is recorded in
        // auth->sendSms as well. QVERIFY cannot be used in a function that returns a value; a
        // screen that does not come up in time shows as a null result instead.
        type(login->mobileEdit(), mobile);
        login->submitButton()->click();
        spinUntil([this] { return verification() != nullptr; });
        KitWindow::settle();
        return verification();
    }

    // Default member initialisers run in declaration order before the constructor body, so the
    // repository, the opener and the window exist when the body builds the login screen.
    // Destruction runs the other way: the window goes before the repository and the opener.
    std::shared_ptr<FakeAuthRepository> auth = std::make_shared<FakeAuthRepository>();
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    KitWindow window;
    LoginScreen* login = nullptr;
};

} // namespace

// Tests script the server by filling auth->answers before the code is typed: sign-in calls take
// the replies in order, and auth->signIns.calls records what was sent. Setting signIns.hold keeps
// a reply back until the test resolves it, which makes the busy state observable. Slots ending in
// _data supply the rows for the slot of the same name, which runs once for each row.
class SignInScreensTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and each data row, also after a failed one, when
    // the local fixture is already destroyed. The container is shared by the whole process, and
    // KitWindow registers entries in it, so whatever is left would reach the next test.
    void cleanup() { DiContainer::instance().clear(); }

    // The accepted rows are different spellings of one number and must all be sent as
    // 989121234567.
    void mobileNumberIsNormalised_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("sent"); // 0: refused
        QTest::addColumn<QString>("error");
        QTest::newRow("09 and ten digits") << kTypedMobile << kMobile << QString();
        QTest::newRow("without the leading 0") << QStringLiteral("9121234567") << kMobile << QString();
        QTest::newRow("Persian digits") << QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷") << kMobile << QString();
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("٠٩١٢١٢٣٤٥٦٧") << kMobile << QString();
        // Thirteen characters are typed, but the dash and the blank are dropped and do not use up
        // the field's length, so all eleven digits fit.
        QTest::newRow("other characters dropped while typing")
            << QStringLiteral("0912-123 4567") << kMobile << QString();
        // This row has the right length and fails on its prefix alone; "0912123" below has the
        // right prefix and fails on its length alone. Both give the same message, while an empty
        // field has its own.
        QTest::newRow("08 prefix") << QStringLiteral("08121234567") << qint64(0)
                                   << QStringLiteral("تلفن همراه نامعتبر است.");
        QTest::newRow("ten digits not starting with 9")
            << QStringLiteral("8121234567") << qint64(0) << QStringLiteral("تلفن همراه نامعتبر است.");
        QTest::newRow("too short") << QStringLiteral("0912123") << qint64(0)
                                   << QStringLiteral("تلفن همراه نامعتبر است.");
        QTest::newRow("empty") << QString() << qint64(0) << QStringLiteral("تلفن همراه را وارد کنید.");
    }
    void mobileNumberIsNormalised() {
        QFETCH(QString, typed);
        QFETCH(qint64, sent);
        QFETCH(QString, error);
        SignInFixture f;
        SignInFixture::type(f.login->mobileEdit(), typed);
        f.login->submitButton()->click();
        // For a refused number there is no event to wait for, so the event loop is settled first
        // to give a wrongly started request the chance to show. The error belongs to the form
        // field itself.
        if (sent == 0) {
            KitWindow::settle();
            QVERIFY(f.auth->sendSms.calls.isEmpty());
            QCOMPARE(formFieldOf(f.login->mobileEdit())->errorText(), std::optional<QString>(error));
            return;
        }
        QVERIFY(spinUntil([&] { return f.verification() != nullptr; }));
        // Comparing the whole list checks the value and also that a single click sent a single
        // request.
        QCOMPARE(f.auth->sendSms.calls, QList<qint64>{sent});
    }

    // Twelve digits are typed and the last, 8, is dropped, which leaves the first eleven: the
    // valid number.
    void twelfthDigitCannotBeTyped() {
        SignInFixture f;
        f.login->mobileEdit()->setFocus();
        QTest::keyClicks(f.login->mobileEdit(), QStringLiteral("091212345678"));
        QCOMPARE(f.login->mobileEdit()->text(), kTypedMobile);
    }

    // A paste is normalised (digits of every set, blanks, separators and marks dropped) before the field's
    // length holds, so that the whole number arrives.
    void pastedNumbersArriveWhole_data() {
        QTest::addColumn<QString>("field"); // "mobile" or "code"
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        const QString mobile = QStringLiteral("09120000000");
        // Sixteen characters, of which twelve are digits. Cutting the raw text to the field's
        // eleven places would lose the end of the number; normalising first turns +98 into 0 and
        // leaves exactly eleven digits.
        QTest::newRow("international with blanks")
            << "mobile" << QStringLiteral("+98 912 000 0000") << mobile;
        QTest::newRow("international with 00") << "mobile" << QStringLiteral("0098 912 000 0000") << mobile;
        // The right-to-left mark (U+200F) is invisible and easily comes along when text is copied
        // from a right-to-left page.
        QTest::newRow("Persian digits, blanks and an RLM")
            << "mobile" << QStringLiteral("\u200F۰۹۱۲ ۰۰۰ ۰۰۰۰") << mobile;
        QTest::newRow("dashes and marks")
            << "mobile" << QStringLiteral("\u200E0912-000-0000\u200F") << mobile;
        // Eight characters for a six-digit code: if the raw text were cut at six, the two marks
        // would take two places and only 1234 would be left.
        QTest::newRow("code with two marks in front")
            << "code" << QStringLiteral("\u200F\u200E123456") << QStringLiteral("123456");
        QTest::newRow("code of Arabic-Indic digits and blanks")
            << "code" << QStringLiteral("١٢٣ ٤٥٦") << QStringLiteral("123456");
    }
    void pastedNumbersArriveWhole() {
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        SignInFixture f;
        QLineEdit* edit = f.login->mobileEdit();
        // The code field belongs to the verification screen, so this row has to pass the login
        // form first; the mobile rows stay on the login screen.
        if (field == "code") {
            VerificationScreen* screen = f.openVerification();
            QVERIFY(screen);
            edit = screen->codeEdit();
        }
        edit->setFocus();
        // The clipboard and the key sequence take the path of a real paste. setText() would go
        // round the handling under test.
        QApplication::clipboard()->setText(pasted);
        QTest::keySequence(edit, QKeySequence::Paste);
        QCOMPARE(edit->text(), shown);
    }

    // Persian placeholders are never letter-spaced; the digits typed into the same fields are.
    void placeholdersKeepTheirJoining() {
        SignInFixture f;
        VerificationScreen* screen = f.openVerification();
        QVERIFY(screen);
        // The recovery and password fields exist from the start, though the screen is still at its
        // verification step, so they can be checked without going through the steps.
        for (QLineEdit* edit : {screen->codeEdit(), screen->recoveryEdit(), screen->passwordEdit()}) {
            QVERIFY(edit->text().isEmpty());
            QVERIFY(!edit->placeholderText().isEmpty());
            QCOMPARE(edit->font().letterSpacing(), 0.0);
        }
        // The spacing follows the text at once, with no event loop in between: 8 for recovery
        // digits, 2 for a Latin password and back to 0 for a Persian one, whose joined letters
        // would be pulled apart by spacing.
        screen->recoveryEdit()->setText(QStringLiteral("12"));
        QCOMPARE(screen->recoveryEdit()->font().letterSpacing(), 8.0);
        screen->passwordEdit()->setText(QStringLiteral("secret"));
        QCOMPARE(screen->passwordEdit()->font().letterSpacing(), 2.0);
        screen->passwordEdit()->setText(QStringLiteral("رمز"));
        QCOMPARE(screen->passwordEdit()->font().letterSpacing(), 0.0);
    }

    // The leading blank is part of the result, so the word can be put straight between two words
    // of the hint: one number gives "به این شماره", two give "به این دو شماره". For 0 and 6 the
    // count stays in digits.
    void smsNumberCountWord_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("word");
        QTest::newRow("0") << 0 << QStringLiteral(" 0");
        QTest::newRow("1") << 1 << QString();
        QTest::newRow("2") << 2 << QStringLiteral(" دو");
        QTest::newRow("3") << 3 << QStringLiteral(" سه");
        QTest::newRow("5") << 5 << QStringLiteral(" پنج");
        QTest::newRow("6") << 6 << QStringLiteral(" 6");
    }
    void smsNumberCountWord() {
        QFETCH(int, count);
        QFETCH(QString, word);
        // The qualified name is needed: inside the class the bare name finds this slot, which
        // hides the free function and takes no arguments.
        QCOMPARE(pelvora::smsNumberCountWord(count), word);
    }

    void smsHint_data() {
        QTest::addColumn<std::optional<QStringList>>("numbers");
        QTest::addColumn<QString>("numbersPart"); // empty: no hint
        QTest::addColumn<QString>("countPart");
        // A missing list and an empty one count the same: neither gives a hint.
        QTest::newRow("none") << std::optional<QStringList>() << QString() << QString();
        QTest::newRow("empty list") << std::optional<QStringList>(QStringList{}) << QString() << QString();
        // The server's numbers stand isolated (U+2068 … U+2069), without bidi controls of their own.
        QTest::newRow("one") << std::optional<QStringList>(QStringList{QStringLiteral("3000")})
                             << QStringLiteral("شماره \u20683000\u2069 روی")
                             << QStringLiteral("به این شماره");
        // From two numbers on the noun is plural and contains a zero-width non-joiner (U+200C),
        // which must match exactly. The isolates keep the digits from being reordered with the
        // right-to-left text around them.
        QTest::newRow("two") << std::optional<QStringList>(
                                    QStringList{QStringLiteral("1000"), QStringLiteral("2000")})
                             << QStringLiteral("شماره\u200Cهای \u20681000\u2069 و \u20682000\u2069 روی")
                             << QStringLiteral("به این دو شماره");
        // The override (U+202E) would turn round the display of what follows it. It is removed, so
        // the expected text is the same as in the row above.
        QTest::newRow("an override in a number")
            << std::optional<QStringList>(QStringList{QStringLiteral("\u202E1000"), QStringLiteral("2000")})
            << QStringLiteral("شماره\u200Cهای \u20681000\u2069 و \u20682000\u2069 روی")
            << QStringLiteral("به این دو شماره");
        const QStringList five{"1", "2", "3", "4", "5"};
        QTest::newRow("five")
            << std::optional<QStringList>(five)
            << QStringLiteral(
                   "\u20681\u2069 و \u20682\u2069 و \u20683\u2069 و \u20684\u2069 و \u20685\u2069 روی")
            << QStringLiteral("به این پنج شماره");
        // Five is still written as a word in the count part, six as a digit, in line with
        // smsNumberCountWord().
        const QStringList six{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("six") << std::optional<QStringList>(six) << QStringLiteral("\u20686\u2069 روی")
                             << QStringLiteral("به این 6 شماره");
    }
    void smsHint() {
        QFETCH(std::optional<QStringList>, numbers);
        QFETCH(QString, numbersPart);
        QFETCH(QString, countPart);
        const std::optional<QString> hint = smsHintText(numbers);
        // The same through the screen: the hint row exists only with numbers.
        SignInFixture f;
        // The numbers reach the screen with the reply to the SMS request, so they must be set
        // before openVerification() sends it.
        f.auth->numbers = numbers;
        VerificationScreen* screen = f.openVerification();
        QVERIFY(screen);
        if (numbersPart.isEmpty()) {
            QVERIFY(!hint);
            QVERIFY(!screen->smsHintLabel());
            return;
        }
        QVERIFY(hint);
        // Only the two varying parts are fixed here, not the wording around them. The full hint is
        // printed on failure, since a mismatch in invisible characters is hard to find otherwise.
        QVERIFY2(hint->contains(numbersPart), qPrintable(*hint));
        QVERIFY2(hint->contains(countPart), qPrintable(*hint));
        QVERIFY(screen->smsHintLabel() && screen->smsHintLabel()->isVisible());
        QCOMPARE(screen->smsHintLabel()->text(), *hint);
    }

    // The shape of a successful reply picks the next step: a user with an id is signed in, a user
    // with id 0 still needs the password, and a reply without a user leads to registration.
    void replyShapeLeadsToStep_data() {
        QTest::addColumn<int>("reply"); // 0 signed in, 1 password with hint, 2 password without, 3 no user
        QTest::addColumn<int>("step");  // -1: user home
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shownHint"); // the server's hint isolated, without bidi controls
        QTest::newRow("user with id") << 0 << -1 << QString() << QString();
        QTest::newRow("id 0 with hint")
            << 1 << int(VerificationScreen::Step::password) << QStringLiteral("شهر تولد")
            << QStringLiteral("\u2068شهر تولد\u2069");
        // The override is dropped and the hint is wrapped in isolates, so the shown text equals
        // that of the row before although the server's text differs.
        QTest::newRow("id 0, an override in the hint")
            << 1 << int(VerificationScreen::Step::password) << QStringLiteral("\u202Eشهر تولد")
            << QStringLiteral("\u2068شهر تولد\u2069");
        QTest::newRow("id 0 without hint")
            << 2 << int(VerificationScreen::Step::password) << QString() << QString();
        QTest::newRow("data without user")
            << 3 << int(VerificationScreen::Step::registration) << QString() << QString();
    }
    void replyShapeLeadsToStep() {
        QFETCH(int, reply);
        QFETCH(int, step);
        QFETCH(QString, hint);
        SignInFixture f;
        f.auth->answers = {reply == 0   ? FakeAuthRepository::signedIn()
                           : reply == 1 ? FakeAuthRepository::askPassword(hint)
                           : reply == 2 ? FakeAuthRepository::askPassword()
                                        : FakeAuthRepository::noAccount()};
        VerificationScreen* screen = f.openVerification();
        // The label contains a tatweel (U+0640), which the comparison needs exactly. It changes to
        // "ورود" once the code is accepted, so it also tells the steps apart.
        QCOMPARE(screen->submitLabel(), QStringLiteral("تاییـد"));
        // Leading zeros are not sent: the code travels as an integer.
        SignInFixture::type(screen->codeEdit(), QStringLiteral("012345"));
        // Typing the sixth digit has already submitted the code. After a full sign-in the home
        // page is the only page in the navigator, so going back cannot return to the login screen,
        // and the checks on the verification screen below do not apply.
        if (step < 0) {
            QVERIFY(spinUntil([&] { return f.atHome(); }));
            QCOMPARE(f.window.navigator->depth(), 1);
            QCOMPARE(f.auth->signIns.calls.first().sms.code, std::optional<qint64>(12345));
            return;
        }
        QVERIFY(spinUntil([&] { return int(screen->step()) == step; }));
        QCOMPARE(f.auth->signIns.calls.first().sms.code, std::optional<qint64>(12345));
        // The time limit concerns the SMS code. Once the code has been accepted the countdown
        // stops and its label disappears, whichever step follows.
        QVERIFY(!screen->isCountdownRunning());
        QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("countdown"))->isVisible(), false);
        QCOMPARE(screen->submitLabel(), QStringLiteral("ورود"));
        if (step == int(VerificationScreen::Step::password)) {
            QCOMPARE(screen->passwordHintLabel()->isVisible(), !hint.isEmpty());
            // QTEST compares with the row's shownHint column directly. Without a hint the text
            // must be empty, not an empty pair of isolates.
            QTEST(screen->passwordHintLabel()->text(), "shownHint");
            QVERIFY(screen->forgotPasswordButton()->isVisible());
        }
    }

    void laterStepsSendWhatWasTyped() {
        SignInFixture f;
        // The first reply answers the code and opens the registration step; the second answers the
        // submitted names.
        f.auth->answers = {FakeAuthRepository::noAccount(), FakeAuthRepository::signedIn()};
        VerificationScreen* screen = f.openVerification();
        SignInFixture::type(screen->codeEdit(), QStringLiteral("123456"));
        QVERIFY(spinUntil([&] { return screen->step() == VerificationScreen::Step::registration; }));
        // Names are sent without their outer blanks: "  علی " arrives as "علی". The password, in
        // contrast, keeps its blanks.
        SignInFixture::type(screen->firstNameEdit(), QStringLiteral("  علی "));
        SignInFixture::type(screen->lastNameEdit(), QStringLiteral(" محمدی  "));
        screen->submitButton()->click();
        QVERIFY(spinUntil([&] { return f.atHome(); }));
        const auto& call = f.auth->signIns.calls.at(1);
        QCOMPARE(call.sms.code, std::optional<qint64>(123456)); // still the accepted code
        QCOMPARE(call.user->profile->firstName, QStringLiteral("علی"));
        QCOMPARE(call.user->profile->lastName, QStringLiteral("محمدی"));
    }

    void blankNamesAreRefused() {
        SignInFixture f;
        f.auth->answers = {FakeAuthRepository::noAccount()};
        VerificationScreen* screen = f.openVerification();
        SignInFixture::type(screen->codeEdit(), QStringLiteral("123456"));
        QVERIFY(spinUntil([&] { return screen->step() == VerificationScreen::Step::registration; }));
        // Three blanks count as no name, and the last name is not touched at all. Both fields must
        // report their error from the one press, so the check does not stop at the first. The one
        // recorded call is that of the code.
        SignInFixture::type(screen->firstNameEdit(), QStringLiteral("   "));
        screen->submitButton()->click();
        KitWindow::settle();
        QCOMPARE(f.auth->signIns.calls.size(), 1);
        QCOMPARE(formFieldOf(screen->firstNameEdit())->errorText(),
                 std::optional<QString>(QStringLiteral("نام را وارد کنید.")));
        QCOMPARE(formFieldOf(screen->lastNameEdit())->errorText(),
                 std::optional<QString>(QStringLiteral("نام خانوادگی را وارد کنید.")));
    }

    // The fields of the old step fade out over those of the new one, which take the keyboard at once; the
    // fields' height follows.
    void stepChangeCrossFades() {
        SignInFixture f;
        f.auth->answers = {FakeAuthRepository::askPassword(QStringLiteral("شهر تولد"))};
        VerificationScreen* screen = f.openVerification();
        // hasFocus() is only true in an active window, which the window does not become by itself
        // offscreen.
        QApplication::setActiveWindow(f.window.window.get());
        auto* fields = screen->findChild<CrossFadeStack*>(QStringLiteral("stepFields"));
        QVERIFY(fields);
        // The scale is shared by all animations, so it is raised only after the screen has opened;
        // otherwise the opening would be slowed too. At 100 the fade lasts long enough for both
        // pages to be examined while it runs.
        theme::motion::setAnimationScale(100); // driven by hand below
        SignInFixture::type(screen->codeEdit(), QStringLiteral("123456"));
        QVERIFY(spinUntil([&] { return screen->step() == VerificationScreen::Step::password; }));
        QVariantAnimation* run = fields->transition();
        QVERIFY(run);
        QVERIFY(screen->codeEdit()->isVisible());
        QVERIFY(screen->passwordEdit()->isVisible());
        QVERIFY(screen->passwordEdit()->hasFocus());
        // Setting the time to the full duration finishes the animation at once, so the test does
        // not wait for the stretched fade.
        run->setCurrentTime(run->duration());
        KitWindow::settle();
        QVERIFY(!screen->codeEdit()->isVisible());
        QVERIFY(screen->passwordEdit()->isVisible());
        // The height must fit the new page alone; a height left over from the old step would
        // differ from one of these two values.
        QCOMPARE(fields->height(), fields->heightForWidth(fields->width()));
        QCOMPARE(fields->height(), fields->currentPage()->height());
        theme::motion::setAnimationScale(0);
    }

    void passwordIsSentAsTypedAndRecoveryComesBack() {
        SignInFixture f;
        // Asking for a recovery code takes no entry from this list: although it is requested twice
        // below, the second reply is still there for the password.
        f.auth->answers = {FakeAuthRepository::askPassword(), FakeAuthRepository::signedIn()};
        VerificationScreen* screen = f.openVerification();
        SignInFixture::type(screen->codeEdit(), QStringLiteral("123456"));
        QVERIFY(spinUntil([&] { return screen->step() == VerificationScreen::Step::password; }));
        // The forgotten-password step, then back to the password step.
        screen->forgotPasswordButton()->click();
        QVERIFY(spinUntil([&] { return screen->step() == VerificationScreen::Step::recovery; }));
        QCOMPARE(screen->recoveryMessageLabel()->text(),
                 QStringLiteral("کد بازیابی به \u2068r***@example.com\u2069 ارسال شد."));
        SignInFixture::type(screen->recoveryEdit(), QStringLiteral("111"));
        // Inside the recovery step, back changes the step within the screen instead of closing it,
        // and does so before click() returns, so no waiting is needed.
        screen->backButton()->click();
        QCOMPARE(screen->step(), VerificationScreen::Step::password);
        QCOMPARE(screen->submitLabel(), QStringLiteral("ورود"));
        // The system back action also returns from recovery without closing.
        screen->forgotPasswordButton()->click();
        QVERIFY(spinUntil([&] { return screen->step() == VerificationScreen::Step::recovery; }));
        QVERIFY(screen->recoveryEdit()->text().isEmpty()); // cleared for each new code
        // False means that no page was popped: the screen used the action to leave the recovery
        // step.
        QVERIFY(!f.window.navigator->maybePop());
        QCOMPARE(screen->step(), VerificationScreen::Step::password);

        // Blanks at both ends belong to the password and are kept, but Persian digits are turned
        // into ASCII ones: " pass ۱۲ " is sent as " pass 12 ".
        SignInFixture::type(screen->passwordEdit(), QStringLiteral(" pass ۱۲ "));
        screen->submitButton()->click();
        QVERIFY(spinUntil([&] { return f.atHome(); }));
        QCOMPARE(f.auth->signIns.calls.at(1).user->password,
                 std::optional<QString>(QStringLiteral(" pass 12 ")));
    }

    // Enter in the password and in the recovery code submits the step as the button does.
    void enterSubmitsTheLastSteps_data() {
        QTest::addColumn<bool>("recovery");
        QTest::newRow("password") << false;
        QTest::newRow("recovery code") << true;
    }
    void enterSubmitsTheLastSteps() {
        QFETCH(bool, recovery);
        SignInFixture f;
        f.auth->answers = {FakeAuthRepository::askPassword(), FakeAuthRepository::signedIn()};
        VerificationScreen* screen = f.openVerification();
        SignInFixture::type(screen->codeEdit(), QStringLiteral("123456"));
        QVERIFY(spinUntil([&] { return screen->step() == VerificationScreen::Step::password; }));
        QLineEdit* last = screen->passwordEdit();
        if (recovery) {
            screen->forgotPasswordButton()->click();
            QVERIFY(spinUntil([&] { return screen->step() == VerificationScreen::Step::recovery; }));
            last = screen->recoveryEdit();
        }
        // Empty: the check refuses and nothing is sent.
        last->setFocus();
        QTest::keyClick(last, Qt::Key_Return);
        KitWindow::settle();
        // The one call so far is that of the SMS code, which led to this step.
        QCOMPARE(f.auth->signIns.calls.size(), 1);
        SignInFixture::type(last, recovery ? QStringLiteral("654321") : QStringLiteral("secret"));
        QTest::keyClick(last, Qt::Key_Return);
        QVERIFY(spinUntil([&] { return f.atHome(); }));
        QCOMPARE(f.auth->signIns.calls.size(), 2);
        // The recovery code travels in the email part of the call and the password in the user
        // part. The fallback 0 makes a missing email part fail the comparison instead of
        // dereferencing an empty value.
        if (recovery)
            QCOMPARE(f.auth->signIns.calls.at(1).email ? f.auth->signIns.calls.at(1).email->code : 0,
                     qint64(654321));
        else
            QCOMPARE(f.auth->signIns.calls.at(1).user->password,
                     std::optional<QString>(QStringLiteral("secret")));
    }

    // A focused empty field still shows what it is for, drawn in the box; typing replaces it.
    void focusedEmptyFieldsShowTheirName_data() {
        // Apart from "mobile", the values are the object names of the fields, as findChild() uses
        // them below.
        QTest::addColumn<QString>("field");
        QTest::newRow("mobile") << "mobile";
        QTest::newRow("verification code") << "verificationCode";
        QTest::newRow("first name") << "firstName";
        QTest::newRow("last name") << "lastName";
        QTest::newRow("password") << "password";
        QTest::newRow("recovery code") << "recoveryCode";
    }
    void focusedEmptyFieldsShowTheirName() {
        QFETCH(QString, field);
        SignInFixture f;
        QApplication::setActiveWindow(f.window.window.get());
        QLineEdit* edit = f.login->mobileEdit();
        if (field != QLatin1String("mobile")) {
            // The name fields appear only after a reply without an account, the password and
            // recovery fields only after one that asks for a password.
            const bool named = field == QLatin1String("firstName") || field == QLatin1String("lastName");
            f.auth->answers = {named ? FakeAuthRepository::noAccount() : FakeAuthRepository::askPassword()};
            VerificationScreen* screen = f.openVerification();
            if (field != QLatin1String("verificationCode")) {
                SignInFixture::type(screen->codeEdit(), QStringLiteral("123456"));
                QVERIFY(spinUntil([&] { return screen->step() != VerificationScreen::Step::verification; }));
            }
            if (field == QLatin1String("recoveryCode")) {
                screen->forgotPasswordButton()->click();
                QVERIFY(spinUntil([&] { return screen->step() == VerificationScreen::Step::recovery; }));
            }
            KitWindow::settle();
            edit = screen->findChild<QLineEdit*>(field);
        }
        QVERIFY(edit && edit->isVisible());
        edit->clear();
        edit->setFocus();
        KitWindow::settle();
        QVERIFY(edit->hasFocus());
        // Dark pixels in the middle of the box, away from its border and icons; the caret alone gives a thin
        // line at most.
        const auto ink = [edit] {
            // Counts pixels with a grey value below 200, leaving out six rows at the top and
            // bottom and a quarter of the width on each side: in an image 200 wide, x runs from 50
            // to 149.
            const QImage shown = edit->grab().toImage();
            int dark = 0;
            for (int y = 6; y < shown.height() - 6; ++y)
                for (int x = shown.width() / 4; x < shown.width() * 3 / 4; ++x)
                    dark += qGray(shown.pixel(x, y)) < 200 ? 1 : 0;
            return dark;
        };
        const int withName = ink();
        // In a box 40 high, 28 rows are counted, so a caret one pixel wide gives at most 28 and
        // stays under the limit; only drawn text gets above it.
        QVERIFY2(withName > 40, qPrintable(QString::number(withName)));
        edit->setText(QStringLiteral("1"));
        KitWindow::settle();
        QVERIFY(!edit->findChild<QLabel*>(QStringLiteral("focusedPlaceholder"))->isVisible());
        edit->clear();
        // The label belongs to a field that is both focused and empty. Text hid it above; here the
        // field is empty again and the lost focus alone must hide it.
        edit->clearFocus();
        KitWindow::settle();
        QVERIFY(!edit->findChild<QLabel*>(QStringLiteral("focusedPlaceholder"))->isVisible());
    }

    void attemptEndedInEachStep_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("status");
        // Both statuses end the whole sign-in attempt, whichever step receives them. For a failure
        // that leaves the step open see otherFailureKeepsTheStep().
        for (int status : {434, 423}) {
            const QByteArray suffix = " " + QByteArray::number(status);
            QTest::newRow("verification" + suffix) << int(VerificationScreen::Step::verification) << status;
            QTest::newRow("registration" + suffix) << int(VerificationScreen::Step::registration) << status;
            QTest::newRow("password" + suffix) << int(VerificationScreen::Step::password) << status;
            QTest::newRow("recovery" + suffix) << int(VerificationScreen::Step::recovery) << status;
        }
    }
    void attemptEndedInEachStep() {
        QFETCH(int, step);
        QFETCH(int, status);
        const QString message = QStringLiteral("مهلت ورود به پایان رسیده است.");
        SignInFixture f;
        using Step = VerificationScreen::Step;
        const auto ending = FakeAuthRepository::failing(status, message);
        // The ending comes last, after the reply that leads to the step under test. Recovery
        // shares the list of the password step, since requesting the recovery code takes no entry
        // from it.
        switch (Step(step)) {
        case Step::verification:
            f.auth->answers = {ending};
            break;
        case Step::registration:
            f.auth->answers = {FakeAuthRepository::noAccount(), ending};
            break;
        case Step::password:
        case Step::recovery:
            f.auth->answers = {FakeAuthRepository::askPassword(), ending};
            break;
        }
        // The screen closes during the test; a QPointer turns null when its object is destroyed,
        // where a plain pointer would dangle.
        QPointer<VerificationScreen> screen = f.openVerification();
        SignInFixture::type(screen->codeEdit(), QStringLiteral("123456"));
        if (Step(step) != Step::verification) {
            // Recovery is only reachable from the password step, so that step is awaited first and
            // the forgotten-password button pressed there.
            const Step reached = Step(step) == Step::recovery ? Step::password : Step(step);
            QVERIFY(spinUntil([&] { return screen->step() == reached; }));
            if (Step(step) == Step::registration) {
                SignInFixture::type(screen->firstNameEdit(), QStringLiteral("علی"));
                SignInFixture::type(screen->lastNameEdit(), QStringLiteral("محمدی"));
            } else if (Step(step) == Step::password) {
                SignInFixture::type(screen->passwordEdit(), QStringLiteral("secret"));
            } else {
                screen->forgotPasswordButton()->click();
                QVERIFY(spinUntil([&] { return screen->step() == Step::recovery; }));
                SignInFixture::type(screen->recoveryEdit(), QStringLiteral("654321"));
            }
            screen->submitButton()->click();
        }
        QVERIFY(spinUntil([&] { return f.window.topContent() == f.login; }));
        KitWindow::settle();
        // The number stays in the field, so the user can ask for a new code without typing it
        // again. Only the end of the countdown clears it.
        QCOMPARE(f.login->mobileEdit()->text(), kTypedMobile);
        QVERIFY(f.window.messages()->current());
        QCOMPARE(f.window.messages()->current()->text, message);
        QCOMPARE(f.window.messages()->waiting(), 0); // shown once
    }

    void otherFailureKeepsTheStep() {
        SignInFixture f;
        // Unlike 434 and 423, status 422 rejects only this entry: the message is shown while the
        // screen, its step and the typed code stay as they are.
        f.auth->answers = {FakeAuthRepository::failing(422, QStringLiteral("کد وارد شده صحیح نیست."))};
        VerificationScreen* screen = f.openVerification();
        SignInFixture::type(screen->codeEdit(), QStringLiteral("123456"));
        QVERIFY(spinUntil([&] { return f.window.messages()->current().has_value(); }));
        QCOMPARE(f.window.topContent(), screen);
        QCOMPARE(screen->step(), VerificationScreen::Step::verification);
        QVERIFY(screen->isCountdownRunning()); // a rejected code leaves it running
        QCOMPARE(screen->codeEdit()->text(), QStringLiteral("123456"));
    }

    void autoSubmitFiresOnceWhileBusy() {
        SignInFixture f;
        // The call is recorded when it starts, but its reply waits for resolve(). Without the hold
        // the screen could leave the busy state before it is examined.
        f.auth->signIns.hold = std::make_shared<Pending<bool>>();
        f.auth->answers = {FakeAuthRepository::signedIn()};
        VerificationScreen* screen = f.openVerification();
        screen->codeEdit()->setFocus();
        QTest::keyClicks(screen->codeEdit(), QStringLiteral("12345"));
        KitWindow::settle();
        QCOMPARE(f.auth->signIns.calls.size(), 0); // five digits: nothing yet
        QTest::keyClicks(screen->codeEdit(), QStringLiteral("6"));
        // Checked right after the key with no event loop in between: the submission starts within
        // the key event itself.
        QCOMPARE(f.auth->signIns.calls.size(), 1); // the sixth digit submits without a press
        QVERIFY(screen->isBusy());
        QVERIFY(!screen->submitButton()->isEnabled());
        // A new six-digit code while the first is in flight starts nothing.
        SignInFixture::type(screen->codeEdit(), QStringLiteral("۶۵۴۳۲۱"));
        // The Persian digits make a complete code, and the button is pressed as well, so both ways
        // to submit are tried while the first call is pending. The recorded code must remain
        // 123456.
        screen->submitButton()->click();
        KitWindow::settle();
        QCOMPARE(f.auth->signIns.calls.size(), 1);
        QCOMPARE(f.auth->signIns.calls.first().sms.code, std::optional<qint64>(123456));
        f.auth->signIns.hold->resolve(true);
        QVERIFY(spinUntil([&] { return f.atHome(); }));
        QCOMPARE(f.auth->signIns.calls.size(), 1);
    }

    void countdownRunsToItsEnd() {
        // Ticks of 10 ms: with 1 ms ticks a loaded machine ran the last two between two looks.
        SignInFixture f(10);
        VerificationScreen* screen = f.openVerification();
        // An upper bound, not an exact value, because ticks may already have passed while the
        // screen was opening. The whole run takes 180 ticks, about 1.8 seconds at 10 ms.
        QVERIFY(screen->remainingSeconds() <= VerificationScreen::countdownSeconds);
        // The first condition ends the wait if the screen has closed early, rather than reading
        // from a null pointer; the next line then tells the two outcomes apart.
        QVERIFY(spinUntil([&] { return !f.verification() || f.verification()->remainingSeconds() == 0; }));
        QVERIFY(f.verification());
        QCOMPARE(screen->countdownText(), QStringLiteral("00:00"));
        // The tick after 00:00 closes the screen and clears the mobile field.
        QVERIFY(spinUntil([&] { return f.window.topContent() == f.login; }));
        KitWindow::settle();
        // Expiry drops the number and sends no sign-in call, whereas going back by hand keeps the
        // number.
        QVERIFY(f.login->mobileEdit()->text().isEmpty());
        QVERIFY(f.auth->signIns.calls.isEmpty());
    }

    void countdownTextStartsAtThreeMinutes() {
        // Built without login screen or window, as only the initial state is read. A tick of one
        // minute rules out a step before the checks, so 180 seconds show as exactly 03:00.
        VerificationScreen screen(nullptr, nullptr, nullptr, kMobile, std::nullopt, 60000);
        QCOMPARE(screen.countdownText(), QStringLiteral("03:00"));
        QCOMPARE(screen.remainingSeconds(), 180);
        QVERIFY(screen.isCountdownRunning());
    }

    void countdownWaitsForASubmissionInFlight() {
        // With ticks of 1 ms the countdown reaches zero in a fraction of a second, well within the
        // time the reply is held.
        SignInFixture f(1);
        f.auth->signIns.hold = std::make_shared<Pending<bool>>();
        f.auth->answers = {FakeAuthRepository::signedIn()};
        QPointer<VerificationScreen> screen = f.openVerification();
        SignInFixture::type(screen->codeEdit(), QStringLiteral("123456"));
        QVERIFY(screen->isBusy());
        QVERIFY(spinUntil([&] { return screen && screen->remainingSeconds() == 0; }));
        // Several more ticks pass: the screen stays while the reply is awaited.
        QVERIFY(!spinUntil([&] { return !screen || f.window.topContent() != screen; }, 100));
        f.auth->signIns.hold->resolve(true);
        QVERIFY(spinUntil([&] { return f.atHome(); }));
    }

    void signInReplyAfterGoingBackStillReachesHome() {
        SignInFixture f;
        f.auth->signIns.hold = std::make_shared<Pending<bool>>();
        f.auth->answers = {FakeAuthRepository::signedIn()};
        VerificationScreen* screen = f.openVerification();
        SignInFixture::type(screen->codeEdit(), QStringLiteral("123456"));
        // Going back is possible while the call is pending and does not cancel it. When the reply
        // arrives, the home page replaces the login screen instead of being pushed on top, which
        // the depth of 1 confirms.
        screen->backButton()->click();
        QVERIFY(spinUntil([&] { return f.window.topContent() == f.login; }));
        f.auth->signIns.hold->resolve(true);
        QVERIFY(spinUntil([&] { return f.atHome(); }));
        QCOMPARE(f.window.navigator->depth(), 1);
    }

    // Leaving by hand is neither a failure nor an expiry: no message appears and the number
    // remains.
    void backClosesWithoutResultAndKeepsTheNumber() {
        SignInFixture f;
        VerificationScreen* screen = f.openVerification();
        screen->backButton()->click();
        QVERIFY(spinUntil([&] { return f.window.topContent() == f.login; }));
        KitWindow::settle();
        QCOMPARE(f.login->mobileEdit()->text(), kTypedMobile);
        QVERIFY(!f.window.messages()->current());
    }

    void termsLinksOpenTheirPages_data() {
        QTest::addColumn<bool>("privacy");
        QTest::addColumn<int>("activation"); // 0 a click, else the key pressed on the focused link
        QTest::addColumn<QString>("path");
        for (bool privacy : {false, true}) {
            // The recorded URL's path is compared whole, including the slash at its end.
            const QString path = privacy ? QStringLiteral("/privacy/") : QStringLiteral("/terms/");
            const char* name = privacy ? "privacy" : "terms";
            QTest::addRow("%s, click", name) << privacy << 0 << path;
            QTest::addRow("%s, Enter", name) << privacy << int(Qt::Key_Return) << path;
            QTest::addRow("%s, Space", name) << privacy << int(Qt::Key_Space) << path;
        }
    }
    void termsLinksOpenTheirPages() {
        QFETCH(bool, privacy);
        QFETCH(int, activation);
        QFETCH(QString, path);
        SignInFixture f;
        const std::shared_ptr<RecordingOpener> opener = f.opener;
        TermsLine* terms = f.login->termsLine();
        // text() gives the whole sentence with the words of both links in it, although the links
        // are widgets of their own.
        QCOMPARE(terms->text(), QStringLiteral("با ورود، شرایط استفاده و سیاست محرمانگی را "
                                               "می‌پذیرید."));
        InlineLink* link = privacy ? terms->privacyLink() : terms->termsLink();
        // Tab reaches the links but a click does not move the focus to them.
        QVERIFY(link->isVisible() && link->focusPolicy() == Qt::TabFocus);
        if (activation == 0) {
            QTest::mouseClick(link, Qt::LeftButton);
        } else {
            link->setFocus();
            QTest::keyClick(link, Qt::Key(activation));
        }
        QCOMPARE(opener->opened.size(), 1);
        QCOMPARE(opener->opened.first().path(), path);
        // A press that leaves the link before its release opens nothing.
        QTest::mousePress(link, Qt::LeftButton);
        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-5, -5));
        QCOMPARE(opener->opened.size(), 1);
    }

    void loginScreenFactoryBuildsTheLoginScreen() {
        SignInFixture f;
        // The kit window registered a stand-in; the real one replaces it.
        DiContainer& c = DiContainer::instance();
        // The lambdas capture the shared pointer by value, so the registrations keep the
        // repository alive until cleanup() clears the container, which happens after the fixture
        // is gone.
        c.registerSingleton<SendSmsLoginCodeUseCase>(
            [auth = f.auth](DiContainer&) { return std::make_shared<SendSmsLoginCodeUseCase>(auth); });
        c.registerSingleton<SendEmailLoginCodeUseCase>(
            [auth = f.auth](DiContainer&) { return std::make_shared<SendEmailLoginCodeUseCase>(auth); });
        c.registerSingleton<LoginUseCase>(
            [auth = f.auth](DiContainer&) { return std::make_shared<LoginUseCase>(auth, nullptr); });
        // The existing entry is removed first, so the factory fetched below can only come from
        // registerLoginScreenFactory().
        c.remove<LoginScreenFactory>();
        registerLoginScreenFactory(c);
        // The page goes into no window and gets no parent here, so the test deletes it itself.
        QWidget* page = DiContainer::instance().get<LoginScreenFactory>()->create();
        QVERIFY(qobject_cast<LoginScreen*>(page));
        delete page;
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the source that moc generates has to be
// included after it; without that the meta-object is missing and linking fails.
PELVORA_TEST(SignInScreensTest)
#include "tst_sign_in_screens.moc"
