// Preference values read back as the program reads them: the input is a preferences file (its reader never
// throws); then the default fund, the banks, the per-fund choices, the display currency, and every list's
// sort order and report columns, the columns brought into each export mode as the chooser opens them. The
// raw input is also read as the default fund's JSON text. A stored column list is only ever narrowed to the
// columns its list offers.

#include "fuzz_input.h"

#include "api/lists/list_preferences.h"
#include "core/prefs/json_file_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "model/funds/bank.h"
#include "model/funds/fund_preference_keys.h"
#include "model/funds/fund_preferences.h"
#include "reports/export/list_export_modes.h"

#include <cstdlib>
#include <memory>

namespace {

class LoadedPreferences : public pelvora::MemoryPreferences {
public:
    explicit LoadedPreferences(QHash<QString, QVariant> values) { values_ = std::move(values); }
};

template <class L> void readListChoices(const pelvora::ListPreferences& lists, pelvora::ExportList list) {
    using namespace pelvora;
    if constexpr (SortedList<L>)
        (void)lists.readSortOrder<L>();
    if constexpr (ColumnsList<L>) {
        const QStringList stored = lists.readColumns<L>();
        const QStringList available = fullColumnList(list);
        const QStringList chosen = sortChosenColumns(stored, available);
        for (const QString& title : chosen)
            if (!available.contains(title))
                std::abort();
        (void)bringIntoMode(stored, ListExportMode{list, {}, {}, available, std::nullopt, std::nullopt});
    }
}

} // namespace

PELVORA_FUZZ_TARGET(preference_values) {
    using namespace pelvora;
    (void)defaultFundFromJson(fuzz::textOf(data, size));

    auto prefs =
        std::make_shared<LoadedPreferences>(JsonFilePreferences::parse(fuzz::bytesOf(data, size)).values);
    if (const auto fund = fundprefs::readDefaultFund(*prefs))
        (void)defaultFundToJson(*fund);
    if (const auto banks = prefs->getString(QString(prefkey::banks)))
        fuzz::tolerate<ParseError>([&] { (void)parseBanks(parseJson(banks->toUtf8())); });
    for (const qint64 fundId : {qint64(0), qint64(1), qint64(7)}) {
        (void)fundprefs::readDeferredDepositPreference(*prefs, fundId);
        (void)fundprefs::readCheckedFundAccounts(*prefs, fundId);
        for (const auto category : {FundAccountCategory::deposit, FundAccountCategory::income})
            (void)fundprefs::readLastFundAccount(*prefs, fundId, category);
    }
    (void)fundprefs::readTurnHasDay(*prefs);
    const PrefsSettingsStore settings(prefs);
    (void)settings.displayCurrency();
    (void)settings.readSaveSortFlag();

    const ListPreferences lists(prefs);
    readListChoices<DepositList>(lists, ExportList::deposit);
    readListChoices<IncomeExpenseList>(lists, ExportList::incomeExpense);
    readListChoices<InstallmentList>(lists, ExportList::installment);
    readListChoices<LoanList>(lists, ExportList::loan);
    readListChoices<LoanTurnList>(lists, ExportList::loanTurn);
    readListChoices<MemberList>(lists, ExportList::member);
    readListChoices<WithdrawnMemberList>(lists, ExportList::withdrawnMember);
    readListChoices<TransferList>(lists, ExportList::transfer);
    (void)lists.readSortOrder<FundNotificationList>();
    (void)lists.readSortOrder<RequestList>();
    return 0;
}
