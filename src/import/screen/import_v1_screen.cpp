/*
 * Shows the import conditions, takes an account and the user's consent, and then runs the whole
 * import from one button. Account, consent and busy state meet in updateControls, which decides
 * what can be used. The button's action, pickAndImportBackup, goes through picking, converting,
 * confirming and uploading in that order, and each step can end it. Since the screen may be
 * destroyed during any wait, the coroutine works on copies and checks a QPointer before touching
 * the screen again. The factories at the end open an explanatory page instead when the import
 * service is not set up.
 */
#include "import/screen/import_v1_screen.h"

#include "core/base/app_config.h"
#include "core/base/di_container.h"
#include "core/l10n/persian_text.h"
#include "import/backup/backup_failure.h"
#include "import/backup/import_v1_service.h"
#include "import/screen/backup_file_picker.h"
#include "import/screen/import_confirm_dialog.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/dialogs/form_bottom_bar.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/feedback/progress_dialog.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/route.h"
#include "ui_kit/navigation/screen_title_bar.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace pelvora {

namespace {

const QString screenTitle = QStringLiteral("انتقال اطلاعات پلورا ۱");
// The card is 424 wide, wider in a wide window (up to 640), so that at 1280 × 800 the whole card, its
// upload button too, stands above the bottom bar without scrolling.
constexpr int cardWidth = 424;
constexpr int wideCardWidth = 640;
// Used for the card's layout margins and again in fitCard; the two must agree, or the condition
// rows no longer fit the card: 424 - 2 * 20 leaves 384 for a row.
constexpr int cardPadding = 20;
constexpr int pageInset = 12;

// clang-format off
const QStringList conditions = {
    QStringLiteral("امکان انتقال اطلاعات پلورا ۱ به ۲ برای هر صندوق فقط یک‌بار امکان‌پذیر است."),
    QStringLiteral("در صورتی که عملیات با موفقیت به پایان برسد، امکان حذف اطلاعات انتقال‌یافته به صورت یک‌جا وجود نخواهد داشت اما به صورت موردی می‌توانید اطلاعات را حذف یا ویرایش کنید."),
    QStringLiteral("در صورتی که شماره عضویت یک عضو از اطلاعات پلورا ۱، با شماره عضویت شما در پلورا ۲، برابر باشد، اطلاعات آن عضو جایگزین اطلاعات شما خواهد شد."),
    QStringLiteral("در صورتی که نام یا نام خانوادگی یک عضو از ۳۱ حرف بیشتر باشد، ۳۱ حرف اول آن منتقل خواهد شد."),
    QStringLiteral("کد ملی در پلورا ۲ وجود ندارد و بنابراین منتقل نخواهد شد."),
    QStringLiteral("تلفن همراه اعضا به دلیل نیاز به ثبت‌نام و تایید، منتقل نخواهد شد."),
    QStringLiteral("شناسه رکوردها تغییر خواهد کرد."),
    QStringLiteral("در صورتی که یک وام از اطلاعات پلورا ۱، بیش از ۱۲۰ قسط داشته باشد، آن وام به صورت چند وام متوالی ثبت خواهد شد."),
    QStringLiteral("حجم فایل پشتیبان حداکثر می‌تواند ۴ مگابایت باشد."),
    QStringLiteral("تمام اطلاعات انتقالی، برای حساب انتخابی زیر ثبت خواهد شد:"),
};
// clang-format on

QWidget* titleBar(QWidget* page) {
    return makeScreenTitleBar(screenTitle, makeTitleBarBackButton(page), page);
}

// Plain text, so that characters such as "<" in the text are shown and not read as markup.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// One condition: its number in Persian digits and ". " in bold, then the text, justified (sized by
// fitConditionRow).
QLabel* conditionRow(int number, const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("condition%1").arg(number));
    label->setTextFormat(Qt::RichText);
    // The label is rich text for the bold number, so the condition itself is escaped; an "&" or
    // "<" in it would otherwise be read as HTML.
    label->setText(
        QStringLiteral("<b>%1. </b>%2").arg(toPersianDigits(QString::number(number)), text.toHtmlEscaped()));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    QFont plain = theme::text::body.font();
    plain.setFamily(theme::plainDigitsFontFamily);
    label->setFont(plain);
    return label;
}

// Sized for the card's inner width, as a wrapped label inside a scrolled page would otherwise be given the
// height of a guess. Measured free of its last size: a label's height for a width is never below its
// minimum.
void fitConditionRow(QLabel* label, int width) {
    label->setMinimumSize(0, 0);
    label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    label->setFixedSize(width, label->heightForWidth(width));
}

// The raised upload button in teal; the kit's ring while it runs.
class TealButton : public AsyncButton {
public:
    using AsyncButton::AsyncButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        // While busy the base class does all the painting; the code below draws only the idle
        // button, enabled or disabled.
        if (isBusy()) {
            AsyncButton::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.fillPath(shape, theme::color(isEnabled() ? theme::colors::teal : theme::colors::divider));
        painter.setPen(theme::color(isEnabled() ? theme::colors::white : theme::colors::disabled));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// Does nothing for a route that is null, already destroyed or no longer mounted, so callers may
// use it after a wait without knowing whether the dialog is still open.
void closeRoute(const QPointer<Route>& route) {
    if (route && route->isMounted())
        if (Navigator* navigator = route->navigator())
            navigator->close(route);
}

} // namespace

// Adds a cancel button to the progress dialog and ties it to the upload's state. The returned
// pointer may be null, and closing the route is left to the caller.
QPointer<Route> showUploadProgress(const QWidget* context, const std::shared_ptr<ImportUpload>& upload) {
    QPointer<Route> route = showProgressDialog(context, QStringLiteral("در حال بارگذاری فایل پشتیبان…"),
                                               QStringLiteral("ممکن است چند دقیقه طول بکشد."));
    if (!route || !route->content())
        return route;
    auto* cancel = new QPushButton(kit_texts::cancel, route->content());
    cancel->setObjectName(QStringLiteral("cancelUploadButton"));
    setButtonKind(cancel, ButtonKind::text);
    // The click handler holds the upload weakly, so an open dialog does not keep it alive; a click
    // after the upload is gone only disables the button.
    std::weak_ptr<ImportUpload> weak = upload;
    QObject::connect(cancel, &QPushButton::clicked, cancel, [weak, cancel] {
        if (auto held = weak.lock())
            held->cancel();
        // One request is enough; the dialog itself stays until the awaiting coroutine ends and
        // closes it.
        cancel->setEnabled(false);
    });
    // Cancelling is offered only until answerStarted is emitted. The button is the context object,
    // so the connection ends with it.
    QObject::connect(upload.get(), &ImportUpload::answerStarted, cancel, &QWidget::hide);
    if (auto* column = qobject_cast<QBoxLayout*>(route->content()->layout())) {
        column->addSpacing(16);
        column->addWidget(cancel, 0, Qt::AlignHCenter);
    }
    return route;
}

// Empty when the service is not registered or reports that it is not set up; makeImportV1Page then
// builds the explanatory page.
std::optional<ImportV1UseCases> ImportV1UseCases::fromContainer() {
    std::shared_ptr<ImportV1Service> service = DiContainer::instance().tryGet<ImportV1Service>();
    if (!service || !service->isSetUp())
        return std::nullopt;
    return ImportV1UseCases{std::move(service), AccountDropdownUseCases::fromContainer()};
}

ImportV1Screen::ImportV1Screen(qint64 fundId, QString fundName, ImportV1UseCases useCases,
                               std::shared_ptr<BackupFilePicker> picker, QWidget* parent)
    : QWidget(parent), fundId_(fundId), fundName_(std::move(fundName)), service_(std::move(useCases.service)),
      picker_(std::move(picker)) {
    setObjectName(QStringLiteral("importV1Screen"));
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, theme::color(theme::colors::pageGrey));
    setPalette(grey);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar(this));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("importScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Always shown, so the bar does not come and go with the height of the wrapped text, which
    // would change the viewport width that fitCard works from.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll);
    page->setAutoFillBackground(true);
    page->setPalette(grey);
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(pageInset, pageInset, pageInset, pageInset);

    auto* card = new QFrame(page);
    card_ = card;
    card->setObjectName(QStringLiteral("importCard"));
    theme::setBoxLook(card, {theme::colors::white, 0, theme::metrics::dialogCornerRadius});
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    cardColumn->setSpacing(0);

    QLabel* heading = plainLabel(QStringLiteral("با دقت بخوانید"), card);
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = theme::text::body.font();
    headingFont.setPixelSize(16);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    theme::setTextColour(heading, theme::colors::error);
    cardColumn->addWidget(heading);
    cardColumn->addSpacing(16);
    for (int i = 0; i < conditions.size(); ++i) {
        conditionRows_.append(conditionRow(i + 1, conditions[i], card));
        cardColumn->addWidget(conditionRows_.back());
        cardColumn->addSpacing(8);
    }

    AccountDropdownField::Options options;
    options.label = QStringLiteral("حساب");
    options.validationMessage = kit_texts::chooseAccount;
    options.fundId = fundId_;
    options.category = FundAccountCategory::transferPelvora1Data;
    // The callbacks below hold this guarded pointer and not a bare this, so one that runs after
    // the screen is destroyed does nothing.
    QPointer<ImportV1Screen> self(this);
    options.listener = [self](std::optional<FundAccountRef> account) {
        if (self)
            self->setAccount(std::move(account));
    };
    accountField_ = new AccountDropdownField(options, std::move(useCases.accounts), card);
    accountField_->setObjectName(QStringLiteral("fundAccount"));
    cardColumn->addWidget(accountField_);
    cardColumn->addSpacing(16);

    acceptRow_ = new CheckboxRow(
        QStringLiteral("شرایط بالا را می‌پذیرم."), false,
        [self](bool accepted) {
            if (self)
                self->setAccepted(accepted);
        },
        card);
    acceptRow_->setObjectName(QStringLiteral("acceptConditions"));
    cardColumn->addWidget(acceptRow_);
    cardColumn->addSpacing(8);

    upload_ = new TealButton(QStringLiteral("بارگذاری فایل پشتیبان"));
    upload_->setParent(card);
    upload_->setObjectName(QStringLiteral("uploadBackupButton"));
    upload_->setMinimumHeight(upload_->fontMetrics().height() + 28);
    // The action must return a task even when the screen is gone, hence the empty coroutine. That
    // inner lambda captures nothing, so nothing dangles when its temporary object is destroyed.
    upload_->setAction([self]() -> QCoro::Task<void> {
        if (!self)
            return []() -> QCoro::Task<void> { co_return; }();
        return self->pickAndImportBackup();
    });
    // The button's own busy state drives busy_, so the account field and the consent row are
    // locked for the whole run, dialogs included.
    upload_->setOnBusyChanged([self](bool busy) {
        if (self)
            self->setBusy(busy);
    });
    cardColumn->addWidget(upload_);

    pageColumn->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
    pageColumn->addStretch(1);
    scroll->setWidget(page);
    column->addWidget(scroll, 1);
    column->addWidget(new FormBottomBar(nullptr, this));
    viewport_ = scroll->viewport();
    viewport_->installEventFilter(this);
    // Gives the card its smallest width before the first resize event: fitCard takes the two
    // insets off again, 448 - 24 = 424. The rows must already exist, as they are measured here.
    fitCard(cardWidth + 2 * pageInset);
    updateControls();
}

// The viewport already has its new size when the resize event arrives. The event is passed on to
// the base class, so the viewport still handles it.
bool ImportV1Screen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport_ && event->type() == QEvent::Resize)
        fitCard(viewport_->width());
    return QWidget::eventFilter(watched, event);
}

// Fits the card between its two bounds and measures the condition rows again, since their wrapping
// depends on the width. A viewport of 500 gives a card of 476 and rows of 436; one of 1000 gives
// 640 and 600; one of 400 still gives 424.
void ImportV1Screen::fitCard(int viewportWidth) {
    const int width = std::clamp(viewportWidth - 2 * pageInset, cardWidth, wideCardWidth);
    // Spares measuring the rows when only the height changed. The minimum is compared too, because
    // a card that merely happens to have this width has not been fixed to it yet.
    if (card_->width() == width && card_->minimumWidth() == width)
        return;
    card_->setFixedWidth(width);
    for (QLabel* row : conditionRows_)
        fitConditionRow(row, width - 2 * cardPadding);
}

// Leaves accepted_ as it was: clearing the account disables the upload button, and choosing
// another one enables it again if the conditions were accepted before.
void ImportV1Screen::setAccount(std::optional<FundAccountRef> account) {
    account_ = std::move(account);
    updateControls();
}

// Consent counts only once an account is chosen, as the last condition refers to that account. A
// call while busy or without an account changes nothing.
void ImportV1Screen::setAccepted(bool accepted) {
    if (busy_ || !account_)
        return;
    accepted_ = accepted;
    acceptRow_->setValue(accepted);
    updateControls();
}

void ImportV1Screen::setBusy(bool busy) {
    busy_ = busy;
    updateControls();
}

void ImportV1Screen::updateControls() {
    if (!accountField_ || !acceptRow_ || !upload_)
        return; // still being built
    accountField_->setEnabled(!busy_);
    acceptRow_->setEnabled(account_.has_value() && !busy_);
    // A running button's enabled state is left alone. Otherwise it needs both the account and the
    // consent; with an account alone, only the consent row can be used.
    if (!upload_->isBusy())
        upload_->setEnabled(account_.has_value() && accepted_);
}

// The upload button's action. Failures that carry a BackupFailure while picking or converting are
// shown here; other exceptions, and whatever the upload throws except UploadCancelled, go on to
// the code that runs the action.
QCoro::Task<void> ImportV1Screen::pickAndImportBackup() {
    QPointer<ImportV1Screen> self(this);
    // Copied before the first co_await: after it the screen may be gone, and its members with it.
    // The copies also keep the service and the picker alive until the coroutine ends.
    const std::shared_ptr<ImportV1Service> service = service_;
    const std::shared_ptr<BackupFilePicker> picker = picker_;
    const qint64 fundId = fundId_;
    const QString fundName = fundName_;
    const std::optional<FundAccountRef> account = account_;
    if (!account)
        co_return;

    std::optional<PickedBackup> picked;
    try {
        auto picking = picker->pickBackup(this);
        picked = co_await std::move(picking);
    } catch (const BackupFailure& failure) {
        if (isMounted(self))
            showErrorSnackBar(self, failure.text());
        co_return;
    }
    // A cancelled dialog, an empty file and a closed screen all end the run without a message.
    if (!picked || picked->bytes.isEmpty() || !isMounted(self))
        co_return;

    QPointer<Route> converting = showProgressDialog(self, QStringLiteral("در حال پردازش فایل…"));
    QByteArray json;
    // The text is kept until after the try block, so that the progress dialog is closed first and
    // the message is shown only if the screen is still there.
    std::optional<QString> failureText;
    try {
        auto conversion = service->convertBackupFile(std::move(picked->bytes));
        json = co_await std::move(conversion);
    } catch (const BackupFailure& failure) {
        failureText = failure.text();
    } catch (...) {
        // The progress dialog is closed on this path too; otherwise it would stay open after the
        // exception has left the coroutine.
        closeRoute(converting);
        throw;
    }
    // Comes before the check of the screen, because the dialog has to go even when the screen has
    // gone.
    closeRoute(converting);
    if (!isMounted(self))
        co_return;
    if (failureText) {
        showErrorSnackBar(self, *failureText);
        co_return;
    }

    const QString fileName = picked->fileName;
    const QString accountTitle = account->title;
    auto asking = showDialog<ImportConfirmDialog>(self, [fundName, accountTitle, fileName] {
        return new ImportConfirmDialog(fundName, accountTitle, fileName);
    });
    const std::optional<bool> confirmed = co_await std::move(asking);
    // Only an explicit true goes on to the upload; a dialog closed without a result counts as a
    // no.
    if (!isMounted(self) || !confirmed || !*confirmed)
        co_return;

    // Owned by this coroutine and shared with the service call; the cancel button reaches the same
    // object through its weak pointer.
    auto upload = std::make_shared<ImportUpload>();
    QPointer<Route> sending = showUploadProgress(self, upload);
    try {
        auto uploading = service->uploadImportedData(account->id, fundId, std::move(json), upload);
        co_await std::move(uploading);
    } catch (const UploadCancelled&) {
        closeRoute(sending);
        co_return;
    } catch (...) {
        closeRoute(sending);
        throw;
    }
    closeRoute(sending);
    if (!isMounted(self))
        co_return;
    showSuccessSnackBar(self, QStringLiteral("انتقال اطلاعات با موفقیت انجام شد."));
    // Closes the screen with true, the result for the caller that opened it; the earlier exits
    // leave the screen as it is.
    closeWithResult(self.data(), ImportV1Screen::Result(true));
}

// Decides between the two pages when it is called; a page already made does not change if the
// service is set up later.
QWidget* makeImportV1Page(qint64 fundId, const QString& fundName) {
    if (std::optional<ImportV1UseCases> useCases = ImportV1UseCases::fromContainer())
        return new ImportV1Screen(fundId, fundName, std::move(*useCases),
                                  std::make_shared<DialogBackupFilePicker>());
    return makeImportNotSetUpPage(AppConfig::instance().backupKeyHex);
}

// Chooses between two explanations: a setting that is empty or only spaces counts as undefined,
// and anything else gets the text about a wrong value. The setting's content is not put into the
// text.
QString importNotSetUpText(const QString& keySetting) {
    const QString start = QStringLiteral(
        "انتقال اطلاعات پلورا ۱ روی این رایانه راه‌اندازی نشده "
        "است: ");
    // clang-format off
    if (keySetting.trimmed().isEmpty())
        return start + QStringLiteral("کلید فایل‌های پشتیبان پلورا ۱ در متغیر محیطی PELVORA_BACKUP_KEY تعریف نشده است. کلید (۳۲ رقم هگزادسیمال) را در این متغیر بگذارید و برنامه را دوباره اجرا کنید.");
    return start + QStringLiteral("مقدار متغیر محیطی PELVORA_BACKUP_KEY کلید درستی نیست. کلید ۳۲ رقم هگزادسیمال است؛ آن را درست در این متغیر بگذارید و برنامه را دوباره اجرا کنید.");
    // clang-format on
}

// Made without a parent, so the caller has to hand the page to an owner, as openImportV1Page does
// with the navigator.
QWidget* makeImportNotSetUpPage(const QString& keySetting) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("importNotSetUpPage"));
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(titleBar(page));
    QLabel* text = plainLabel(importNotSetUpText(keySetting), page);
    text->setObjectName(QStringLiteral("importNotSetUpText"));
    text->setAlignment(Qt::AlignCenter);
    text->setFont(theme::text::emptyMessage.font());
    text->setContentsMargins(24, 0, 24, 0);
    column->addWidget(text, 1);
    column->addWidget(new FormBottomBar(nullptr, page));
    return page;
}

// Not a coroutine itself: the page is built and handed to the navigator during the call, before a
// task is returned. The navigator must not be null.
QCoro::Task<std::optional<bool>> openImportV1Page(Navigator* navigator, qint64 fundId, QString fundName) {
    QWidget* page = makeImportV1Page(fundId, fundName);
    if (auto* screen = qobject_cast<ImportV1Screen*>(page))
        return pushScreen(navigator, screen);
    navigator->pushRoute(page); // the page saying why the import is not set up: no result
    // This task is finished at once, so the caller gets its empty result without waiting for the
    // explanatory page to be closed.
    return []() -> QCoro::Task<std::optional<bool>> { co_return std::nullopt; }();
}

} // namespace pelvora
