#pragma once

#include "core/l10n/currency.h"
#include "model/members/member_statistics.h"
#include "ui_kit/style/icons.h"

#include <QList>
#include <QString>

class QWidget;

namespace pelvora {

// One of the seven statistics cards of a member on the dashboard: a money card or a count card, with its
// total and the two labelled parts below it.
struct DashboardCard {
    bool money = true;
    Icon icon = Icon::payments;
    QRgb color = 0;
    QString title;
    qint64 total = 0;
    QString firstLabel;
    qint64 first = 0;
    QString secondLabel;
    qint64 second = 0;
};

// The cards in their order: deposit (deposits minus withdrawals), loan balance, loan arrears, deferred
// installments, loans received, their count and the loan fees; each loan card splits into the ordinary and
// the emergency loans. Totals saturate at the int64 range instead of wrapping.
QList<DashboardCard> dashboardCards(const MemberStatistics& statistics);

// The card as a statistics panel without a tap action, money in the given currency.
QWidget* makeDashboardCardPanel(const DashboardCard& card, Currency currency, QWidget* parent = nullptr);

} // namespace pelvora
