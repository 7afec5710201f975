#include "gallery_states.h"

#include "ui_kit/elements/carousel.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <optional>

namespace pelvora::gallery {

namespace {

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
    column->addStretch(1);
    nav->pushRoute(page);
}

QWidget* accountCard(std::optional<int> item, int slot) {
    auto* card = new QLabel;
    card->setAlignment(Qt::AlignCenter);
    card->setTextFormat(Qt::PlainText);
    if (item) {
        card->setText(QStringLiteral("حساب %1\n%2 ریال").arg(*item + 1).arg((slot + 1) * 1250000));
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
    auto* carousel = new Carousel(
        items, 20, [](std::optional<int> item, int slot, int) { return accountCard(item, slot); }, 0);
    column->addWidget(carousel);
    column->addStretch(1);
    nav->pushRoute(page);
}

} // namespace

QList<GalleryState> elementGalleryStates() {
    return {
        {"grid", QStringLiteral("چیدمان فرم"), gridState},
        {"carousel", QStringLiteral("کاروسل حساب‌ها"),
         [](Navigator* n) { carouselState(n, 8); }},
        {"carousel-loading", QStringLiteral("کاروسل در حال دریافت"),
         [](Navigator* n) { carouselState(n, 2); }},
    };
}

} // namespace pelvora::gallery
