/*
 * Builds the about dialog from a content column and two action buttons. The column is made first
 * by a free function that knows only the link opener, and its links go through openExternalLink on
 * a click; the dialog then adds closing and the way to the licences screen. The two text functions
 * stand outside the class, so the exact lines can be had without building a dialog.
 */
#include "features/account/about_dialog.h"

#include "core/l10n/jalali_date.h"
#include "features/account/account_links.h"
#include "features/account/licenses_screen.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelvora {

namespace {

// Returns the column without a parent; the caller has to place it in a dialog, which setContent
// does below. The opener may be null: the links are still shown, and openExternalLink then returns
// false on a click.
QWidget* buildAboutContent(const std::shared_ptr<UrlOpener>& opener) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 18, 22, 18);
    column->setSpacing(18);

    auto* about = new QLabel(QStringLiteral(
        "پلورا ۲ برای مدیریت و حسابداری صندوق‌های خانوادگی و "
        "دوستانه "
        "طراحی و تولید شده است. این سامانه به صورت "
        "آنلاین توسط مدیران و اعضای صندوق‌ها روی سه پلتفرم "
        "اندروید، "
        "ویندوز و وب قابل استفاده است."));
    about->setTextFormat(Qt::PlainText);
    about->setWordWrap(true);
    about->setAlignment(Qt::AlignJustify);
    about->setFont(theme::text::dialogContent.font());
    column->addWidget(about);

    auto* siteRow = new QHBoxLayout;
    siteRow->setSpacing(6);
    auto* site = new QPushButton(siteDisplayText());
    site->setObjectName(QStringLiteral("siteLink"));
    site->setFlat(true);
    site->setCursor(Qt::PointingHandCursor);
    // Set on the button itself so that the address keeps its left-to-right order inside a
    // right-to-left dialog.
    site->setLayoutDirection(Qt::LeftToRight);
    theme::setFlatButtonLook(site, {theme::colors::primary, 0, true});
    // The lambda holds its own shared pointer, so the opener lives at least as long as this
    // connection.
    QObject::connect(site, &QPushButton::clicked, site,
                     [opener] { openExternalLink(opener, siteHomeUrl()); });
    // This stretch and the one after the icons share the spare width, which keeps the link and its
    // icons together in the middle.
    siteRow->addStretch();
    siteRow->addWidget(site);
    for (Icon icon : {Icon::android, Icon::desktopWindows, Icon::language}) {
        auto* platform = new QLabel;
        platform->setPixmap(iconPixmap(icon, 18, theme::color(theme::colors::darkText)));
        siteRow->addWidget(platform);
    }
    siteRow->addStretch();
    column->addLayout(siteRow);

    auto* notice = new QLabel(aboutNoticeText(jalaliToday().year()));
    notice->setObjectName(QStringLiteral("aboutNotice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    // Kept as a variable because the version line below uses the same 12 pixel font.
    QFont noticeFont = notice->font();
    noticeFont.setPixelSize(12);
    notice->setFont(noticeFont);
    column->addWidget(notice);

    // Without a version the label is not created at all, so the column shows no line with an empty
    // value.
    if (const QString version = QCoreApplication::applicationVersion(); !version.isEmpty()) {
        auto* shown = new QLabel(aboutVersionText(version));
        shown->setObjectName(QStringLiteral("aboutVersion"));
        shown->setTextFormat(Qt::PlainText);
        shown->setAlignment(Qt::AlignCenter);
        shown->setFont(noticeFont);
        theme::setTextColour(shown, theme::colors::secondaryText);
        column->addWidget(shown);
    }

    auto* pages = new QVBoxLayout;
    pages->setSpacing(9);
    // The outer lambda may capture by reference because it runs only while this function does. The
    // click handler outlives the function, so it copies the opener and the path.
    const auto pageButton = [&](const QString& label, const QString& path) {
        auto* button = new QPushButton(label);
        setButtonKind(button, ButtonKind::text);
        theme::setTextColour(button, theme::colors::secondaryText);
        QObject::connect(button, &QPushButton::clicked, button,
                         [opener, path] { openExternalLink(opener, sitePageUrl(path)); });
        pages->addWidget(button);
    };
    pageButton(QStringLiteral("شرایط استفاده"), QStringLiteral("/terms/"));
    pageButton(QStringLiteral("سیاست محرمانگی"), QStringLiteral("/privacy/"));
    column->addLayout(pages);
    return content;
}

} // namespace

// The first year is fixed in the text and only the last one is filled in: 1403 replaces %1 as
// plain digits, without a thousands separator.
QString aboutNoticeText(int jalaliYear) {
    return QStringLiteral(
               "تمامی حقوق این نرم‌افزار برای پلورا محفوظ است. "
               "۱۳۹۵ "
               "- "
               "%1")
        .arg(jalaliYear);
}

QString aboutVersionText(const QString& version) {
    return QStringLiteral("نسخه برنامه: %1").arg(version);
}

AboutDialog::AboutDialog(const std::shared_ptr<UrlOpener>& opener, QWidget* parent)
    : AppDialog(DialogType::none, QStringLiteral("درباره"), parent) {
    // The content column brings its own margins of 22 and 18, so the dialog adds none around it.
    setContentInsets(QMargins(0, 0, 0, 0));
    setContent(buildAboutContent(opener));
    auto* close = new QPushButton(kit_texts::close);
    auto* licenses = new QPushButton(QStringLiteral("لایسنس‌ها"));
    setActions(close, licenses);
    setWidthRange(304, 384);
    for (QPushButton* button : {close, licenses})
        setButtonKind(button, ButtonKind::text);
    licenses->setObjectName(QStringLiteral("licensesButton"));
    connect(close, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
    connect(licenses, &QPushButton::clicked, this, [this] {
        // Without a navigator above the dialog the click does nothing. This handler does not close
        // the dialog itself.
        if (Navigator* navigator = Navigator::of(this))
            navigator->pushRoute(new LicensesScreen);
    });
}

} // namespace pelvora
