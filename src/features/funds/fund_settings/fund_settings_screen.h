#pragma once

#include "api/funds/fund_use_cases.h"
#include "api/members/member_use_cases.h"
#include "core/net/api_exception.h"
#include "features/funds/fund_settings/fund_settings_dialogs.h"
#include "features/funds/fund_settings/import_page_factory.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace pelvora {

struct FundRoutes;
class Logout;
class SettingsList;
class SettingsTile;

struct FundSettingsUseCases {
    GetDefaultFundUseCase getDefaultFund;
    SetDefaultFundUseCase setDefaultFund;
    GetDeferredDepositPreferenceUseCase getDeferredDeposit;
    SetDeferredDepositPreferenceUseCase setDeferredDeposit;
    SetFundVariablesUseCase setFundVariables;
    GetMemberSettingsUseCase getMemberSettings;
    SetMemberSettingsUseCase setMemberSettings;
    LeaveFundUseCase leaveFund;
    DeleteFundUseCase deleteFund;
    std::shared_ptr<ImportPageFactory> importPages; // null: the import page is not available
    std::shared_ptr<Logout> logout = nullptr;       // its sign-out empties the settings cache; null: none
    std::shared_ptr<FundRoutes> routes = nullptr;   // the fund form; null: a page saying it is not available
    static FundSettingsUseCases fromContainer();
};

// The entries of the fund settings screen, in their order on the screen.
enum class FundSettingsTile {
    fundDetails,
    profileAccess,
    deferredDeposit,
    dueDateSms,
    autoEntry,
    leaveFund,
    deleteFund,
    import,
};

// The settings of one fund for the signed-in member. The member settings come from the program-wide cache,
// fetched once per fund (retried every `retryMs` after a failure while the screen is shown); the two server
// switches change the cached copy at once and put it back when the call fails. The route closes with a
// Result: the fund the fund form last returned, a fund whose status is "حذف شده" after leaving or deleting
// it, or without a value.
class FundSettingsScreen : public QWidget {
    Q_OBJECT
public:
    using Result = std::shared_ptr<Fund>;
    static constexpr int defaultRetryMs = 5000;

    FundSettingsScreen(FundSettingsUseCases useCases, std::shared_ptr<MyFund> fund,
                       int retryMs = defaultRetryMs, QWidget* parent = nullptr);
    ~FundSettingsScreen() override;

    SettingsTile* tile(FundSettingsTile id) const;
    bool isTileShown(FundSettingsTile id) const;
    DeferredDepositPreference deferredDepositChoice() const { return deferredChoice_; }
    bool autoEntry() const { return autoEntry_; }
    const std::optional<ApiException>& lastLoadError() const { return loadError_; }
    const QTimer& retryTimer() const { return retry_; }

    QCoro::Task<void> loadMemberSettingsWithRetry();
    // None flips the cached value.
    QCoro::Task<void> toggleMemberProfileAccess(std::optional<bool> on = std::nullopt);
    QCoro::Task<void> toggleDueDateSms(std::optional<bool> on = std::nullopt);
    QCoro::Task<void> toggleAutoEntry(std::optional<bool> on = std::nullopt);
    QCoro::Task<void> openFundForm();
    QCoro::Task<void> openDeferredDepositDialog();
    QCoro::Task<void> confirmLeaveFund();
    QCoro::Task<void> confirmDeleteFund();
    QCoro::Task<void> openImport();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The two switches stored on the server in the member settings.
    enum class ServerSwitch { profileAccess, dueDateSms };
    QCoro::Task<void> flipServerSwitch(ServerSwitch which, std::optional<bool> on);
    bool& sending(ServerSwitch which);
    QCoro::Task<void> confirmRemoval(bool leaving);
    QCoro::Task<void> finishRemoval(FundRemovalOutcome outcome);
    void rebuild();
    bool closeSettings();

    FundSettingsUseCases useCases_;
    std::shared_ptr<MyFund> fund_;
    int retryMs_;
    DeferredDepositPreference deferredChoice_ = DeferredDepositPreference::off;
    bool autoEntry_ = false;
    std::shared_ptr<Fund> lastReturned_;
    std::optional<ApiException> loadError_;
    bool sendingProfileAccess_ = false;
    bool sendingSms_ = false;
    QTimer retry_;
    SettingsList* list_ = nullptr;
    std::array<SettingsTile*, 8> tiles_{};
};

} // namespace pelvora
