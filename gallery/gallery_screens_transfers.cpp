// The transfers list (empty, loaded, read access), its search dialog and its form in each mode (new, edit,
// read-only); wide and narrow come from the renderer.
#include "features/ledger/transfers/transfer_form_screen.h"
#include "features/ledger/transfers/transfer_list_screen.h"
#include "features/ledger/transfers/transfer_search_dialog.h"
#include "gallery_demo_repositories.h"
#include "gallery_fund_demo.h"
#include "gallery_states.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora::gallery {

namespace {

TransferListItem demoTransfer(qint64 id, qint64 amount, int month, int day, bool toSavings) {
    TransferListItem row;
    row.id = id;
    row.amount = amount;
    row.date = JalaliDate(1403, month, day, ClockTime{12, 0, 0});
    const FundAccountRef cash(1, QStringLiteral("صندوق نقدی"));
    const FundAccountRef bank(2, QStringLiteral("حساب جاری ملت"));
    row.fundAccountFrom = toSavings ? cash : bank;
    row.fundAccountTo = toSavings ? bank : cash;
    row.fundAccountFromID = row.fundAccountFrom.id;
    row.fundAccountToID = row.fundAccountTo.id;
    if (id % 2)
        row.trackingCode = QStringLiteral("7781%1").arg(id);
    return row;
}

class DemoTransfers : public TransferRepository {
public:
    explicit DemoTransfers(bool empty) : empty_(empty) {}

    QCoro::Task<TransferPage> fetchTransferPage(FundId, TransferFilter, TransferCursor) override {
        TransferPage page;
        page.items = rows();
        co_return page;
    }
    QCoro::Task<TransferStatistics> fetchTransferStatistics(FundId, TransferFilter) override {
        TransferStatistics s;
        for (const TransferListItem& row : rows()) {
            ++s.count;
            s.amount += row.amount;
        }
        co_return s;
    }
    QCoro::Task<TransferDetails> fetchTransfer(FundId, qint64 id) override {
        TransferDetails d;
        d.id = id;
        d.fundAccountFromID = 1;
        d.fundAccountToID = 2;
        d.amount = 10'000'000;
        d.date = JalaliDate(1403, 6, 20, ClockTime{12, 0, 0});
        d.description = QStringLiteral("واریز موجودی نقدی به حساب بانکی");
        d.audit.createdBy = 9;
        d.audit.createdAt = JalaliDate(1403, 6, 20, ClockTime{9, 30, 0});
        d.audit.creator = UserName{QStringLiteral("رضا"), QStringLiteral("کریمی")};
        co_return d;
    }
    QCoro::Task<qint64> createTransfer(FundId, Transfer) override { co_return 0; }
    QCoro::Task<void> updateTransfer(FundId, Transfer) override { co_return; }
    QCoro::Task<void> deleteTransfer(FundId, qint64) override { co_return; }
    TransferSortItem readSortOrder() const override { return TransferSortItem::newest; }
    QCoro::Task<void> saveSortOrder(TransferSortItem) override { co_return; }
    QStringList readColumns() const override { return {}; }
    QCoro::Task<void> saveColumns(QStringList) override { co_return; }

private:
    QList<TransferListItem> rows() const {
        if (empty_)
            return {};
        return {demoTransfer(14, 10'000'000, 6, 20, true), demoTransfer(13, 4'000'000, 5, 3, false),
                demoTransfer(12, 25'000'000, 4, 2, true), demoTransfer(11, 10'000'000, 3, 20, true)};
    }
    bool empty_;
};

// The demo fund's two accounts.
std::shared_ptr<FundAccountRepository> transferAccounts() {
    return std::make_shared<DemoFundAccounts>(QList<FundAccountRef>{
        FundAccountRef(1, QStringLiteral("صندوق نقدی")), FundAccountRef(2, QStringLiteral("حساب جاری ملت"))});
}

void transferList(Navigator* navigator, bool empty, AccessLevel level) {
    registerFundScreenDemo();
    auto transfers = std::make_shared<DemoTransfers>(empty);
    TransferListUseCases useCases{FetchTransferPageUseCase(transfers),
                                  GetTransferStatisticsUseCase(transfers),
                                  DeleteTransferUseCase(transfers),
                                  GetTransferSortUseCase(transfers),
                                  SetTransferSortUseCase(transfers, demoSettings()),
                                  GetCurrencyUseCase(demoSettings())};
    SectionPageRequest request;
    request.section = DrawerMenuItem::transfers;
    FundPermissions levels;
    levels.transfers = level;
    request.claim = TokenFundClaim{demoFund, QString(), 3, makeFundPermissions(false, levels)};
    request.fund = demoMyFund(level == AccessLevel::readWrite);
    request.drawerFlag = true;
    navigator->pushRoute(new TransferListScreen(useCases, request));
}

void transferSearch(Navigator* navigator) {
    registerFundScreenDemo();
    QWidget* page = galleryBasePage(QStringLiteral("انتقال بین حساب‌ها"));
    navigator->pushRoute(page);
    TransferFilter filter;
    filter.fundAccountsFrom = QList<FundAccountRef>{FundAccountRef(1, QStringLiteral("صندوق نقدی"))};
    filter.trackingCode = QStringLiteral("77811");
    showGalleryDialog(page, new TransferSearchDialog(GetCurrencyUseCase(demoSettings()), demoFund, filter,
                                                     transferAccounts()));
}

enum class TransferFormDemo { create, edit, view };

void transferForm(Navigator* navigator, TransferFormDemo demo) {
    registerFundScreenDemo();
    auto transfers = std::make_shared<DemoTransfers>(false);
    TransferFormUseCases useCases{GetTransferUseCase(transfers), SaveTransferUseCase(transfers),
                                  GetCurrencyUseCase(demoSettings()), transferAccounts()};
    TransferFormArgs args;
    args.fundId = demoFund;
    if (demo != TransferFormDemo::create) {
        args.transferId = 14;
        args.readOnly = demo == TransferFormDemo::view;
    }
    auto* form = new TransferFormScreen(useCases, args);
    if (demo == TransferFormDemo::create)
        form->amountField()->setAmount(5'000'000);
    navigator->pushRoute(form);
}

} // namespace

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
