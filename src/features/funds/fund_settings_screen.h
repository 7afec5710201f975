#pragma once

#include "api/funds/fund_use_cases.h"
#include "api/members/member_use_cases.h"
#include "core/net/api_exception.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace pelvora {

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
    static FundSettingsUseCases fromContainer();
};

// The settings of one fund for the signed-in member. The member settings come from the program-wide cache,
// fetched once per fund (retried every `retryMs` after a failure while the screen is shown); the two server
// switches change the cached copy at once and put it back when the call fails. The route closes with a
// std::shared_ptr<Fund>: the fund the fund form last returned, a fund whose status is "حذف شده" after leaving
// or deleting it, or without a value.
class FundSettingsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultRetryMs = 5000;

    FundSettingsScreen(FundSettingsUseCases useCases, std::shared_ptr<MyFund> fund,
                       int retryMs = defaultRetryMs, QWidget* parent = nullptr);
    ~FundSettingsScreen() override;

    // Tiles by object name: "fundDetailsTile", "profileAccessTile", "deferredDepositTile", "dueDateSmsTile",
    // "autoEntryTile", "leaveFundTile", "deleteFundTile", "importTile".
    SettingsTile* tile(const QString& name) const;
    bool isTileShown(const QString& name) const;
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
    QCoro::Task<void> finishRemoval(std::optional<std::any> outcome);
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
};

} // namespace pelvora
