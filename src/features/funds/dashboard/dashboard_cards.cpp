/*
 * Turns a member's statistics into seven card values, and a card value into a panel widget. The
 * first step only computes and labels, holding money and counts alike as qint64; the second
 * formats the amounts and picks the kind of panel from the card's money flag.
 */
#include "features/funds/dashboard/dashboard_cards.h"

#include "core/l10n/money.h"
#include "features/funds/dashboard/dashboard_texts.h"
#include "ui_kit/feedback/error_retry_view.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/lists/panels/statistics_panels.h"
#include "ui_kit/style/theme.h"

#include <limits>

namespace pelvora {

namespace {

qint64 saturated(qint64 a, qint64 b, bool subtract) {
    qint64 out = 0;
    // The builtins report a result that does not fit instead of running into signed overflow,
    // which is undefined in C++.
    const bool overflow = subtract ? __builtin_sub_overflow(a, b, &out) : __builtin_add_overflow(a, b, &out);
    if (!overflow)
        return out;
    // The sign of b alone tells which limit was passed: max + 1 has b > 0 and gives max, while min
    // - 1 subtracts b > 0 and gives min.
    const bool towardsMax = subtract ? b < 0 : b > 0;
    return towardsMax ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

DashboardCard loanCard(bool money, Icon icon, QRgb color, const QString& title, qint64 ordinary,
                       qint64 emergency) {
    // Aggregate initialisation follows the field order of DashboardCard, so the two must change
    // together. Ordinary 3 and emergency 2 give a total of 5.
    return {money,
            icon,
            color,
            title,
            saturated(ordinary, emergency, false),
            list_texts::normal,
            ordinary,
            list_texts::emergency,
            emergency};
}

} // namespace

QList<DashboardCard> dashboardCards(const MemberStatistics& s) {
    namespace t = dashboard_texts;
    const MemberStatisticsItem& o = s.ordinaryLoan;
    const MemberStatisticsItem& e = s.emergencyLoan;
    // Only the deposit card subtracts: deposits of 500 and withdrawals of 700 give -200, which is
    // not raised to zero.
    return {
        {true, Icon::accountBalanceWallet, theme::colors::teal, t::depositTitle,
         saturated(s.deposit, s.withdrawal, true), t::deposits, s.deposit, t::withdrawals, s.withdrawal},
        loanCard(true, Icon::balance, theme::colors::brown, t::loanBalanceTitle, o.balance, e.balance),
        loanCard(true, Icon::hourglassTop, theme::colors::warning, t::loanArrearsTitle, o.arrears, e.arrears),
        loanCard(false, Icon::pauseCircle, theme::colors::warning, t::deferredInstallmentsTitle,
                 o.deferredInstallmentCount, e.deferredInstallmentCount),
        loanCard(true, Icon::payments, theme::colors::deepPurple, t::loansReceivedTitle, o.amount, e.amount),
        loanCard(false, Icon::payments, theme::colors::deepPurple, t::loanCountTitle, o.count, e.count),
        loanCard(true, Icon::percent, theme::colors::success, t::loanFeesTitle, o.contribution,
                 e.contribution),
    };
}

QWidget* makeDashboardCardPanel(const DashboardCard& card, Currency currency, QWidget* parent) {
    StatisticsPanel* panel = nullptr;
    if (card.money) {
        panel = makeAmountStatisticsPanel(card.icon, card.color, {}, card.title,
                                          formatMoney(currency, card.total),
                                          {card.firstLabel, formatMoney(currency, card.first)},
                                          {card.secondLabel, formatMoney(currency, card.second)}, parent);
    } else {
        // The icon in the full colour on the white disc, the ring in the colour at 20 %.
        auto* icon = new IconView(card.icon, 32, card.color);
        // An alpha of 51 out of 255 is the 20 %.
        const QRgb ring = qRgba(qRed(card.color), qGreen(card.color), qBlue(card.color), 51);
        panel =
            makeCountStatisticsPanel(icon, ring, {}, card.title, card.total, card.first, card.second, parent);
    }
    panel->setCursor(Qt::ArrowCursor); // the dashboard's cards have no tap action
    panel->setProperty("cardTitle", card.title);
    return panel;
}

} // namespace pelvora
