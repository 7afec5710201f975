// The screens' readers of records that the list rows do not reach, over fuzzed records: the dashboard's
// statistics cards (both currencies) and its member strip, the fund account cards, and the request answer
// dialogs (reject, and the edit of an answer) for each request row; each built, laid out and painted
// offscreen.

#include "fuzz_input.h"
#include "screen_records.h"

#include "features/funds/dashboard/dashboard_cards.h"
#include "features/funds/dashboard/dashboard_member_strip.h"
#include "features/ledger/accounts/fund_account_card.h"
#include "features/ledger/accounts/fund_account_cards.h"
#include "features/requests/respond/response_dialogs.h"

#include "gui_application.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

// Laid out at a width and painted into an image, as a window would show it.
void painted(QWidget& widget, int width) {
    widget.resize(width, std::max(widget.sizeHint().height(), 40));
    widget.ensurePolished();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    widget.render(&painter);
}

} // namespace

PELVORA_FUZZ_TARGET(screen_cards) {
    using namespace pelvora;
    fuzz::ensureApplication<QApplication>();
    const fuzz::ScreenRecords r = fuzz::screenRecordsOf(fuzz::bytesOf(data, size));
    if (r.memberStatistics)
        for (const DashboardCard& card : dashboardCards(*r.memberStatistics))
            for (const Currency currency : {Currency::rial, Currency::toman}) {
                std::unique_ptr<QWidget> panel(makeDashboardCardPanel(card, currency));
                painted(*panel, 320);
            }
    if (!r.memberAbstracts.isEmpty()) {
        DashboardMemberStrip strip(nullptr);
        strip.setMembers(r.memberAbstracts.mid(0, 40));
        for (const int width : {360, 1280}) {
            painted(strip, width);
            strip.animateToIndex(int(r.memberAbstracts.size()) - 1);
            strip.endMovement();
        }
        (void)strip.middleMember();
    }
    QList<FundAccount> accounts = r.accounts.mid(0, 12);
    (void)accountSelectionDots(accounts);
    (void)firstShownSlot(accounts);
    selectLoneAccount(accounts);
    for (const FundAccount& account : std::as_const(accounts)) {
        (void)accountNumberLines(account);
        FundAccountCard card(account, std::nullopt, nullptr);
        for (const int width : {240, 420})
            painted(card, width);
    }
    for (const FundRequestItem& row : r.requests.mid(0, 8)) {
        RejectRequestDialog reject(RejectRequestUseCase(nullptr), std::nullopt, FundId(row.fundID), row);
        painted(reject, 420);
        EditResponseDialog edit(RespondToRequestUseCase(nullptr), FundId(row.fundID), row);
        painted(edit, 420);
        (void)edit.chosenStatus();
    }
    return 0;
}
