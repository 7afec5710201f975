#pragma once

#include "api/requests/notification_use_cases.h"
#include "features/lists/section_page_state.h"
#include "ui_kit/style/icons.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QVBoxLayout;

namespace pelvora {

class CachedFileClient;
class CachedRemoteImage;
class NotificationCountBadge;
class UpdateChecker;

// One line of the fund's drawer.
struct FundDrawerEntry {
    enum class Kind { section, divider, settings, exit };
    Kind kind = Kind::section;
    DrawerMenuItem section = DrawerMenuItem::dashboard; // with Kind::section
    QString label;
    std::optional<Icon> icon;
    friend bool operator==(const FundDrawerEntry&, const FundDrawerEntry&) = default;
};

// The drawer's lines for a member's permissions, top to bottom: the sections in the order of their entries
// (sectionEntries()), those hidden without access left out and the renamed ones under their own titles.
QList<FundDrawerEntry> fundDrawerEntries(const FundPermissions& permissions);

// The badge count of the exit entry: the unread inbox count plus 1 while a newer version exists; none at 0.
std::optional<qint64> exitBadgeCount(qint64 unreadInbox, bool newerVersion);

// The drawer of the fund home shell (object name "fundDrawer"): the header with the fund's logo, name, role
// ribbon and today's date, then the entries in a scrolling list ("fundDrawerListView"). The entry of the
// current section is drawn on a faint grey. Entries are named "drawerEntry:" + the section's text form,
// "drawerEntry:settings" and "drawerEntry:exit".
class FundDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int standardWidth = 304;

    // Without `unreadInbox` or `updates`, no exit badge from them; without `logos`, the fund's logo shows
    // only from the bytes it already carries.
    FundDrawer(std::shared_ptr<MyFund> fund, std::optional<UnreadInboxCountUseCase> unreadInbox,
               std::shared_ptr<UpdateChecker> updates, std::shared_ptr<CachedFileClient> logos = nullptr,
               QWidget* parent = nullptr);

    // Rebuilds the entries for the claim's permissions and marks the current section.
    void setClaim(const TokenFundClaim& claim, DrawerMenuItem current);
    // The entries shown now.
    const QList<FundDrawerEntry>& entries() const { return entries_; }
    QWidget* entryWidget(const QString& objectName) const;
    QString nameText() const;

signals:
    void sectionChosen(pelvora::DrawerMenuItem section);
    void settingsChosen();
    void exitChosen();
    void headerTapped();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildHeader();
    void rebuildEntries();
    void updateBadges();

    std::shared_ptr<MyFund> fund_;
    std::optional<UnreadInboxCountUseCase> unreadInbox_;
    std::shared_ptr<UpdateChecker> updates_;
    std::shared_ptr<CachedFileClient> logos_;
    std::optional<TokenFundClaim> claim_;
    DrawerMenuItem current_ = DrawerMenuItem::dashboard;
    QList<FundDrawerEntry> entries_;
    QWidget* header_ = nullptr;
    QVBoxLayout* headerLayout_ = nullptr;
    QWidget* roleBadge_ = nullptr;
    CachedRemoteImage* logo_ = nullptr;
    QLabel* name_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    // The sections' badges with the fund's counter each shows.
    QList<std::pair<QPointer<NotificationCountBadge>, qint64 MyFund::*>> sectionBadges_;
    QPointer<NotificationCountBadge> exitBadge_;
};

} // namespace pelvora
