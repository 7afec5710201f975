/*
 * Shows the user's signed-in devices as cards and lets the user end the session of another device.
 * A loader fetches the list once and passes it to buildList, with faint placeholder cards as its
 * waiting view. A card only signals that its session should end; the screen then asks in a dialog,
 * whose confirm button sends the request itself. The dialog closes with a value only when the
 * session is gone, and the screen then removes that card without loading the list again.
 */
#include "features/account/active_sessions_screen.h"

#include "core/base/di_container.h"
#include "core/l10n/persian_text.h"
#include "core/net/api_exception.h"
#include "features/account/account_screen_frame.h"
#include "features/account/session_texts.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/dialogs/form_bottom_bar.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <variant>

namespace pelvora {

namespace {

// The same limit serves the cards, the placeholders and the list holder, so the real cards appear
// where the faint ones were.
constexpr int kCardWidth = 720;
constexpr int kCardGap = 12;

// What the sign-out dialog closes with when the server no longer knew the session.
struct SessionAlreadyEnded {
    // Taken from the ApiException and shown by the screen once the dialog has closed.
    QString message;
};
struct SessionEnded {};
using EndSessionResult = std::variant<SessionEnded, SessionAlreadyEnded>;

// The one way the sign-out dialog closes with a value: the type its opener waits for.
struct EndSessionDialog {
    using Result = EndSessionResult;
};
void closeEndSessionDialog(const QWidget* dialog, EndSessionResult result) {
    closeWithResultOf<EndSessionDialog>(dialog, std::move(result));
}

QLabel* plainLine(const QString& text, int pixelSize, QRgb color, bool bold = false) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    theme::setTextColour(label, color);
    return label;
}

// The five faint cards shown while the list loads.
class SessionPlaceholders : public QWidget {
public:
    // Five steps of 142 make 710, which is also where the last card ends: 12 above the first, four
    // steps of 142 and a height of 130.
    SessionPlaceholders() { setMinimumHeight(5 * (130 + kCardGap)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Taking off 24 leaves at least 12 free on each side in a narrow window.
        const int width = std::min(kCardWidth, this->width() - 24);
        const int x = (this->width() - width) / 2;
        for (int i = 0; i < 5; ++i) {
            // The opacity falls from card to card: 20, 17, 14, 11 and 8 of 255.
            QColor grey(0, 0, 0, 20 - i * 3);
            painter.setPen(Qt::NoPen);
            painter.setBrush(grey);
            painter.drawRoundedRect(QRect(x, 12 + i * (130 + kCardGap), width, 130), 4, 4);
        }
    }
};

} // namespace

SessionCard::SessionCard(UserSession session, QWidget* parent)
    : QFrame(parent), session_(std::move(session)), action_(new QPushButton(this)) {
    setObjectName(QStringLiteral("sessionCard"));
    setMaximumWidth(kCardWidth);
    theme::setBoxLook(this,
                      {theme::colors::white, theme::colors::divider, theme::metrics::dialogCornerRadius});
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 8);
    column->setSpacing(2);
    QLabel* title = plainLine(sessionPlatformTitle(session_.platform), 15, theme::colors::text, true);
    title->setObjectName(QStringLiteral("sessionPlatform"));
    title->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter); // the reading start
    // This replaces the whole font that plainLine set, so the size and the bold weight have to be
    // given again.
    title->setFont([&] {
        QFont font(theme::plainDigitsFontFamily);
        font.setPixelSize(15);
        font.setBold(true);
        return font;
    }());
    column->addWidget(title);
    column->addWidget(plainLine(QStringLiteral("نسخه برنامه: ") + isolatedText(session_.appVersion), 13,
                                theme::colors::secondaryText));
    column->addWidget(plainLine(QStringLiteral("اولیـن ورود: ") + sessionTimeText(session_.login), 13,
                                theme::colors::secondaryText));
    column->addWidget(plainLine(QStringLiteral("آخرین ورود: ") + sessionTimeText(session_.lastActivity), 13,
                                theme::colors::secondaryText));
    auto* bottom = new QHBoxLayout;
    QLabel* ip = plainLine(isolatedText(session_.ip), 12, theme::colors::faintText);
    ip->setObjectName(QStringLiteral("sessionIp"));
    bottom->addWidget(ip, 1, Qt::AlignBottom);
    setButtonKind(action_, ButtonKind::text);
    action_->setObjectName(QStringLiteral("sessionAction"));
    // The current device's button is disabled and left unconnected, so its card does not emit
    // endRequested on a click.
    if (session_.current) {
        action_->setText(QStringLiteral("دستگاه کنونی"));
        action_->setEnabled(false);
    } else {
        action_->setText(QStringLiteral("خروج"));
        theme::setTextColour(action_, theme::colors::warning);
        // The click is passed straight on as the card's own signal; the card knows nothing of the
        // dialog or the request.
        connect(action_, &QPushButton::clicked, this, &SessionCard::endRequested);
    }
    bottom->addWidget(action_, 0, Qt::AlignBottom); // the reading end: bottom-left in right to left
    column->addLayout(bottom);
}

// The use cases are copied out of the container into the returned struct, so the screen works on
// its own copies.
ActiveSessionsUseCases ActiveSessionsUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {*c.get<GetUserSessionsUseCase>(), *c.get<EndUserSessionUseCase>()};
}

// The use cases are moved behind shared pointers so that callbacks can hold them without holding
// the screen.
ActiveSessionsScreen::ActiveSessionsScreen(const ActiveSessionsUseCases& useCases, QWidget* parent)
    : QWidget(parent), getSessions_(std::make_shared<GetUserSessionsUseCase>(useCases.getSessions)),
      endSession_(std::make_shared<EndUserSessionUseCase>(useCases.endSession)) {
    setObjectName(QStringLiteral("activeSessionsScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new AccountScreenFrame(QStringLiteral("ورودهای فعال"), this);
    outer->addWidget(frame);
    // A local copy lets the loading callback capture the shared pointer instead of this.
    std::shared_ptr<GetUserSessionsUseCase> getSessions = getSessions_;
    auto* loader = new FutureLoader<QList<UserSession>>(
        [getSessions] { return (*getSessions)(); },
        [this](const QList<UserSession>& sessions) { return buildList(sessions); }, new SessionPlaceholders);
    loader_ = loader;
    frame->body()->addWidget(loader, 1);
    frame->body()->addWidget(new FormBottomBar(nullptr, frame));
}

QWidget* ActiveSessionsScreen::buildList(const QList<UserSession>& sessions) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* centring = new QHBoxLayout(body);
    // Decided once, when the list is built, and not again on a resize. A window 900 wide gets side
    // margins of 12, while one exactly 720 wide gets none.
    const bool wide = window() && window()->width() > kCardWidth;
    centring->setContentsMargins(wide ? 12 : 0, wide ? 12 : 0, wide ? 12 : 0, 12);
    auto* holder = new QWidget(body);
    holder->setMaximumWidth(kCardWidth);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kCardGap);
    centring->addStretch(1);
    // The large factor gives the holder nearly all the width until it reaches its limit. With 976
    // available it stops at 720 and each side gets 128.
    centring->addWidget(holder, 100);
    centring->addStretch(1);
    for (const UserSession& session : sessions) {
        auto* card = new SessionCard(session, holder);
        // A guarded pointer, because the card may be deleted before the handler or its coroutine
        // uses it.
        QPointer<SessionCard> cardRef(card);
        connect(card, &SessionCard::endRequested, this,
                [this, cardRef] { runGuarded(this, endSession(cardRef), QStringLiteral("endSession")); });
        column->addWidget(card);
    }
    // Takes the spare height, so a short list stays at the top and its cards are not pulled apart.
    column->addStretch();
    scroll->setWidget(body);
    return scroll;
}

// Empty until the loader has a view. A card whose session has ended stays a child of the view
// until its deferred deletion runs, so the "removed" property is what leaves it out.
QList<SessionCard*> ActiveSessionsScreen::cards() const {
    QList<SessionCard*> shown;
    if (!loader_ || !loader_->currentView())
        return shown;
    for (SessionCard* card : loader_->currentView()->findChildren<SessionCard*>())
        if (!card->property("removed").toBool())
            shown.append(card);
    return shown;
}

QCoro::Task<void> ActiveSessionsScreen::endSession(QPointer<SessionCard> card) {
    if (!card)
        co_return;
    // Copied before the first wait, since the card may be gone by the time the user confirms.
    const QString id = card->session().id;
    std::shared_ptr<EndUserSessionUseCase> end = endSession_;
    // Captures only the id and the shared use case, so building the dialog depends on neither the
    // card nor the screen.
    const std::function<QWidget*()> builder = [end, id]() -> QWidget* {
        auto* confirm = new AsyncTextButton(QStringLiteral("خروج"));
        auto* cancel = new QPushButton(kit_texts::cancel);
        setButtonKind(cancel, ButtonKind::text);
        auto* dialog = new AppDialog(DialogType::warning, QStringLiteral("خروج از حساب کاربری"));
        dialog->setContent(
            QStringLiteral("آیا برای خروج از حساب کاربری خود روی دستگاه مورد نظر اطمینان دارید؟"));
        dialog->setActions(confirm, cancel);
        QPointer<AppDialog> dialogRef(dialog);
        QObject::connect(cancel, &QPushButton::clicked, dialog,
                         [dialogRef] { closeCurrentRoute(dialogRef); });
        confirm->setAction([end, id, dialogRef]() -> QCoro::Task<void> {
            try {
                auto ending = (*end)(id);
                co_await std::move(ending);
            } catch (const ApiException& error) {
                // A 404 means the server no longer has the session, which is the outcome the user
                // asked for, so the dialog closes with the server's message. Other errors are
                // rethrown without closing the dialog here, and the card stays in the list.
                if (error.statusCode != 404)
                    throw;
                if (dialogRef)
                    closeEndSessionDialog(dialogRef, SessionAlreadyEnded{error.message});
                co_return;
            }
            if (dialogRef)
                closeEndSessionDialog(dialogRef, SessionEnded{});
        });
        return dialog;
    };
    auto asking = showDialog<EndSessionDialog>(this, builder);
    auto guardedAsking = guardedRoute(this, std::move(asking));
    std::optional<EndSessionResult> result = co_await std::move(guardedAsking);
    // No value means the dialog was closed without ending the session, as the cancel button does,
    // so the list stays as it is.
    if (!result)
        co_return;
    // Marking comes first so that cards() leaves the card out at once; hiding takes it off the
    // screen, and the deletion itself waits for the event loop.
    if (card) {
        card->setProperty("removed", true);
        card->hide();
        card->deleteLater();
    }
    // The server's message is shown even though the card has been removed, so the user learns that
    // the session had already ended.
    if (const auto* ended = std::get_if<SessionAlreadyEnded>(&*result))
        showErrorAfterRouteCloses(this, ended->message);
}

} // namespace pelvora
