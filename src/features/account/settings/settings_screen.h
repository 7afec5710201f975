#pragma once

#include "api/account/session_use_cases.h"
#include "api/account/user_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "core/net/api_exception.h"
#include "core/prefs/settings_store.h"
#include "features/account/passcode/passcode_settings_flow.h"
#include "features/account/two_step/two_step_flow.h"
#include "model/account/user.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

class Logout;
class Navigator;
class SettingsList;
class SettingsTile;
class UpdateChecker;
class UrlOpener;
struct LoginScreenFactory;

// What the settings tab calls, resolved once when it is built.
struct SettingsUseCases {
    std::shared_ptr<GetUserSettingsUseCase> getUserSettings;
    std::shared_ptr<SetInviteSettingUseCase> setInviteSetting;
    std::shared_ptr<GetLocalSettingsUseCase> getLocalSettings; // null: the defaults are shown
    std::shared_ptr<SetSaveSortUseCase> setSaveSort;
    std::shared_ptr<SetCurrencyUseCase> setCurrency;
    std::shared_ptr<SignOutSessionUseCase> signOutSession;
    std::shared_ptr<Logout> logout;
    std::shared_ptr<LoginScreenFactory> login; // null: the stack is left as it is after a sign-out
    std::shared_ptr<UpdateChecker> updates;    // null: no update check
    PasscodeSettingsUseCases passcode;
    std::shared_ptr<UrlOpener> opener = nullptr; // the help, download, support and about links; null: none

    // The registered ones of DiContainer; a missing one is a DiError where it is used.
    static SettingsUseCases fromContainer();
};

// The third tab of the user home: the account (profile, invitations, two-step password, active sign-ins,
// sign-out), this installation (passcode, currency, saving list sorts) and help (help page, support, the
// update check, about). The account settings are loaded when the screen is created and, after a failure,
// again every retry interval while the screen exists.
class SettingsScreen : public QWidget, public TwoStepHost {
    Q_OBJECT
public:
    static constexpr int defaultRetryMs = 5000;

    explicit SettingsScreen(int retryIntervalMs = defaultRetryMs, QWidget* parent = nullptr)
        : SettingsScreen(SettingsUseCases::fromContainer(), retryIntervalMs, parent) {}
    SettingsScreen(SettingsUseCases useCases, int retryIntervalMs, QWidget* parent = nullptr);
    ~SettingsScreen() override;

    // The tiles, by their titles' order in the list.
    enum class TileId {
        profile,
        invite,
        twoStep,
        sessions,
        signOut, // account
        passcode,
        currency,
        saveSort, // this installation
        help,
        support,
        update,
        about // help
    };
    SettingsTile* tile(TileId id) const;

    const LocalSettingsSnapshot& snapshot() const { return snapshot_; }
    const std::optional<ApiException>& loadError() const { return loadError_; }
    bool isSending() const { return sending_; }
    bool isChecking() const { return checking_; }

    // TwoStepHost
    QWidget* hostWidget() override { return this; }
    std::optional<User>& loadedUser() override { return user_; }
    void rebuildTiles() override { rebuild(); }
    void reloadUser() override;

    QCoro::Task<void> loadUserSettings();
    QCoro::Task<void> toggleInviteSetting(std::optional<bool> value = std::nullopt);
    QCoro::Task<void> toggleSaveSort(std::optional<bool> value = std::nullopt);
    QCoro::Task<void> chooseCurrency();
    QCoro::Task<void> confirmSignOut();
    QCoro::Task<void> checkForUpdateFromSettings();
    void openHelpPage();

    // The sign-out of the confirmation's button: ends this device's session on the server (its API errors
    // ignored), signs out locally and always ends on the sign-in screen.
    static QCoro::Task<void> signOut(QPointer<Navigator> navigator, SettingsUseCases useCases);

private:
    void buildTiles();
    void rebuild();
    void tap(TileId id);

    SettingsList* list_;
    SettingsTile* tiles_[12] = {};
    QTimer retry_;
    SettingsUseCases useCases_;
    std::shared_ptr<UpdateChecker> updates_;
    QString version_;
    LocalSettingsSnapshot snapshot_;
    std::optional<User> user_;
    std::optional<ApiException> loadError_;
    bool sending_ = false;
    bool checking_ = false;
};

} // namespace pelvora
