/*
 * Builds the gallery states for lists, chips and statistics cards from pages of plain ints made in
 * memory. The int is all there is to an item: demoPage or shapedPage returns the numbers, and
 * demoRow or shapedRow turns each into texts, picture and key. A Mode goes from a state's lambda
 * through push and DemoListScreen into demoPage, which returns the page, holds it back or throws.
 * Two modes also act on the list once the event loop runs. The row-shape states hand a
 * ListScreenFrame a function that makes their list, while the chip and card pages have no model.
 */
#include "gallery_lists.h"

#include "core/l10n/money.h"
#include "core/net/api_exception.h"
#include "core/net/fire_and_forget.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/lists/chrome/filter_chip_bar.h"
#include "ui_kit/lists/chrome/list_app_bar.h"
#include "ui_kit/lists/chrome/list_statistics_bar.h"
#include "ui_kit/lists/chrome/list_table_header.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/lists/fetch_all_pages.h"
#include "ui_kit/lists/list_layout.h"
#include "ui_kit/lists/list_screen_frame.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/lists/paged_list.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/lists/panels/statistics_panels.h"
#include "ui_kit/navigation/navigator.h"

#include <QBuffer>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

#include <qcoro/qcorotimer.h>

namespace pelvora::gallery {

namespace {

using namespace std::chrono_literals;
using DemoPage = ListPage<int, int>;
using DemoModel = PagedListModel<int, int>;

enum class Mode { rows, loading, empty, error, stale, laterError, fetchAll };

// Indexed by n % names.size(), so the list must not become empty and n must not be negative; with
// six names, row 7 gets names[1].
const QStringList names = {QStringLiteral("علی رضایی"), QStringLiteral("مریم احمدی"),
                           QStringLiteral("حسن کریمی"), QStringLiteral("زهرا موسوی"),
                           QStringLiteral("رضا حسینی"), QStringLiteral("فاطمه نوری")};

// A small round picture for the demo avatars (no server in the gallery).
QByteArray demoPicture(int n) {
    static const QList<QRgb> tints = {0xFF8D6E63, 0xFF26A69A, 0xFF5C6BC0};
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(tints[n % tints.size()]);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFFFFE0B2));
    painter.drawEllipse(QRectF(14, 8, 20, 20));
    // This ellipse runs from y = 30 to 60 on an image 48 pixels high, so its lower part is cut off
    // and it reads as shoulders under the head.
    painter.drawEllipse(QRectF(6, 30, 36, 30));
    // The painter has to let go of the image before it is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The demo rows show every kind of leading view: a picture (some with the linked-user badge), the
// placeholder person of a member without one, a number, and an icon.
ListRowContent demoRow(int n) {
    ListRowContent row;
    // setExpanded names a row by this key, so it must differ from row to row; DemoListScreen opens
    // key 1, which is demoRow(1).
    row.key = QString::number(n);
    row.leading = Icon::person;
    // The default case (rows 3, 7, 11) keeps just the person icon set above. The n % 8 tests split
    // a kind in two: row 0 has a badge and row 4 has none, rows 1 and 5 differ in colour.
    switch (n % 4) {
    case 0:
        row.leadingPicture = demoPicture(n);
        row.leadingBadge = n % 8 == 0;
        break;
    case 1:
        row.leadingPicture = QByteArray(); // no picture: the placeholder person
        row.leadingColor = n % 8 == 1 ? 0x550277BD : 0x44E91E63;
        break;
    case 2:
        row.leadingText = QString::number(n + 1);
        break;
    default:
        break;
    }
    // Four cells in the order of the table header's four columns. Row 0 reads 250,000 rials with
    // an empty status, as every third row has none; row 1 reads 500,000 and is active.
    row.cells = {names[n % names.size()], QStringLiteral("عضو %1").arg(100 + n),
                 formatMoney(Currency::rial, (n + 1) * 250000), n % 3 ? QStringLiteral("فعال") : QString()};
    row.details = {{QStringLiteral("تلفن همراه"), QStringLiteral("۰۹۱۲۰۰۰%1").arg(1000 + n)},
                   {QStringLiteral("توضیحات"), std::nullopt}};
    row.hasActions = true;
    return row;
}

// Answers one page request. In rows mode, cursor 0 gives 0 to 29, cursor 1 gives 30 to 59, and
// cursor 2 gives 60 to 89 with no next cursor. Both parameters are taken by value, so they live in
// the coroutine's frame while it sleeps.
QCoro::Task<DemoPage> demoPage(Mode mode, int cursor) {
    const ApiException offline = ConnectionException(QStringLiteral("ارتباط با سرور برقرار نشد."));
    DemoPage page;
    // These two modes serve page 0 normally and stop at cursor 1, so their outcome shows with
    // thirty rows already in the list.
    const bool laterStops = mode == Mode::laterError || mode == Mode::fetchAll;
    if (mode == Mode::loading || (laterStops && cursor > 0)) {
        if (mode == Mode::fetchAll) {
            auto waiting = QCoro::sleepFor(1h);
            co_await std::move(waiting);
        }
        if (mode != Mode::laterError) {
            auto waiting = QCoro::sleepFor(1h);
            co_await std::move(waiting);
        }
        throw offline;
    }
    if (mode == Mode::error)
        throw offline;
    if (mode != Mode::empty)
        for (int i = 0; i < 30; ++i)
            page.items << cursor * 30 + i;
    // In rows mode only cursors 0 and 1 lead on. The other modes with items offer a next page each
    // time, which gives laterError and fetchAll a second page to ask for.
    if (mode == Mode::rows ? cursor < 2 : mode != Mode::empty)
        page.nextCursor = cursor + 1;
    // The page travels inside the exception as a std::any, so it can be unpacked only as a
    // DemoPage. The throw comes after the items and next cursor are filled in, or the old rows
    // would be missing.
    if (mode == Mode::stale)
        throw ConnectionException(offline.message, std::any(page));
    co_return page;
}

// The QPointer is taken by value because the coroutine can outlive the timer callback that starts
// it; it turns null if the list is destroyed meanwhile.
QCoro::Task<void> fetchAllDemo(QPointer<PagedList> list) {
    auto fetching = fetchAllPagesWithProgress<int, int>(list, 250);
    co_await std::move(fetching);
}

// A list screen: app bar, chips, the list (with its table header when wide), the statistics bar.
class DemoListScreen : public QWidget {
public:
    // Lays the parts out top down and leaves the wide or narrow shape to resizeEvent, which uses
    // list_ and statistics_ unchecked, so both must be set here.
    explicit DemoListScreen(Mode mode) {
        setAutoFillBackground(true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        ListAppBarSetup bar;
        bar.title = QStringLiteral("اعضا");
        bar.sortItems = {{0, QStringLiteral("نام خانوادگی")}, {1, QStringLiteral("شماره عضویت")}};
        bar.onExport = [](ExportType) {};
        bar.filterIsEmpty = mode != Mode::rows;
        column->addWidget(new ListAppBar(bar, this));
        FilterChipSetup debtors{QStringLiteral("بدهکار"), true, {}};
        debtors.icon = Icon::payments;
        column->addWidget(new FilterChipBar(
            {{QStringLiteral("همه"), true, {}}, {QStringLiteral("فعال"), false, {}}, debtors}, true, {},
            this));
        PagedListOptions options;
        options.placeholderRow = demoRow(0);
        options.tableHeader = new ListTableHeader({{Icon::person, QStringLiteral("نام")},
                                                   {std::nullopt, QStringLiteral("شماره عضویت")},
                                                   {Icon::payments, QStringLiteral("موجودی")},
                                                   {std::nullopt, QStringLiteral("وضعیت")}},
                                                  1, 68);
        options.floatingButton = new FabGroup({QStringLiteral("واریز"), 0xFF4CAF50, Icon::add, {}},
                                              {QStringLiteral("برداشت"), 0xFFFF5252, Icon::sharpRemove, {}});
        // The lambda is not a coroutine itself: it passes its copy of the mode on by value, so a
        // sleeping request does not need the lambda to stay alive.
        auto* model = new DemoModel(
            0, [mode](int cursor) { return demoPage(mode, cursor); }, [](int n, bool) { return demoRow(n); });
        list_ = new PagedList(model, options, this);
        list_->rowDelegate()->setExpanded(QStringLiteral("1"), true);
        column->addWidget(list_, 1);
        statistics_ = new ListStatisticsBar(this);
        statistics_->setStartExtra(68);
        // One slot per table column, with a figure only under the third, the balance. The count of
        // 90 is the three pages of 30 that rows mode gives; while loading it is left out.
        statistics_->setValues(
            {std::nullopt, std::nullopt,
             StatisticsItem{QStringLiteral("جمع موجودی"), formatMoney(Currency::rial, 12500000)},
             std::nullopt},
            mode == Mode::loading ? std::nullopt : std::optional<QString>(QStringLiteral("90")));
        column->addWidget(statistics_);
        QPointer<PagedList> list = list_;
        // A 0 ms timer fires when the event loop next runs, after this constructor has returned.
        // With list_ as its context, it does not fire if the list is gone by then.
        if (mode == Mode::fetchAll) // once the first page is in: the dialog over its rows
            QTimer::singleShot(
                0, list_, [list] { fireAndForget(fetchAllDemo(list), QStringLiteral("gallery fetch all")); });
        if (mode == Mode::laterError) // scrolled to the end, where the next page is asked for and fails
            QTimer::singleShot(0, list_, [list] {
                if (!list)
                    return;
                QScrollBar* bar = list->listView()->verticalScrollBar();
                bar->setValue(bar->maximum());
            });
    }

protected:
    // One decision, made from the new width, goes to both parts so that they agree. The size hint
    // is read after setWide, so the fixed height belongs to the shape just chosen.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const bool wide = isWideList(event->size().width());
        list_->setWide(wide);
        statistics_->setWide(wide);
        statistics_->setFixedHeight(statistics_->sizeHint().height());
    }

private:
    PagedList* list_;
    ListStatisticsBar* statistics_;
};

// The page is returned without a parent; the grid makes the widgets added to it children of the
// page.
QWidget* panelsPage() {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* grid = new QGridLayout(page);
    grid->addWidget(
        makeAmountStatisticsPanel(Icon::payments, 0xFF4CAF50, {}, QStringLiteral("واریزها"),
                                  formatMoney(Currency::rial, 12500000),
                                  {QStringLiteral("این ماه"), formatMoney(Currency::rial, 500000)},
                                  {QStringLiteral("ماه قبل"), formatMoney(Currency::rial, 700000)}),
        0, 0);
    grid->addWidget(makeCountStatisticsPanel(new QLabel(QStringLiteral("وام")), 0xFF0277BD, {},
                                             QStringLiteral("وام‌ها"), 12, 9, 3),
                    0, 1);
    grid->addWidget(new UnreadBadge, 1, 0, Qt::AlignRight);
    auto* strip = new QLabel(QStringLiteral("پیش‌نمایش"));
    strip->setStyleSheet(QStringLiteral("color: white; padding: 12px"));
    grid->addWidget(new ToolbarStrip(strip), 2, 0, 1, 2);
    // The empty row 3 takes the spare height, which keeps the cards and the strip at the top.
    grid->setRowStretch(3, 1);
    return page;
}

// Chip bars: icons and check marks on the primary colour, a counted bar of 60 chips built as they scroll
// into view, and a bar on white.
QWidget* chipsPage() {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    FilterChipSetup wallet{QStringLiteral("حساب جاری"), true, {}};
    wallet.icon = Icon::accountBalanceWallet;
    FilterChipSetup savings{QStringLiteral("حساب پس‌انداز"), false, {}};
    savings.icon = Icon::accountBalanceWallet;
    column->addWidget(new FilterChipBar(
        {{QStringLiteral("مدیران"), true, {}}, {QStringLiteral("ناظران"), false, {}}, wallet, savings}, true,
        {}, page));
    // This form takes a count and a function of the index instead of ready chips. Index 0 becomes
    // month 1, and every fifth chip has its flag set: 0, 5 and so on up to 55, twelve in all.
    column->addWidget(new FilterChipBar(
        60,
        [](int i) {
            return FilterChipSetup{QStringLiteral("ماه %1").arg(i + 1), i % 5 == 0, {}};
        },
        true, {}, page));
    FilterChipColors onWhite;
    onWhite.accent = 0xFFFFFFFF;
    onWhite.contrast = 0xFF0277BD;
    column->addWidget(new FilterChipBar(
        {{QStringLiteral("عادی"), true, {}}, {QStringLiteral("اضطراری"), false, {}}}, false, onWhite, page));
    column->addStretch(1);
    return page;
}

// Rows of the ledger and picker shapes: a bold amount in green or red, a member name in up to two lines, a
// date with the months pill, the withdrawn member's tinted card, typed details (bank icon, copy on tap, a
// link), unread rows and, in the picker, radio marks.
ListRowContent shapedRow(int n, bool picker) {
    ListRowContent row;
    row.key = QStringLiteral("DT%1").arg(n);
    // Two deposits, then a withdrawal: row 2 is worth 3,750,000 rials and is shown negated and in
    // red, while rials itself stays positive.
    const bool deposit = n % 3 != 2;
    const qint64 rials = (n + 1) * 1250000;
    theme::TextStyle amount = theme::text::body;
    amount.pixelSize = 16;
    amount.weight = QFont::Bold;
    amount.color = deposit ? 0xFF4CAF50 : 0xFFF44336;
    RowCell money(formatMoney(Currency::rial, deposit ? rials : -rials), amount);
    money.icon = Icon::payments;
    theme::TextStyle grey = theme::text::body;
    grey.color = 0xFF666666;
    RowCell member(
        n % 4 == 1
            ? QStringLiteral(
                  "سیده فاطمه‌زهرا میرحسینی طباطبایی نژاد اصفهانی")
            : names[n % names.size()],
        grey);
    member.maxLines = 2;
    member.icon = Icon::person;
    member.label = deposit ? QStringLiteral("واریز کننده") : QStringLiteral("برداشت کننده");
    // n % 9 + 1 stays within 1 to 9, so the zero in front gives a two-digit month: row 8 gives 09
    // and row 9 gives 01.
    RowCell date(QStringLiteral("۱۴۰۳/۰%1/۱۵").arg(n % 9 + 1));
    date.icon = Icon::calendarToday;
    date.label = deposit ? QStringLiteral("تاریخ واریز") : QStringLiteral("تاریخ برداشت");
    if (n % 2 == 0)
        date.pills = {{QStringLiteral("بابت فروردین تا خرداد ۱۴۰۳"), 0xFFFFFFFF, 0xFF9E9E9E, 13}};
    row.cells = {money, member, date};
    row.tint = n % 5 == 3 ? std::optional<QRgb>(0xFFFFFCDC) : std::nullopt;
    row.details = {
        {QStringLiteral("حساب"), QStringLiteral("بانک ملت - جاری"), {}, Icon::accountBalance, 0xFF0277BD},
        {QStringLiteral("شماره عضویت"), QStringLiteral("%1").arg(100 + n)},
        {QStringLiteral("کد پیگیری"), QStringLiteral("88%1").arg(1000 + n), {}, {}, 0xFF666666, true},
        {QStringLiteral("وام"), QStringLiteral("وام شماره %1").arg(n + 1), [] {}}};
    // A picker row is only there to be chosen, so it loses its actions and the details filled in
    // above, and row 1 is the checked one. In the ledger, rows 0, 4 and 8 are unread.
    if (picker) {
        row.mark = n == 1 ? RowMark::radioChecked : RowMark::radio;
        row.hasActions = false;
        row.details.clear();
    } else {
        row.hasActions = true;
        row.unread = n % 4 == 0;
    }
    return row;
}

// nextCursor stays unset, so the list ends after this one page of rows 0 to 11.
QCoro::Task<DemoPage> shapedPage(int cursor) {
    DemoPage page;
    for (int i = 0; i < 12; ++i)
        page.items << cursor * 12 + i;
    co_return page;
}

QWidget* rowShapesScreen(bool picker) {
    ListAppBarSetup bar;
    bar.title = picker ? QStringLiteral("انتخاب وام")
                       : QStringLiteral("واریزها و برداشت‌های سپرده");
    if (!picker)
        bar.sortItems = {{0, QStringLiteral("جدیدترین")}, {1, QStringLiteral("قدیمی‌ترین")}};
    ListScreenFrame::Parts parts;
    parts.appBar = new ListAppBar(bar);
    if (!picker) {
        parts.statisticsBar = new ListStatisticsBar;
        parts.statisticsBar->setValues(
            {StatisticsItem{list_texts::total, formatMoney(Currency::rial, 81250000)}}, QStringLiteral("12"));
    }
    // Captures picker by value, as the function may be called after rowShapesScreen has returned.
    // Header, button, model and list are made inside, so each call gets its own set.
    parts.makeList = [picker](bool) {
        PagedListOptions options;
        options.placeholderRow = shapedRow(0, picker);
        if (!picker) {
            options.tableHeader =
                new ListTableHeader({{Icon::payments, QStringLiteral("مبلغ")},
                                     {Icon::person, QStringLiteral("واریز / برداشت کننده")},
                                     {Icon::calendarToday, QStringLiteral("تاریخ واریز / برداشت")}});
            options.floatingButton = new AddButton({}, QStringLiteral("ثبت واریز"));
        }
        auto* model = new DemoModel(
            0, [](int cursor) { return shapedPage(cursor); },
            [picker](int n, bool) { return shapedRow(n, picker); });
        auto* list = new PagedList(model, options);
        // DT0 is the first row; in the picker it stays closed, having no details.
        list->rowDelegate()->setExpanded(QStringLiteral("DT0"), !picker);
        return list;
    };
    auto* frame = new ListScreenFrame(parts);
    frame->setAutoFillBackground(true);
    return frame;
}

void push(Navigator* nav, Mode mode) {
    nav->pushRoute(new DemoListScreen(mode));
}

} // namespace

// Nothing is made until an entry's lambda runs with a navigator. renderScreens matches its pattern
// against the name and puts it in the picture's file name, so names must be unique and fit for a
// file name.
QList<GalleryState> listGalleryStates() {
    return {
        {"list-rows", QStringLiteral("فهرست، ردیف‌ها"),
         [](Navigator* n) { push(n, Mode::rows); }},
        {"list-skeleton", QStringLiteral("فهرست، بارگذاری"), [](Navigator* n) { push(n, Mode::loading); }},
        {"list-empty", QStringLiteral("فهرست خالی"), [](Navigator* n) { push(n, Mode::empty); }},
        {"list-error", QStringLiteral("فهرست، خطای صفحه اول"), [](Navigator* n) { push(n, Mode::error); }},
        {"list-stale", QStringLiteral("فهرست، داده‌های قدیمی"),
         [](Navigator* n) { push(n, Mode::stale); }},
        {"list-later-error", QStringLiteral("فهرست، خطای صفحه بعد"),
         [](Navigator* n) { push(n, Mode::laterError); }},
        {"list-fetch-all", QStringLiteral("فهرست، دریافت همه"),
         [](Navigator* n) { push(n, Mode::fetchAll); }},
        {"list-row-shapes", QStringLiteral("فهرست، شکل ردیف‌ها"),
         [](Navigator* n) { n->pushRoute(rowShapesScreen(false)); }},
        {"list-picker-rows", QStringLiteral("فهرست، ردیف‌های انتخاب"),
         [](Navigator* n) { n->pushRoute(rowShapesScreen(true)); }},
        {"list-chips", QStringLiteral("تراشه‌های صافی"),
         [](Navigator* n) { n->pushRoute(chipsPage()); }},
        {"list-panels", QStringLiteral("کارت‌های آمار"),
         [](Navigator* n) { n->pushRoute(panelsPage()); }},
    };
}

} // namespace pelvora::gallery
