// The transfers list (empty, loaded, read access), its search dialog and its form in each mode (new, edit,
// read-only); wide and narrow come from the renderer.
#include "features/ledger/transfers/transfer_form_screen.h"
#include "features/ledger/transfers/transfer_list_screen.h"
#include "features/ledger/transfers/transfer_search_dialog.h"
#include "gallery_demo_repositories.h"
#include "gallery_fund_demo.h"
#include "gallery_states.h"
#include "support/fakes/fake_transfer_repository.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora::gallery {

namespace {

// Both directions use the same two accounts, so toSavings only swaps them: true goes from account
// 1 to account 2, false from 2 to 1.
TransferListItem demoTransfer(qint64 id, qint64 amount, int month, int day, bool toSavings) {
    TransferListItem row;
    row.id = id;
    row.amount = amount;
    row.date = JalaliDate(1403, month, day, ClockTime{12, 0, 0});
    const FundAccountRef cash(1, QStringLiteral("صندوق نقدی"));
    const FundAccountRef bank(2, QStringLiteral("حساب جاری ملت"));
    row.fundAccountFrom = toSavings ? cash : bank;
    row.fundAccountTo = toSavings ? bank : cash;
    // The ids are read back from the chosen refs, after the swap, so a row's ids and its account
    // names can't disagree.
    row.fundAccountFromID = row.fundAccountFrom.id;
    row.fundAccountToID = row.fundAccountTo.id;
    // Odd ids get a tracking code and even ids get none, so the list shows rows of both kinds. Id
    // 13 gives "778113"; id 14 leaves the code unset.
    if (id % 2)
        row.trackingCode = QStringLiteral("7781%1").arg(id);
    return row;
}

// Four transfers (none in the empty state), and transfer 14's details.
std::shared_ptr<test::FakeTransferRepository> demoTransfers(bool empty) {
    auto transfers = std::make_shared<test::FakeTransferRepository>();
    if (!empty)
        transfers->transfers = {
            demoTransfer(14, 10'000'000, 6, 20, true), demoTransfer(13, 4'000'000, 5, 3, false),
            demoTransfer(12, 25'000'000, 4, 2, true), demoTransfer(11, 10'000'000, 3, 20, true)};
    // Indexing creates entry 14 when it isn't there, and d refers to the stored entry, so the
    // assignments below fill the repository itself. This happens in the empty state too, which has
    // details but no rows.
    TransferDetails& d = transfers->details[14];
    d.id = 14;
    // Accounts, amount and date repeat the list's row for id 14 (1 to 2, 10,000,000, 1403/6/20 at
    // noon). Change both together, or the form will differ from the row.
    d.fundAccountFromID = 1;
    d.fundAccountToID = 2;
    d.amount = 10'000'000;
    d.date = JalaliDate(1403, 6, 20, ClockTime{12, 0, 0});
    d.description = QStringLiteral("واریز موجودی نقدی به حساب بانکی");
    d.audit.createdBy = 9;
    d.audit.createdAt = JalaliDate(1403, 6, 20, ClockTime{9, 30, 0});
    d.audit.creator = UserName{QStringLiteral("رضا"), QStringLiteral("کریمی")};
    return transfers;
}

// The use cases get the same fake repository, so the page, its statistics, the sort and a delete
// work on one set of rows. Each call makes a new fake.
void transferList(Navigator* navigator, bool empty, AccessLevel level) {
    registerFundScreenDemo();
    auto transfers = demoTransfers(empty);
    TransferListUseCases useCases{FetchTransferPageUseCase(transfers),
                                  GetTransferStatisticsUseCase(transfers),
                                  DeleteTransferUseCase(transfers),
                                  GetTransferSortUseCase(transfers),
                                  SetTransferSortUseCase(transfers, demoSettings()),
                                  GetCurrencyUseCase(demoSettings()),
                                  AccountChipsUseCases::over(demoCashAndBankAccounts())};
    SectionPageRequest request;
    request.section = DrawerMenuItem::transfers;
    FundPermissions levels;
    // Just the transfers level is set; the other levels keep their defaults.
    levels.transfers = level;
    request.claim = TokenFundClaim{demoFund, QString(), 3, makeFundPermissions(false, levels)};
    // The fund is built to agree with the claim above: readWrite asks for demoMyFund(true), any
    // other level for demoMyFund(false).
    request.fund = demoMyFund(level == AccessLevel::readWrite);
    request.drawerFlag = true;
    navigator->pushRoute(new TransferListScreen(useCases, request));
}

void transferSearch(Navigator* navigator) {
    registerFundScreenDemo();
    QWidget* page = galleryBasePage(QStringLiteral("انتقال بین حساب‌ها"));
    // The page goes on the navigator first, because showGalleryDialog finds the navigator through
    // the page and shows nothing without one.
    navigator->pushRoute(page);
    TransferFilter filter;
    filter.fundAccountsFrom = QList<FundAccountRef>{FundAccountRef(1, QStringLiteral("صندوق نقدی"))};
    // The filter is given ready filled, so the dialog opens with values in it. "77811" is how the
    // codes of transfers 11 and 13 begin ("778111" and "778113").
    filter.trackingCode = QStringLiteral("77811");
    showGalleryDialog(page, transferSearchDialog({GetCurrencyUseCase(demoSettings()),
                                                  AccountChipsUseCases::over(demoCashAndBankAccounts())},
                                                 demoFund, filter));
}

enum class TransferFormDemo { create, edit, view };

void transferForm(Navigator* navigator, TransferFormDemo demo) {
    registerFundScreenDemo();
    auto transfers = demoTransfers(false);
    TransferFormUseCases useCases{GetTransferUseCase(transfers), SaveTransferUseCase(transfers),
                                  GetCurrencyUseCase(demoSettings()),
                                  AccountDropdownUseCases::over(demoCashAndBankAccounts())};
    TransferFormArgs args;
    args.fundId = demoFund;
    // A new transfer leaves transferId and readOnly as they are in fresh args. Edit and view both
    // open 14, the one id demoTransfers has details for, and differ only in readOnly.
    if (demo != TransferFormDemo::create) {
        args.transferId = 14;
        args.readOnly = demo == TransferFormDemo::view;
    }
    auto* form = new TransferFormScreen(useCases, args);
    // Only the new form gets an amount by hand; edit and view are given a stored transfer instead.
    if (demo == TransferFormDemo::create)
        form->amountField()->setAmount(5'000'000);
    navigator->pushRoute(form);
}

} // namespace

// The lambdas capture nothing and build their fakes when a state is opened, so deleting a transfer
// in one state leaves the rows of the next one as they were. The three list states differ in two
// arguments: empty or not, and the access level.
QList<GalleryState> transferGalleryStates() {
    using L = AccessLevel;
    return {
        {"transfer-list-empty", QStringLiteral("انتقال بین حساب‌ها، خالی"),
         [](Navigator* n) { transferList(n, true, L::readWrite); }},
        {"transfer-list-content", QStringLiteral("انتقال بین حساب‌ها، مدیر"),
         [](Navigator* n) { transferList(n, false, L::readWrite); }},
        {"transfer-list-read", QStringLiteral("انتقال بین حساب‌ها، ناظر"),
         [](Navigator* n) { transferList(n, false, L::read); }},
        {"transfer-search", QStringLiteral("جست‌وجوی انتقال بین حساب‌ها"),
         [](Navigator* n) { transferSearch(n); }},
        {"transfer-form-new", QStringLiteral("ثبت انتقال"),
         [](Navigator* n) { transferForm(n, TransferFormDemo::create); }},
        {"transfer-form-edit", QStringLiteral("ویرایش انتقال"),
         [](Navigator* n) { transferForm(n, TransferFormDemo::edit); }},
        {"transfer-form-view", QStringLiteral("جزییات انتقال"),
         [](Navigator* n) { transferForm(n, TransferFormDemo::view); }},
    };
}

} // namespace pelvora::gallery
