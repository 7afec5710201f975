/*
 * Builds the gallery pages for the form grid, the display elements, the animated elements and the
 * account carousel, and lists them as states. Each state function gets a page and its column from
 * galleryPage, fills the column, and pushes the finished page on the Navigator. Widgets are
 * created without a parent and pass to the page through the layouts they are added to. The list at
 * the end pairs a key and a title with such a function, and a lambda supplies the extra argument
 * where one function serves two states.
 */
#include "gallery_states.h"

#include "core/l10n/money.h"

#include "ui_kit/elements/animated_values.h"
#include "ui_kit/elements/app_tooltip.h"
#include "ui_kit/elements/avatar.h"
#include "ui_kit/elements/badges.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/elements/carousel.h"
#include "ui_kit/elements/record_views.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/elements/ribbon.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/theme.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace pelvora::gallery {

namespace {

// A label above a line edit. The layout is installed on the box, so both children belong to it and
// go with it; the box has no parent until the caller adds it to a layout.
QWidget* textField(const QString& label) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(label);
    title->setFont(theme::text::fieldLabel.font());
    column->addWidget(title);
    column->addWidget(new QLineEdit);
    return box;
}

void gridState(Navigator* nav) {
    QVBoxLayout* column = nullptr;
    QWidget* page = galleryPage(QStringLiteral("چیدمان فرم"), &column);
    auto* form = new QWidget;
    auto* grid = new ResponsiveGrid(12, 1176, form);
    grid->addWidget(textField(QStringLiteral("نام *")));
    grid->addWidget(textField(QStringLiteral("نام خانوادگی *")));
    grid->addWidget(textField(QStringLiteral("شماره همراه")));
    grid->addWidget(new JalaliDateField({QStringLiteral("تاریخ عضویت"), false, false, false}));
    grid->addSpacer();
    grid->addWidget(textField(QStringLiteral("توضیحات")), 5);
    grid->addWidget(textField(QStringLiteral("کد ملی")));
    column->addWidget(form);
    // Takes the leftover height, so the form keeps to the top instead of being spread over the
    // page.
    column->addStretch(1);
    nav->pushRoute(page);
}

// One card of the carousel. An empty item gives the grey placeholder; otherwise the name comes
// from the item and the amount from the slot. Item 2 in slot 4 is account 3 with 5 × 1,250,000 =
// 6,250,000 rials, so the same account in two slots shows two amounts.
QWidget* accountCard(std::optional<int> item, int slot) {
    auto* card = new QLabel;
    card->setAlignment(Qt::AlignCenter);
    // Plain text keeps the \n between the name and the amount as a line break, and no text is read
    // as markup.
    card->setTextFormat(Qt::PlainText);
    if (item) {
        card->setText(QStringLiteral("حساب %1\n%2")
                          .arg(*item + 1)
                          .arg(formatMoney(Currency::rial, (slot + 1) * 1250000)));
        card->setStyleSheet(QStringLiteral("margin:6px;border-radius:12px;background:#0277BD;color:white;"));
    } else {
        card->setText(QStringLiteral("…"));
        card->setStyleSheet(QStringLiteral("margin:6px;border-radius:12px;background:#E0E0E0;color:#666;"));
    }
    return card;
}

void carouselState(Navigator* nav, int items) {
    QVBoxLayout* column = nullptr;
    QWidget* page = galleryPage(QStringLiteral("حساب‌های صندوق"), &column);
    // The builder passes the item and the slot on and ignores its third argument, so a card's look
    // depends on the first two alone.
    auto* carousel = new Carousel(
        items, 20, [](std::optional<int> item, int slot, int) { return accountCard(item, slot); }, 0);
    column->addWidget(carousel);
    column->addStretch(1);
    nav->pushRoute(page);
}

// A 96 by 96 PNG in two bands: rows 0 to 47 in the top colour, 48 to 95 in the bottom one. QImage
// leaves new pixels uninitialised, so the bands must cover the whole image, and the colours should
// be opaque (alpha FF, as the callers pass), or they would blend with whatever was there.
QByteArray samplePicture(QRgb top, QRgb bottom) {
    QImage image(96, 96, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 96, 48, QColor::fromRgba(top));
    painter.fillRect(0, 48, 96, 48, QColor::fromRgba(bottom));
    // The painter has to finish before the image is saved.
    painter.end();
    QByteArray bytes;
    // The buffer writes straight into bytes, which must outlive it. The format is named in save
    // because a buffer has no file suffix to tell it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Returns the widget it was given, so a size can be set inside an addWidget call.
QWidget* sized(QWidget* widget, int side) {
    widget->setFixedSize(side, side);
    return widget;
}

void displayState(Navigator* nav) {
    QVBoxLayout* column = nullptr;
    QWidget* page = galleryPage(QStringLiteral("اجزای نمایشی"), &column);
    auto* pictures = new QHBoxLayout;
    pictures->setSpacing(16);
    pictures->addWidget(sized(Avatar::shownAtOnce(samplePicture(0xFF0277BD, 0xFFFFC107)), 64));
    pictures->addWidget(sized(Avatar::shownAtOnce(std::nullopt), 64));
    pictures->addWidget(sized(new GenderBadge(QStringLiteral("مرد"), 64), 64));
    pictures->addWidget(sized(new GenderBadge(QStringLiteral("زن"), 64), 64));
    pictures->addWidget(sized(new GenderBadge(QString(), 64), 64));
    pictures->addWidget(
        sized(new CachedRemoteImage(std::nullopt, samplePicture(0xFF4CAF50, 0xFF8D6E63)), 64));
    auto* corner = new CornerIconBadge(sized(Avatar::shownAtOnce(samplePicture(0xFFE91E63, 0xFF9C27B0)), 64));
    pictures->addWidget(corner);
    // The stretch takes the spare width, so the pictures stay together at the start of the row.
    pictures->addStretch(1);
    column->addLayout(pictures);

    auto* roles = new QHBoxLayout;
    roles->setSpacing(16);
    // The badge is fixed to the same 72 as the widget it wraps, so the row does not stretch it
    // away from the picture inside.
    for (const QString& title : {QStringLiteral("مدیر کل"), QStringLiteral("مدیر"), QStringLiteral("ناظر")}) {
        auto* badge = makeRoleBadge(title, sized(new GenderBadge(QStringLiteral("مرد"), 72), 72));
        badge->setFixedSize(72, 72);
        roles->addWidget(badge);
    }
    // The same badge without a title, to compare with the three above.
    roles->addWidget(sized(makeRoleBadge(std::nullopt, new GenderBadge(QStringLiteral("زن"), 72)), 72));
    auto* pill = new PillLabel(QStringLiteral("فعال"), 12, Qt::white, QColor::fromRgba(0xFF4CAF50));
    // The centre alignment lets the pill keep its own height; without it the layout could stretch
    // it to the height of the 72 pixel badges beside it. The same goes for the counts and the icon
    // below.
    roles->addWidget(pill, 0, Qt::AlignVCenter);
    roles->addWidget(new CountBadge(7, QColor::fromRgba(0xFFFF5252)), 0, Qt::AlignVCenter);
    roles->addWidget(new CountBadge(128, QColor::fromRgba(0xFF0277BD)), 0, Qt::AlignVCenter);
    roles->addWidget(new AccountBankIcon(FundAccountRef(1, QStringLiteral("صندوق"))), 0, Qt::AlignVCenter);
    roles->addStretch(1);
    column->addLayout(roles);

    // This stamp has a clock time (14:07) and the next only a date, so both forms are in the
    // picture.
    column->addWidget(new AuditStampLine(JalaliDate(1402, 5, 9, ClockTime{14, 7, 0}),
                                         {QStringLiteral("علی"), QStringLiteral("رضایی")},
                                         element_texts::created));
    column->addWidget(new AuditStampLine(
        JalaliDate(1403, 1, 15), {QStringLiteral("زهرا"), QStringLiteral("محمدی")}, element_texts::edited));
    column->addWidget(new DropdownItemRow(1, QStringLiteral("حساب جاری ملت"), Icon::accountBalanceWallet));
    column->addWidget(
        new DropdownItemRow(2, QStringLiteral("حساب بسته شده"), Icon::accountBalanceWallet, false));
    column->addWidget(new DropdownItemRow(QStringLiteral("بدون آیکون")));
    column->addWidget(new EmptyResultView);
    column->addStretch(1);
    nav->pushRoute(page);
}

// Serves two states with the same page; the flag only decides whether the button's tooltip is
// open.
void animatedState(Navigator* nav, bool tooltip) {
    QVBoxLayout* column = nullptr;
    QWidget* page = galleryPage(QStringLiteral("اجزای متحرک"), &column);
    auto* values = new QHBoxLayout;
    values->setSpacing(24);
    values->addWidget(new AnimatedMoneyText(15000000, theme::text::body, Currency::rial));
    values->addWidget(new AnimatedMoneyText(-2500000, theme::text::body, Currency::toman));
    values->addWidget(new AnimatedCountText(1234, true));
    values->addWidget(new AnimatedCountText(87));
    values->addStretch(1);
    column->addLayout(values);
    auto* bars = new QHBoxLayout;
    bars->addWidget(new AnimatedBar(true));
    bars->addWidget(new AnimatedBar(false));
    // The white dots need a dark ground to be visible, so they get a coloured panel of their own.
    auto* dark = new QWidget;
    dark->setStyleSheet(QStringLiteral("background:#0277BD;"));
    auto* darkRow = new QHBoxLayout(dark);
    darkRow->addWidget(new LoadingDotsIndicator(Qt::white, 14));
    bars->addWidget(dark);
    bars->addWidget(new LoadingDotsIndicator(QColor::fromRgba(0xFF666666), 16));
    bars->addStretch(1);
    column->addLayout(bars);
    auto* add = new QPushButton(QStringLiteral("+"));
    add->setFixedSize(48, 48);
    column->addWidget(add);
    column->addStretch(1);
    nav->pushRoute(page);
    // The tip is made after the push, when its button is already part of the pushed page.
    if (tooltip) {
        auto* tip = new AppTooltip(QStringLiteral("افزودن عضو"), add);
        tip->show();
    }
}

} // namespace

QList<GalleryState> elementGalleryStates() {
    return {
        {"grid", QStringLiteral("چیدمان فرم"), gridState},
        {"display-elements", QStringLiteral("اجزای نمایشی"), displayState},
        {"animated-elements", QStringLiteral("اجزای متحرک"), [](Navigator* n) { animatedState(n, false); }},
        {"tooltip", QStringLiteral("راهنمای دکمه"), [](Navigator* n) { animatedState(n, true); }},
        {"carousel", QStringLiteral("کاروسل حساب‌ها"),
         [](Navigator* n) { carouselState(n, 8); }},
        {"carousel-loading", QStringLiteral("کاروسل در حال دریافت"),
         [](Navigator* n) { carouselState(n, 2); }},
    };
}

} // namespace pelvora::gallery
