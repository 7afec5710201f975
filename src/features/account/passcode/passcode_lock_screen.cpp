/*
 * Asks for the passcode and opens the rest of the program once it is right. A try passes through
 * field validation, the wait check, the passcode check with its counting, and then the session
 * check that decides between the user home and sign-in. PasscodeAttempts holds the count and the
 * wait, while the screen only displays them, with refreshWait() copying the remaining time into
 * the label and running the timer for as long as there is some. The attempts object is shared and
 * outlives the screen, so a check already under way can still be counted.
 */
#include "features/account/passcode/passcode_lock_screen.h"

#include "api/account/session_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "core/base/di_container.h"
#include "core/base/require_service.h"
#include "core/l10n/validators.h"
#include "core/prefs/preferences.h"
#include "features/account/passcode/passcode_attempts.h"
#include "features/account/passcode/secret_line_edit.h"
#include "features/account/sign_in/sign_in_page.h"
#include "features/account/user_home_screen_factory.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace pelvora {

namespace {

const QString kWrongPasscode = QStringLiteral("کد ورود نادرست است.");

// Whether the code was right; the attempts count it (a failure, or a reset) even when the screen has gone.
QCoro::Task<bool> countAttempt(QCoro::Task<bool> checking, std::shared_ptr<PasscodeAttempts> attempts) {
    const bool right = co_await std::move(checking);
    if (!right) {
        auto recording = attempts->recordFailure();
        co_await std::move(recording);
        co_return false;
    }
    auto resetting = attempts->reset();
    co_await std::move(resetting);
    co_return true;
}

} // namespace

PasscodeLockUseCases PasscodeLockUseCases::fromContainer() {
    auto& c = DiContainer::instance();
    auto attempts = c.tryGet<PasscodeAttempts>();
    // Falls back to a private counter over the registered preferences, so attempts is set either
    // way. If there are no preferences either, that counter works in memory only.
    if (!attempts)
        attempts = std::make_shared<PasscodeAttempts>(c.tryGet<Preferences>());
    return {c.tryGet<VerifyPasscodeUseCase>(), c.tryGet<SessionCheckUseCase>(),
            c.tryGet<GetPasscodeHintUseCase>(), std::move(attempts), c.tryGet<UserHomeScreenFactory>()};
}

QString passcodeWaitMessage(int seconds) {
    // The seconds are put in as minutes and seconds, so 90 appears as "1:30".
    return QStringLiteral("به دلیل واردکردن چند کد نادرست، %1 دیگر دوباره تلاش کنید.").arg(waitText(seconds));
}

PasscodeLockScreen::PasscodeLockScreen(PasscodeLockUseCases useCases, QWidget* parent)
    : QWidget(parent), useCases_(std::move(useCases)) {
    setObjectName(QStringLiteral("passcodeLockScreen"));
    std::optional<QString> hint;
    // The hint is the only use case tested for null here. attempts is used without a test, so a
    // hand-built PasscodeLockUseCases must supply it.
    if (useCases_.readHint)
        hint = (*useCases_.readHint)();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new SignInPage(this);
    outer->addWidget(page);
    QVBoxLayout* layout = page->column();
    auto* lock = new QLabel;
    lock->setPixmap(iconPixmap(Icon::lock, 48, theme::color(theme::colors::detailLabel)));
    lock->setAlignment(Qt::AlignCenter);
    layout->addWidget(lock);
    layout->addSpacing(32);

    code_ = new SecretLineEdit(10, true, true);
    styleSignInField(code_, QStringLiteral("کد ورود به برنامه"));
    code_->setObjectName(QStringLiteral("passcode"));
    field_ = new FormField(QString(), code_);
    field_->setLabelShown(false);
    field_->setValidator([this]() { return validateLoginCode(code_->text()); });
    if (hint && !hint->isEmpty())
        field_->setNote(*hint); // the field's help line, under its box while no error shows
    form_.add(field_);
    layout->addWidget(field_);
    layout->addSpacing(16);

    button_ = new AsyncButton(QStringLiteral("ورود"));
    button_->setObjectName(QStringLiteral("unlockButton"));
    button_->setAllowLeaveWhileBusy(true);
    button_->setAction([this]() { return unlockWithPasscode(); });
    button_->setMinimumHeight(theme::metrics::buttonHeight);
    layout->addWidget(button_);
    layout->addSpacing(8);

    wait_ = new QLabel;
    wait_->setObjectName(QStringLiteral("passcodeWait"));
    wait_->setWordWrap(true);
    wait_->setAlignment(Qt::AlignCenter);
    theme::setTextColour(wait_, theme::colors::error);
    layout->addWidget(wait_);

    // The keyboard action is a press of the button: the same run, under the same busy guard.
    connect(code_, &QLineEdit::returnPressed, button_, [this] {
        if (button_->isEnabled())
            button_->click();
    });
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, &PasscodeLockScreen::refreshWait);
    // Comes last because it needs the label and the timer set up. A wait left over from an earlier
    // run shows at once and starts counting down.
    refreshWait();
}

PasscodeLockScreen::~PasscodeLockScreen() {
    code_->wipe();
}

void PasscodeLockScreen::showEvent(QShowEvent* event) {
    // The field takes the focus each time the screen is shown, so typing can start without a
    // click.
    QWidget::showEvent(event);
    code_->setFocus();
}

QString PasscodeLockScreen::waitMessage() const {
    return wait_->text();
}

void PasscodeLockScreen::refreshWait() {
    // The remaining time is worked out afresh on each tick, so a late or missed tick does not make
    // the countdown drift.
    const int seconds = useCases_.attempts->secondsToWait();
    wait_->setText(seconds > 0 ? passcodeWaitMessage(seconds) : QString());
    wait_->setVisible(seconds > 0);
    // The timer is started only when idle, since start() on a running QTimer would begin its
    // interval again. At 0 it stops, so no ticks run while a try may be made.
    if (seconds > 0 && !tick_.isActive())
        tick_.start();
    else if (seconds == 0)
        tick_.stop();
}

QCoro::Task<void> PasscodeLockScreen::unlockWithPasscode(std::optional<QString> text) {
    if (!isMounted(this) || !form_.validate())
        co_return;
    // Brings the label up to date first, because its text is reused for the error message below.
    // During a wait the code is not checked and no failure is recorded.
    refreshWait();
    if (useCases_.attempts->secondsToWait() > 0) {
        showErrorSnackBar(this, wait_->text());
        co_return;
    }
    const QString code = text.value_or(code_->text());
    auto attempts = useCases_.attempts; // lives on after this screen
    auto checking = requireService(useCases_.verify)(code);
    // Checking and counting are joined into one task before guarded() wraps it, so the count
    // belongs to the check and not to the code after the wait.
    auto counting = countAttempt(std::move(checking), attempts);
    auto guardedCounting = guarded(this, std::move(counting));
    const std::optional<bool> right = co_await std::move(guardedCounting);
    // No answer came back, which is neither right nor wrong, so the screen stays as it is.
    if (!right)
        co_return;
    if (!*right) {
        showErrorSnackBar(this, kWrongPasscode);
        // The failure has been recorded by now, so a wait it caused appears at once: with 5 free
        // tries, the fifth wrong code in a row shows 0:30.
        refreshWait();
        co_return;
    }
    // The session is asked about only after a right code, and its answer chooses the next screen.
    auto asking = requireService(useCases_.sessionCheck)();
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<bool> signedIn = co_await std::move(guardedAsking);
    if (!signedIn)
        co_return;
    // Looked up after the last wait, so it reflects where the screen is now. Without a navigator
    // there is nowhere to go.
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    if (*signedIn) {
        navigator->replaceAll(requireService(useCases_.userHome).create(true));
    } else {
        openLoginAfterUnauthorized(this);
    }
}

} // namespace pelvora
