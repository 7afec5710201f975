#pragma once

#include "core/net/api_exception.h"
#include "core/prefs/settings_store.h"
#include "features/account/two_step/two_step_flow.h"
#include "model/account/user.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

class Navigator;
class SettingsList;
class SettingsTile;
class UpdateChecker;

// The third tab of the user home: the account (profile, invitations, two-step password, active sign-ins,
// sign-out), this installation (passcode, currency, saving list sorts) and help (help page, support, the
// update check, about). The account settings are loaded when the screen is created and, after a failure,
// again every retry interval while the screen exists. Use cases and services come from the container.
class SettingsScreen : public QWidget, public TwoStepHost {
    Q_OBJECT
public:
    static constexpr int defaultRetryMs = 5000;

    explicit SettingsScreen(int retryIntervalMs = defaultRetryMs, QWidget* parent = nullptr);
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
    static QCoro::Task<void> signOut(QPointer<Navigator> navigator);

private:
    void buildTiles();
    void rebuild();
    void tap(TileId id);

    SettingsList* list_;
    SettingsTile* tiles_[12] = {};
    QTimer retry_;
    std::shared_ptr<UpdateChecker> updates_;
    QString version_;
    LocalSettingsSnapshot snapshot_;
    std::optional<User> user_;
    std::optional<ApiException> loadError_;
    bool sending_ = false;
    bool checking_ = false;
};

} // namespace pelvora
