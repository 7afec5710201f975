/*
 * Builds showcase pages for the kit's pieces (theme, buttons, messages, loaders, dialogs, menu,
 * progress, form) and gives the gallery its common tools. galleryStates joins these states with
 * the lists of the other screens; opening one runs its function with a Navigator, which pushes a
 * page and sometimes a dialog over it. What has to look busy sleeps for an hour instead of doing
 * work. States that must wait for something go through whenReady and its relatives, which share
 * the counter stepsWaiting; galleryStepsWaiting is true until it falls back to zero. The counter
 * is a plain int, so these helpers belong on the GUI thread, like the widgets they watch.
 */
#include "gallery_states.h"

#include "gallery_fund_accounts.h"

#include "core/l10n/money.h"

#include "gallery_lists.h"

#include "core/net/api_exception.h"
#include "core/net/fire_and_forget.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/dialogs/form_bottom_bar.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/error_retry_view.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/loading_views.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/feedback/progress_dialog.h"
#include "ui_kit/feedback/stale_data_banner.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/form_page.h"
#include "ui_kit/lists/paged_list.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

#include <qcoro/qcorotimer.h>

namespace pelvora::gallery {

namespace {

using namespace std::chrono_literals;

// Sleeps on a timer, so the event loop keeps running and the window stays alive. Callers use 2s
// for an action that can be watched to its end and 1h for one that must stay busy.
QCoro::Task<void> wait(std::chrono::milliseconds time) {
    co_await QCoro::sleepFor(time);
}

// A plain page: a heading and a column of content.
QWidget* makePage(const QString& heading, QVBoxLayout** column) {
    // The page is made without a parent and is meant to be pushed on a navigator. Its layout is
    // written to *column unconditionally, so column must point to a real variable.
    auto* page = new QWidget;
    // A plain QWidget paints no background of its own as a child, so without this the route below
    // could show through.
    page->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(12);
    auto* title = new QLabel(heading, page);
    QFont font = theme::text::body.font();
    font.setPixelSize(20);
    font.setWeight(QFont::Bold);
    title->setFont(font);
    layout->addWidget(title);
    *column = layout;
    return page;
}

// Rows of made-up fund members, the content behind dialogs and banners.
QWidget* memberRows() {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    const QStringList names{QStringLiteral("علی رضایی"),  QStringLiteral("زهرا محمدی"),
                            QStringLiteral("حسین کریمی"), QStringLiteral("مریم احمدی"),
                            QStringLiteral("رضا حسینی"),  QStringLiteral("فاطمه موسوی")};
    int i = 0;
    for (const QString& name : names) {
        // The counter goes up inside the expression, before it is multiplied: the first row shows
        // 1,200,000 and the sixth 7,200,000. Both texts are put in by one arg call, so a percent
        // sign in a name isn't taken for a placeholder.
        auto* row = new QLabel(
            QStringLiteral("%1    —    سپرده: %2").arg(name, formatMoney(Currency::rial, 1200000 * ++i)));
        // Otherwise QLabel guesses the format and could read a text as rich text.
        row->setTextFormat(Qt::PlainText);
        row->setMinimumHeight(40);
        row->setStyleSheet(
            QStringLiteral("background:white;border-bottom:1px solid #1F000000;padding:0 12px;"));
        column->addWidget(row);
    }
    column->addStretch(1);
    return list;
}

QWidget* basePage(const QString& heading) {
    QVBoxLayout* column = nullptr;
    QWidget* page = makePage(heading, &column);
    // The stretch of 1 gives the rows the height left under the heading.
    column->addWidget(memberRows(), 1);
    return page;
}

// One coloured box with its name in it. The size is fixed, so the boxes line up in the grid
// whatever their labels are.
class Swatch : public QWidget {
public:
    Swatch(QRgb color, QString label) : color_(color), label_(std::move(label)) { setFixedSize(120, 56); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme::color(color_));
        // Black text needs a colour that is both light and mostly opaque. An opaque grey of 200
        // gets black, an opaque grey of 100 gets white, and a grey of 200 with alpha 100 also gets
        // white.
        p.setPen(qGray(color_) > 140 && qAlpha(color_) > 128 ? Qt::black : Qt::white);
        p.setFont(theme::text::subtitle.font());
        p.drawText(rect(), Qt::AlignCenter, label_);
    }

private:
    QRgb color_;
    QString label_;
};

void themeState(Navigator* nav) {
    QVBoxLayout* column = nullptr;
    QWidget* page = makePage(QStringLiteral("رنگ‌ها، نوشته‌ها و نمادها"), &column);
    auto* swatches = new QGridLayout;
    using namespace theme::colors;
    const QList<QPair<QRgb, QString>> colors{
        {primary50, "50"},   {primary100, "100"}, {primary200, "200"},      {primary300, "300"},
        {primary400, "400"}, {primary, "500"},    {primary600, "600"},      {primary700, "700"},
        {primary800, "800"}, {primary900, "900"}, {error, "خطا"},           {success, "موفق"},
        {info, "اطلاع"},     {warning, "هشدار"},  {blueGrey, "خاکستری آبی"}};
    // Five boxes go in a row: index 7 lands in row 1, column 2, and the fifteen colours fill three
    // rows.
    for (int i = 0; i < colors.size(); ++i)
        swatches->addWidget(new Swatch(colors[i].first, colors[i].second), i / 5, i % 5);
    column->addLayout(swatches);
    for (const auto& [style, text] : QList<QPair<theme::TextStyle, QString>>{
             {theme::text::dialogTitle, QStringLiteral("عنوان گفت‌وگو ۱۸")},
             {theme::text::dialogContent,
              QStringLiteral(
                  "متن گفت‌وگو ۱۶: اطلاعاتی که مشاهده می‌کنید "
                  "ممکن است به‌روز نباشد.")},
             {theme::text::body, QStringLiteral("متن ۱۴ با ارقام ۰۱۲۳۴۵۶۷۸۹ و مبلغ ۱٬۲۵۰٬۰۰۰ ریال")},
             {theme::text::detailLabel, QStringLiteral("برچسب جزئیات ۱۳ پررنگ")},
             {theme::text::detailValue, QStringLiteral("مقدار جزئیات ۱۳")}}) {
        auto* label = new QLabel(text);
        label->setFont(style.font());
        // A white style gets a dark blue ground of its own, so that it can be read. The others are
        // written as #AARRGGBB, which keeps the transparency of half-clear text colours.
        label->setStyleSheet(style.color == theme::colors::white
                                 ? QStringLiteral("color:white;background:#0277BD;padding:4px;")
                                 : QStringLiteral("color:%1;").arg(style.qcolor().name(QColor::HexArgb)));
        column->addWidget(label);
    }
    auto* icons = new QGridLayout;
    int i = 0;
    for (const IconGlyph& glyph : iconTable()) {
        auto* cell = new QLabel;
        cell->setPixmap(iconPixmap(glyph.icon, 28, theme::color(theme::colors::info)));
        cell->setToolTip(QString::fromLatin1(glyph.name));
        auto* name = new QLabel(QString::fromLatin1(glyph.name));
        name->setFont(theme::text::subtitle.font());
        auto* box = new QVBoxLayout;
        box->addWidget(cell, 0, Qt::AlignHCenter);
        box->addWidget(name, 0, Qt::AlignHCenter);
        // Six icons go in a row, so icon 8 lands in row 1, column 2. The grid grows with iconTable
        // and needs no change when an icon is added.
        icons->addLayout(box, i / 6, i % 6);
        ++i;
    }
    column->addLayout(icons);
    column->addStretch(1);
    nav->pushRoute(page);
}

void buttonsState(Navigator* nav) {
    QVBoxLayout* column = nullptr;
    QWidget* page = makePage(QStringLiteral("دکمه‌ها"), &column);
    // The captions share one fixed width so the buttons start on the same line, and the stretch at
    // the end keeps a button from being pulled across the page.
    auto addRow = [column](const QString& caption, QWidget* button) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(caption);
        label->setFixedWidth(220);
        row->addWidget(label);
        row->addWidget(button);
        row->addStretch(1);
        column->addLayout(row);
    };
    auto action = [] { return wait(2s); };
    addRow(QStringLiteral("AsyncButton آماده"), new AsyncButton(QStringLiteral("ذخیره"), action));
    auto* busy = new AsyncButton(QStringLiteral("ذخیره"), [] { return wait(1h); });
    addRow(QStringLiteral("AsyncButton مشغول"), busy);
    // No action is passed here, so this row shows the button with nothing to run.
    addRow(QStringLiteral("AsyncButton بدون کار"), new AsyncButton(QStringLiteral("ذخیره")));
    addRow(QStringLiteral("AsyncTextButton آماده"), new AsyncTextButton(QStringLiteral("حذف"), action));
    auto* busyText = new AsyncTextButton(QStringLiteral("حذف"), [] { return wait(1h); });
    addRow(QStringLiteral("AsyncTextButton مشغول"), busyText);
    auto* twoLines = new AsyncTextButton(
        QStringLiteral("ارسال دوباره کد تأیید به شماره همراه ثبت‌شده"),
        action);
    twoLines->setFixedWidth(150);
    // The height is asked for at the same 150 pixels the width is fixed to, so the wrapped caption
    // has room for its lines. Change both numbers together.
    twoLines->setFixedHeight(twoLines->heightForWidth(150));
    addRow(QStringLiteral("AsyncTextButton دو سطری"), twoLines);
    auto* back = new QPushButton(kit_texts::back);
    setButtonKind(back, ButtonKind::back);
    addRow(QStringLiteral("بازگشت"), back);
    column->addStretch(1);
    nav->pushRoute(page);
    // The two busy buttons are started by a click once the page has been pushed, so they take the
    // same path as under a user's hand. Their hour-long actions hold the busy look.
    busy->click();
    busyText->click();
}

void messageState(Navigator* nav, QRgb color, const QString& text) {
    QWidget* page = basePage(QStringLiteral("پیام‌ها"));
    nav->pushRoute(page);
    // 3600 * 1000 milliseconds is one hour, so the message stays instead of fading after its usual
    // time.
    showAppSnackBar(page, text, color, 3600 * 1000);
}

void loadingState(Navigator* nav, bool placeholder) {
    QVBoxLayout* column = nullptr;
    QWidget* page = makePage(placeholder ? QStringLiteral("بارگذاری فرم (نمای خالی زیر پرده)")
                                         : QStringLiteral("در حال بارگذاری"),
                             &column);
    // Left null, this gives the loader no placeholder, and it shows its own loading view.
    // Otherwise it holds an empty form for the loader to show while it waits.
    QWidget* empty = nullptr;
    if (placeholder) {
        empty = new QWidget;
        auto* form = new QVBoxLayout(empty);
        for (const QString& label :
             {QStringLiteral("نام"), QStringLiteral("نام خانوادگی"), QStringLiteral("شماره همراه")}) {
            auto* field = new FormField(label, new QLineEdit);
            field->setRequired(true);
            form->addWidget(field);
        }
        form->addStretch(1);
    }
    column->addWidget(new FutureLoader<QString>(
                          []() -> QCoro::Task<QString> {
                              // The load lasts an hour, so the state stays in its loading phase;
                              // the label builder below is needed to complete the loader but isn't
                              // reached before then.
                              co_await QCoro::sleepFor(1h);
                              co_return QString();
                          },
                          [](const QString& t) { return new QLabel(t); }, empty),
                      1);
    nav->pushRoute(page);
}

// The error is taken by value, so it lives in the coroutine across the sleep. The short sleep lets
// the failure arrive from the event loop, as a network error would, and not while the loader is
// still being set up.
QCoro::Task<QString> failing(ApiException error) {
    co_await QCoro::sleepFor(1ms);
    throw error;
}

void errorState(Navigator* nav, ApiException error) {
    QVBoxLayout* column = nullptr;
    QWidget* page = makePage(QStringLiteral("خطای بارگذاری"), &column);
    // The lambda keeps a copy of the error and hands it on at each call, so trying again fails in
    // the same way.
    column->addWidget(new FutureLoader<QString>([error] { return failing(error); },
                                                [](const QString& t) { return new QLabel(t); }),
                      1);
    nav->pushRoute(page);
}

void staleState(Navigator* nav) {
    QVBoxLayout* column = nullptr;
    QWidget* page = makePage(QStringLiteral("داده‌های ذخیره‌شده"), &column);
    // The last argument is the cached data carried by the error. It holds a QString, the type the
    // loader is made for; a narrow literal would be stored in std::any as another type.
    ApiException error(0, QStringLiteral("لطفا دستگاه خود را به اینترنت متصل کنید."), std::nullopt,
                       std::any(QStringLiteral("cached")));
    // The builder ignores the cached text and shows the member rows, so the page looks like old
    // content under the loader's notice.
    column->addWidget(new FutureLoader<QString>([error] { return failing(error); },
                                                [](const QString&) { return memberRows(); }),
                      1);
    nav->pushRoute(page);
}

// Builds the dialog without showing it; dialogState does that. Cancel closes the current route,
// while the action button just sleeps for two seconds, so nothing is deleted or signed out.
AppDialog* confirmation(DialogType type, const QString& title, const QString& text, const QString& action) {
    auto* dialog = new AppDialog(type, title);
    dialog->setContent(text);
    auto* cancel = new QPushButton(kit_texts::cancel);
    setButtonKind(cancel, ButtonKind::text);
    QObject::connect(cancel, &QPushButton::clicked, cancel, [cancel] { closeCurrentRoute(cancel); });
    dialog->setActions(new AsyncTextButton(action, [] { return wait(2s); }), cancel);
    return dialog;
}

// The order is fixed: the page needs a navigator before the dialog can be shown over it, and the
// button is pressed once the dialog is up.
void dialogState(Navigator* nav, AppDialog* dialog, bool busy) {
    QWidget* page = basePage(QStringLiteral("فهرست اعضا"));
    nav->pushRoute(page);
    showGalleryDialog(page, dialog);
    if (busy)
        if (auto* button = dialog->findChild<AsyncActionButton*>()) {
            // The two-second action from confirmation would soon end, so it is replaced by an
            // hour-long one before the click. A dialog with no such button is left as it is.
            button->setAction([] { return wait(1h); });
            button->click();
        }
}

void menuState(Navigator* nav, bool running) {
    nav->pushRoute(basePage(QStringLiteral("تنظیمات")));
    MenuDialogItem change;
    change.icon = Icon::removeCircle;
    change.color = theme::colors::secondaryText;
    change.rotation = -45;
    change.title = QStringLiteral("تغییر");
    MenuDialogItem remove;
    remove.icon = Icon::addCircle;
    remove.color = theme::colors::warning;
    remove.rotation = 45;
    remove.title = QStringLiteral("حذف");
    MenuDialogItem share;
    share.icon = Icon::arrowCircleLeft;
    share.color = 0xFF9C27B0;
    share.rotation = 90;
    share.title = QStringLiteral("اشتراک‌گذاری گزارش");
    // The captured flag is read once, before the first suspension, and isn't needed afterwards.
    // The two durations share a common type, seconds, so 1h is passed as 3600s.
    share.action = [running]() -> QCoro::Task<bool> {
        co_await QCoro::sleepFor(running ? 1h : 2s);
        co_return false;
    };
    auto* menu = new MenuDialog(QStringLiteral("کد ورود به برنامه"), {change, remove, std::nullopt, share});
    // The page pushed at the start is now the top route, so its content serves as the page under
    // the menu.
    showGalleryDialog(nav->top()->content(), menu);
    if (running)
        menu->activate(3);
}

void progressState(Navigator* nav) {
    nav->pushRoute(basePage(QStringLiteral("خروجی")));
    showProgressDialog(nav, QStringLiteral("در حال بارگذاری فایل پشتیبان…"),
                       QStringLiteral("ممکن است چند دقیقه طول بکشد."));
}

void formState(Navigator* nav) {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 16, 24, 16);
    auto* validator = new FormValidator;
    // Nothing else owns the validator, so it is deleted when the page goes. It has to live that
    // long because the save button keeps a raw pointer to it.
    QObject::connect(page, &QObject::destroyed, [validator] { delete validator; });
    const QList<QPair<QString, bool>> fields{{QStringLiteral("نام"), true},
                                             {QStringLiteral("نام خانوادگی"), true},
                                             {QStringLiteral("شماره همراه"), false},
                                             {QStringLiteral("توضیحات"), false}};
    for (const auto& [label, required] : fields) {
        auto* edit = new QLineEdit;
        auto* field = new FormField(label, edit);
        field->setRequired(required);
        // Optional fields get no rule, so they are added to the validator but have nothing to
        // refuse.
        if (required)
            field->setValidator([edit]() -> std::optional<QString> {
                // The text is trimmed first, so three spaces count as empty. A returned text is
                // the field's error; nullopt means the field passes.
                if (edit->text().trimmed().isEmpty())
                    return QStringLiteral("این بخش را پر کنید.");
                return std::nullopt;
            });
        validator->add(field);
        column->addWidget(field);
    }
    column->addStretch(1);
    auto* save = new AsyncButton(QStringLiteral("ذخیره"), [] { return wait(2s); });
    // The check runs before the action, so with an invalid form save doesn't start its task.
    save->setCanRun([validator] { return validator->validate(); });
    outer->addWidget(body, 1);
    outer->addWidget(new FormBottomBar(save));
    // The member list is pushed first, so the form opens above another route and has one to go
    // back to.
    nav->pushRoute(basePage(QStringLiteral("فهرست اعضا")));
    nav->pushRoute(page);
    // Validating straight away marks the two required fields, which are still empty, without
    // anyone pressing save. The result isn't needed here.
    validator->validate();
}

} // namespace

// The returned order is the order of this function: the kit's states first, then the screens'
// lists as they are appended. A new list has to be added below to appear in the gallery.
QList<GalleryState> galleryStates() {
    using namespace theme::colors;
    QList<GalleryState> states{
        {"theme", QStringLiteral("پوسته"), themeState},
        {"buttons", QStringLiteral("دکمه‌ها"), buttonsState},
        {"message-error", QStringLiteral("پیام خطا"),
         [](Navigator* n) { messageState(n, error, QStringLiteral("ارتباط با سرور برقرار نشد.")); }},
        {"message-success", QStringLiteral("پیام موفق"),
         [](Navigator* n) { messageState(n, success, QStringLiteral("عضو با موفقیت ذخیره شد.")); }},
        {"message-info", QStringLiteral("پیام اطلاع"),
         [](Navigator* n) { messageState(n, info, kit_texts::copied); }},
        {"loader-loading", QStringLiteral("در حال بارگذاری"), [](Navigator* n) { loadingState(n, false); }},
        {"loader-placeholder", QStringLiteral("بارگذاری فرم"), [](Navigator* n) { loadingState(n, true); }},
        {"loader-error", QStringLiteral("خطا با تلاش دوباره"),
         [](Navigator* n) {
             errorState(
                 n,
                 ApiException(
                     0, QStringLiteral(
                            "خطای اتصال به سرور؛ لطفا از اتصال دستگاه خود به اینترنت اطمینان حاصل کنید.")));
         }},
        {"loader-unauthorized", QStringLiteral("خطای ۴۰۱"),
         [](Navigator* n) { errorState(n, UnauthorizedException()); }},
        {"loader-stale", QStringLiteral("داده‌های قدیمی"), staleState},
        {"dialog-danger", QStringLiteral("گفت‌وگوی حذف"),
         [](Navigator* n) {
             // The dialog is made inside the lambda, so each opening gets a new one and building
             // the table creates no widgets.
             dialogState(
                 n,
                 confirmation(
                     DialogType::danger, QStringLiteral("حذف انتقال"),
                     QStringLiteral(
                         "حذف انتقال برگشت‌پذیر نخواهد بود؛ آیا برای "
                         "حذف "
                         "این "
                         "انتقال اطمینان دارید؟"),
                     QStringLiteral("حذف")),
                 false);
         }},
        {"dialog-warning-busy", QStringLiteral("گفت‌وگوی هشدار مشغول"),
         [](Navigator* n) {
             dialogState(
                 n,
                 confirmation(
                     DialogType::warning, QStringLiteral("خروج از حساب کاربری"),
                     QStringLiteral(
                         "آیا می‌خواهید از حساب کاربری خود خارج شوید؟"),
                     QStringLiteral("خروج")),
                 true);
         }},
        {"dialog-success", QStringLiteral("گفت‌وگوی موفق"),
         [](Navigator* n) {
             auto* dialog = new AppDialog(DialogType::success, QStringLiteral("کاربر دعوت شد"));
             dialog->setContent(
                 QStringLiteral("دعوت‌نامه برای کاربر فرستاده شد."));
             auto* ok = new QPushButton(QStringLiteral("تأیید"));
             setButtonKind(ok, ButtonKind::text);
             dialog->setActions(ok);
             dialogState(n, dialog, false);
         }},
        {"dialog-menu", QStringLiteral("منوی کارها"), [](Navigator* n) { menuState(n, false); }},
        {"dialog-menu-running", QStringLiteral("منوی کارها، در حال اجرا"),
         [](Navigator* n) { menuState(n, true); }},
        {"progress", QStringLiteral("گفت‌وگوی پیشرفت"), progressState},
        {"form", QStringLiteral("فرم با خطا"), formState},
    };
    states += listGalleryStates();
    states += fieldGalleryStates();
    states += elementGalleryStates();
    states += signInScreenGalleryStates();
    states += accountSettingsGalleryStates();
    states += userHomeGalleryStates();
    states += fundShellGalleryStates();
    states += dashboardGalleryStates();
    states += startupGalleryStates();
    states += importGalleryStates();
    states += memberFormGalleryStates();
    states += memberGalleryStates();
    states += pickerGalleryStates();
    states += reportGalleryStates();
    states += memberReportGalleryStates();
    states += ledgerGalleryStates();
    states += incomeExpenseGalleryStates();
    states += transferGalleryStates();
    states += fundAccountGalleryStates();
    states += installmentGalleryStates();
    states += loanTurnGalleryStates();
    states += loanGalleryStates();
    states += requestGalleryStates();
    states += notificationGalleryStates();
    return states;
}

} // namespace pelvora::gallery

namespace pelvora::gallery {

// Gives code outside the unnamed namespace the same page as the states here; column must not be
// null.
QWidget* galleryPage(const QString& heading, QVBoxLayout** column) {
    return makePage(heading, column);
}

QWidget* galleryBasePage(const QString& heading) {
    return basePage(heading);
}

// The page must already be on a navigator; if none is found, nothing is pushed. The dialog goes on
// as a route of its own, so it becomes the navigator's top.
void showGalleryDialog(QWidget* page, QWidget* dialog) {
    if (Navigator* navigator = Navigator::of(page))
        navigator->pushRoute(dialog, {RouteKind::dialog, true, true, {}});
}

namespace {

// The number of steps that are still waiting. WaitingStep alone changes it: up by one when made,
// down by one when run or when destroyed without having run.
int stepsWaiting = 0;

// One waiting step, owned by its context: counted until it has run or its context has gone.
class WaitingStep : public QObject {
public:
    // The context becomes the parent, so Qt destroys the step along with it and the function is
    // dropped without being called.
    WaitingStep(QObject* context, std::function<void()> step) : QObject(context), step_(std::move(step)) {
        ++stepsWaiting;
    }
    ~WaitingStep() override {
        // A step that has run has already been taken off the count; without this test it would be
        // subtracted twice.
        if (!ran_)
            --stepsWaiting;
    }
    void run() {
        if (ran_)
            return;
        // The flag and the count change before the step is called. A step may start the next wait,
        // as findFundState does: the count goes from 1 to 0 and back to 1 within this call, so
        // code that asks after it returns still sees a step waiting.
        ran_ = true;
        --stepsWaiting;
        if (step_)
            step_();
        // Deletion is put off to the event loop because run can be called from the timer's own
        // signal, and that timer is a child of this object.
        deleteLater();
    }

private:
    std::function<void()> step_;
    bool ran_ = false;
};

} // namespace

// The condition is asked once straight away; if it holds, the step runs before this call returns.
// Otherwise it is polled with no time limit, so a condition that never comes true keeps the count
// up until the context is destroyed.
void whenReady(QObject* context, std::function<bool()> ready, std::function<void()> step) {
    auto* waiting = new WaitingStep(context, std::move(step));
    if (ready()) {
        waiting->run();
        return;
    }
    // Asked again and again until it holds: no fixed time decides it.
    auto* poll = new QTimer(waiting);
    // Five milliseconds is just how often the condition is asked, so it should be cheap and free
    // of side effects.
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, waiting, [waiting, poll, ready = std::move(ready)] {
        if (!ready())
            return;
        // The timer is stopped before the step runs: the object is deleted later, and a step that
        // turns the event loop would otherwise let it tick again.
        poll->stop();
        waiting->run();
    });
    poll->start();
}

// Waits until both the target and its window are visible, since a hidden widget can't take the
// focus at once. If the target is destroyed first, the step goes with it.
void focusAsFromKeyboard(QWidget* target) {
    QPointer<QWidget> shown(target);
    whenReady(
        target, [shown] { return shown && shown->isVisible() && shown->window()->isVisible(); },
        [shown] {
            QWidget* window = shown->window();
            // activateWindow only asks the window system, which may refuse or answer later;
            // setActiveWindow tells Qt directly. Without an active window the target wouldn't
            // really have the focus.
            window->activateWindow();
            QApplication::setActiveWindow(window);
            // A key press: from now on the keyboard drives, as after a Tab.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
            // Shift alone types nothing and moves no focus. sendEvent delivers it at once, so it
            // has been handled before the focus is set.
            QCoreApplication::sendEvent(window, &press);
            // The reason is passed on in the focus event, so widgets that treat Tab differently
            // from a click act as they would for Tab.
            shown->setFocus(Qt::TabFocusReason);
        });
}

// Here the form calls back when it has loaded, so no timer is needed, but the step is counted from
// now on. The QPointer covers a callback that comes after the step has been deleted, and run
// ignores a second call.
void whenFormLoaded(FormPage* form, std::function<void()> step) {
    QPointer<WaitingStep> waiting = new WaitingStep(form, std::move(step));
    form->whenLoaded([waiting] {
        if (waiting)
            waiting->run();
    });
}

// The list is passed as a function and asked for at each poll, because the screen may not have
// built it yet; it may return null until then.
void whenListRows(QWidget* screen, std::function<PagedList*()> list, int rows, std::function<void()> step) {
    whenReady(
        screen,
        [list = std::move(list), rows] {
            const PagedList* shown = list();
            // The tests run from left to right, so the model is touched only once the list exists
            // and shows rows. With rows set to 4, a list that holds 3 keeps waiting; more than 4
            // is enough.
            return shown && shown->shown() == PagedListView::rows && shown->listView()->model() &&
                   shown->listView()->model()->rowCount() >= rows;
        },
        std::move(step));
}

// Takes no step: it just keeps the gallery waiting until another route is on top of the page.
// Content that is the page itself, or lies inside it, doesn't count as a dialog over it.
void whenDialogOver(QWidget* page) {
    whenReady(page, [page] {
        const Navigator* navigator = Navigator::of(page);
        return navigator && navigator->top() && navigator->top()->content() != page &&
               !page->isAncestorOf(navigator->top()->content());
    });
}

// False means that no step is pending at this moment. A state opened later, or a step that starts
// another wait, can make it true again.
bool galleryStepsWaiting() {
    return stepsWaiting > 0;
}

} // namespace pelvora::gallery
