#include "features/funds/fund_routes.h"

#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <any>

namespace pelvora {

namespace {

const QString notAvailable = QStringLiteral("این بخش هنوز در دسترس نیست.");

QCoro::Task<ChangedFund> pushNotAvailable(Navigator* navigator, QString subject, QString key) {
    if (!navigator)
        co_return ChangedFund();
    QWidget* page = makeNotAvailablePage(subject);
    page->setObjectName(key);
    auto opened = navigator->push<ChangedFund>(page);
    std::optional<ChangedFund> result = co_await std::move(opened);
    co_return result ? *result : ChangedFund();
}

} // namespace

QString fundHomeRouteKey(FundHomeEntry entry) {
    return entry == FundHomeEntry::atStart ? QStringLiteral("immediateFundDrawerScreen")
                                           : QStringLiteral("fundDrawerScreen");
}

QCoro::Task<void> openFundHome(Navigator* navigator, std::shared_ptr<MyFund> fund, FundHomeEntry entry) {
    auto opened = pushNotAvailable(navigator, fund->name, fundHomeRouteKey(entry));
    (void)co_await std::move(opened);
}

QCoro::Task<ChangedFund> openFundForm(Navigator* navigator, std::optional<qint64> fundId, bool readOnly) {
    Q_UNUSED(fundId);
    Q_UNUSED(readOnly);
    return pushNotAvailable(navigator, QStringLiteral("مشخصات صندوق"), QStringLiteral("fundFormScreen"));
}

QCoro::Task<ChangedFund> openFundSettings(Navigator* navigator, std::shared_ptr<MyFund> fund) {
    return pushNotAvailable(navigator, fund->name, QStringLiteral("fundSettingsScreen"));
}

QWidget* makeNotAvailablePage(const QString& subject, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("notAvailablePage"));
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto* title = new QLabel(subject, page);
    title->setObjectName(QStringLiteral("notAvailableTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    QFont font = theme::text::body.font();
    font.setPixelSize(20);
    font.setWeight(QFont::Bold);
    title->setFont(font);
    auto* text = new QLabel(notAvailable, page);
    text->setTextFormat(Qt::PlainText);
    text->setFont(theme::text::emptyMessage.font());
    auto* back = new QPushButton(kit_texts::back, page);
    back->setObjectName(QStringLiteral("notAvailableBack"));
    setButtonKind(back, ButtonKind::back);
    QObject::connect(back, &QPushButton::clicked, page, [page] { maybeCloseCurrentRoute(page); });
    column->addWidget(title);
    column->addWidget(text);
    column->addWidget(back, 0, Qt::AlignLeading);
    column->addStretch(1);
    return page;
}

} // namespace pelvora
