/*
 * Builds the gallery pages for the date, account, bank, checkbox and image fields, and the date
 * and month range dialogs. The field states fill the column of a galleryPage and push the page;
 * the dialog states push a base page first and then show the dialog over it. The account fields
 * read fake repositories, and logos and pictures are painted in code. What a field is given by
 * address is static, because the page lives on after its state function returns.
 */
#include "gallery_states.h"

#include "api/funds/bank_repository.h"
#include "api/funds/fund_account_repository.h"
#include "core/client/cached_file_client.h"
#include "core/l10n/jalali_date.h"
#include "gallery_demo_repositories.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/account_filter_chips.h"
#include "ui_kit/fields/file_picker.h"
#include "ui_kit/fields/image_upload_field.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/fields/month_range_picker.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/route.h"

#include <QBuffer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <chrono>

#include <qcoro/qcorotimer.h>

namespace pelvora::gallery {

namespace {

// A 32 by 32 PNG with a 16 pixel square in the middle: 8 + 16 + 8 = 32. The fill comes first,
// since a new QImage has undefined pixels.
QByteArray squarePng(QRgb outer, QRgb inner) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(outer);
    QPainter painter(&image);
    painter.fillRect(8, 8, 16, 16, QColor::fromRgba(inner));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The banks' logos, a moment after they are asked for.
class DemoLogoFiles : public CachedFileClient {
public:
    // Reports no stored copy, so a logo can only come from the fetch below.
    QCoro::Task<std::optional<QByteArray>> readCachedFileBytes(QString) override { co_return std::nullopt; }
    // The url is taken by value, so the coroutine holds its own copy across the wait; a reference
    // could dangle by the time it is read.
    QCoro::Task<std::optional<QByteArray>> fetchCachedFileBytes(QString url) override {
        auto waiting = QCoro::sleepFor(std::chrono::milliseconds(20));
        co_await std::move(waiting);
        // The last character picks the picture: demo:bank/1 gets the red one with a white square,
        // anything else, such as demo:bank/2, the blue one with a yellow square.
        co_return url.endsWith(QLatin1Char('1')) ? squarePng(0xFFD32F2F, 0xFFFFFFFF)
                                                 : squarePng(0xFF1565C0, 0xFFFFC107);
    }
};

void dateFieldsState(Navigator* nav) {
    QVBoxLayout* column = nullptr;
    QWidget* page = galleryPage(QStringLiteral("فیلدهای تاریخ"), &column);
    auto* grid = new QGridLayout;
    // Two fields to a row, by index: 5 goes to row 5 / 2 = 2, column 5 % 2 = 1. An index used
    // twice would put two fields in one cell.
    auto add = [&](int i, QWidget* field) { grid->addWidget(field, i / 2, i % 2); };
    // Each of the five date fields has at most one of its three flags on, so a difference in the
    // picture can be traced to one setting.
    auto* required = new JalaliDateField({QStringLiteral("تاریخ عضویت"), false, false, false});
    required->setText(QStringLiteral("1402/05/09"));
    add(0, required);
    auto* optional = new JalaliDateField({QStringLiteral("تاریخ تولد"), false, false, true});
    optional->setText(QStringLiteral("1370/11/22"));
    add(1, optional);
    auto* month = new JalaliDateField({QStringLiteral("بابت"), true, false, false});
    month->setText(QStringLiteral("مهر 1402"));
    add(2, month);
    auto* readOnly = new JalaliDateField({QStringLiteral("تاریخ انصراف"), false, true, false});
    readOnly->setText(QStringLiteral("1403/01/15"));
    add(3, readOnly);
    auto* disabled = new JalaliDateField({QStringLiteral("تاریخ تاسیس"), false, false, false});
    // Disabled through the widget itself, unlike the field before it, which gets its state from
    // the options.
    disabled->setEnabled(false);
    add(4, disabled);
    // A range runs from the first day of its first month to the last day of its last one; the
    // second Jalali month has 31 days. The two fields after it are empty and differ only in the
    // flag.
    add(5, new MonthRangeField({JalaliDate(1402, 1, 1), JalaliDate(1402, 2, 31)}));
    add(6, new MonthRangeField({}, true));
    add(7, new MonthRangeField({}, false));
    column->addLayout(grid);
    column->addStretch(1);
    nav->pushRoute(page);
}

// Shows the date dialog for a day or a month, over a base page that has to be pushed before the
// dialog is shown on it.
void dateDialogState(Navigator* nav, bool monthMode, bool busy) {
    QWidget* page = galleryBasePage(QStringLiteral("فهرست واریزها"));
    nav->pushRoute(page);
    JalaliDatePickerOptions options;
    options.title = monthMode ? QStringLiteral("بابت") : QStringLiteral("تاریخ واریز");
    // The sixth month is the last Jalali month with 31 days, so the initial date is the last day
    // of a longest month.
    options.initial = JalaliDate(1402, 6, 31);
    options.monthMode = monthMode;
    AppDialog* dialog = jalaliDatePickerDialog(options);
    showGalleryDialog(page, dialog);
    // The dialog hands out no picker, so it is looked up among its children; if there is none, the
    // dialog just stays as it was.
    if (busy)
        if (auto* picker = dialog->findChild<JalaliDatePicker*>())
            picker->setBusy(true);
}

void rangeDialogState(Navigator* nav, bool inverted) {
    QWidget* page = galleryBasePage(QStringLiteral("فهرست واریزها"));
    nav->pushRoute(page);
    // The inverted range starts in month 5 and ends in month 3, which gives the invalid state; the
    // other covers months 1 and 2.
    const MonthRange range = inverted ? MonthRange{JalaliDate(1402, 5, 1), JalaliDate(1402, 3, 31)}
                                      : MonthRange{JalaliDate(1402, 1, 1), JalaliDate(1402, 2, 31)};
    showGalleryDialog(page, monthRangePickerDialog(range));
}

void choiceFieldsState(Navigator* nav) {
    QVBoxLayout* column = nullptr;
    QWidget* page = galleryPage(QStringLiteral("انتخاب حساب و گزینه‌ها"), &column);
    // These options are the base for the two copies below, so a change here, such as to the
    // validation message, reaches all three fields.
    AccountDropdownField::Options loading;
    loading.label = QStringLiteral("حساب");
    loading.validationMessage = QStringLiteral("حساب را انتخاب کنید.");
    loading.note = QStringLiteral("حسابی که مبلغ به آن واریز شده است.");
    loading.listener = [](std::optional<FundAccountRef>) {};
    // Both fields that use this wait on one repository whose accounts never arrive.
    const AccountDropdownUseCases waiting = AccountDropdownUseCases::over(demoLoadingFundAccounts());
    column->addWidget(new AccountDropdownField(loading, waiting));
    AccountDropdownField::Options shown = loading;
    shown.label = QStringLiteral("حساب قسط");
    shown.note.clear();
    // An empty function, not one that does nothing as in the first field: a field can test for it.
    shown.listener = {};
    column->addWidget(new AccountDropdownField(shown, waiting));
    // Static because the field gets its address and outlives this call. The cache is thus also
    // shared by later openings of the page.
    static RemoteImageCache logos(std::make_shared<DemoLogoFiles>());
    AccountDropdownField::Options loaded = loading;
    loaded.label = QStringLiteral("حساب واریز");
    loaded.note.clear();
    // The last number of the first two accounts matches the ids of the banks below, 1 and 2; the
    // third account has none. With three accounts given, demoFundAccounts also remembers the
    // second, id 6, as the transfer destination of fund 0.
    column->addWidget(new AccountDropdownField(
        loaded, AccountDropdownUseCases::over(
                    demoFundAccounts(
                        QList<FundAccountRef>{{4, QStringLiteral("حساب قرض‌الحسنه ملت"), 1},
                                              {6, QStringLiteral("سپرده ملی"), 2},
                                              {5, QStringLiteral("صندوق نقدی")}},
                        0),
                    fakeBanks({Bank{1, QStringLiteral("ملت"), QStringLiteral("demo:bank/1")},
                               Bank{2, QStringLiteral("ملی"), QStringLiteral("demo:bank/2")}}),
                    &logos)));
    column->addWidget(
        new BankDropdownField(QStringLiteral("بانک"), std::nullopt, [](std::optional<qint64>) {}));
    // Static for the same reason as the logos: the chips get its address.
    static QList<FundAccountRef> filter;
    // No accounts: the faded empty row.
    column->addWidget(
        new AccountFilterChips(AccountChipsUseCases::over(demoFundAccounts({}, 1)), 1, &filter));
    column->addWidget(new CheckboxRow(QStringLiteral("اضطراری"), true, [](bool) {}));
    column->addWidget(new CheckboxRow(QStringLiteral("مهم"), false, [](bool) {}));
    column->addWidget(new CheckboxRow(QStringLiteral("روز"), true));
    column->addStretch(1);
    nav->pushRoute(page);
}

// A larger picture for the image field: a 48 pixel square in 96, with 24 left on each side.
QByteArray logoBytes() {
    QImage image(96, 96, QImage::Format_RGB32);
    image.fill(QColor::fromRgba(0xFF0277BD));
    QPainter painter(&image);
    painter.fillRect(24, 24, 48, 48, QColor::fromRgba(0xFFFFC107));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picker that answers at once, as if the user had chosen the file (none: cancelled).
class SilentPicker : public ImageFilePicker {
public:
    std::optional<PickedFile> answer;
    QCoro::Task<std::optional<PickedFile>> pickImage(QWidget*) override {
        // A copy is handed out, so the answer is still there for the next pick.
        std::optional<PickedFile> copy = answer;
        co_return copy;
    }
};

void imageFieldState(Navigator* nav) {
    QVBoxLayout* column = nullptr;
    QWidget* page = galleryPage(QStringLiteral("تصویر"), &column);
    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    // Stands in for the server by returning the bytes it got. It captures nothing on purpose worth
    // keeping: a coroutine lambda's captures live in the lambda object, not in the coroutine, and
    // could be gone when it resumes.
    auto upload = [](QByteArray bytes) -> QCoro::Task<QByteArray> { co_return bytes; };
    ImageUploadField::Options empty;
    empty.label = QStringLiteral("تصویر");
    empty.upload = upload;
    row->addWidget(new ImageUploadField(empty, std::make_shared<SilentPicker>()));
    // Copied from the empty options, so it keeps the upload function; only the label changes.
    ImageUploadField::Options logo = empty;
    logo.label = QStringLiteral("لوگو");
    auto choosing = std::make_shared<SilentPicker>();
    // Only this picker has an answer; the others act as if the user had cancelled.
    choosing->answer = PickedFile{logoBytes(), false};
    auto* picked = new ImageUploadField(logo, choosing);
    row->addWidget(picked);
    auto* disabled = new ImageUploadField(empty, std::make_shared<SilentPicker>());
    disabled->setEnabled(false);
    row->addWidget(disabled);
    ImageUploadField::Options readOnly = empty;
    readOnly.readOnly = true;
    row->addWidget(new ImageUploadField(readOnly, std::make_shared<SilentPicker>()));
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    nav->pushRoute(page);
    // The second field has a picked picture: its pick and upload end at once.
    auto picking = picked->pickAndUpload();
}

} // namespace

// The two flags of dateDialogState are month mode and busy, in that order: (true, false) picks a
// month, (false, true) is the day dialog while saving.
QList<GalleryState> fieldGalleryStates() {
    return {
        {"date-fields", QStringLiteral("فیلدهای تاریخ"), dateFieldsState},
        {"image-field", QStringLiteral("فیلد تصویر"), imageFieldState},
        {"choice-fields", QStringLiteral("انتخاب حساب و گزینه‌ها"), choiceFieldsState},
        {"date-dialog", QStringLiteral("انتخاب تاریخ"),
         [](Navigator* n) { dateDialogState(n, false, false); }},
        {"date-dialog-month", QStringLiteral("انتخاب ماه"),
         [](Navigator* n) { dateDialogState(n, true, false); }},
        {"date-dialog-busy", QStringLiteral("انتخاب تاریخ، در حال ثبت"),
         [](Navigator* n) { dateDialogState(n, false, true); }},
        {"month-range-dialog", QStringLiteral("بابت ماه"), [](Navigator* n) { rangeDialogState(n, false); }},
        {"month-range-invalid", QStringLiteral("بابت ماه، بازه نامعتبر"),
         [](Navigator* n) { rangeDialogState(n, true); }},
    };
}

} // namespace pelvora::gallery
