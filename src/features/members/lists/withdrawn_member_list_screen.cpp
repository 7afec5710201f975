/*
 * Shows the withdrawn members of a fund as a sorted list and carries out what a row offers:
 * restoring, opening and deleting. The use cases are gathered from the container once and kept by
 * the screen, while the shared base classes call back for the look, the pages and the messages.
 * Row actions start from an index, and a restore copies the row before it suspends, because the
 * index may no longer fit the rows when the answer comes.
 */
#include "features/members/lists/withdrawn_member_list_screen.h"

#include "core/base/di_container.h"
#include "features/lists/list_export_entry.h"
#include "features/members/member_texts.h"
#include "ui_kit/feedback/guarded_runner.h"

namespace pelvora {

namespace {
namespace mtx = member_texts;
} // namespace

// The exporters are optional: when tryGet finds none, an empty ListExportServices is used, and the
// column use cases are not even fetched, since a conditional evaluates just one branch. The sort
// use cases are dereferenced directly, so they must be registered before this is called.
WithdrawnMemberListUseCases WithdrawnMemberListUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    std::shared_ptr<ListExporters> exporters = c.tryGet<ListExporters>();
    ListExportServices exportServices =
        exporters ? listExportServices(exporters, *c.get<GetWithdrawnMemberColumnsUseCase>(),
                                       *c.get<SetWithdrawnMemberColumnsUseCase>())
                  : ListExportServices{};
    return {MemberListServices::fromContainer(), *c.get<GetWithdrawnMemberSortUseCase>(),
            *c.get<SetWithdrawnMemberSortUseCase>(), exportServices};
}

// Pairs the exporter of this list with the filter and currency in force now; the shared exportRows
// does the rest.
QCoro::Task<void> WithdrawnMemberListScreen::exportList(ExportType type) {
    const ListExportServices& services = useCases_.exporting;
    return exportRows(type, exportCall(services, &ListExporters::withdrawnMembers), services, filter(),
                      currency());
}

// Bases are initialised before members, so the base reads useCases before the move into useCases_
// empties it.
WithdrawnMemberListScreen::WithdrawnMemberListScreen(WithdrawnMemberListUseCases useCases,
                                                     SectionPageRequest request, QWidget* parent)
    : SortedListScreen(useCases.getSort, useCases.setSort, useCases.shared, makeMemberFilter(true),
                       std::move(request), parent),
      useCases_(std::move(useCases)) {
    setObjectName(QStringLiteral("withdrawnMemberListScreen"));
    // While a base constructor runs, virtual calls do not reach this class's overrides and
    // useCases_ does not exist yet; here both are in place for start().
    start();
}

FundListChrome WithdrawnMemberListScreen::chrome() const {
    FundListChrome shape;
    shape.title = terms().membersVisible ? mtx::withdrawnTitle : mtx::myWithdrawnTitle;
    shape.access = claim().permissions.members;
    shape.statisticsInset = memberLeadingInset;
    shape.columns = withdrawnMemberTableColumns();
    shape.trailingIconCount = 2;
    shape.columnsStartExtra = memberLeadingInset;
    shape.rowActionsAtEveryLevel = true; // the open entry is always there, and the own rows' lists
    shape.pictures = services_.pictures;
    return shape;
}

QCoro::Task<WithdrawnMemberListScreen::Page> WithdrawnMemberListScreen::loadPage(MemberCursor cursor) {
    // A copy in the coroutine frame, so the suspended fetch does not rely on useCases_.
    const FetchMemberPageUseCase fetchPage = useCases_.shared.fetchPage;
    auto fetching = fetchPage(std::move(cursor), filter_, fundId(), false);
    MemberListPage page = co_await std::move(fetching);
    co_return Page(std::move(page));
}

// This override returns void and cannot be awaited, so the form's task is handed to runGuarded.
void WithdrawnMemberListScreen::detailsButtonTapped(int index) {
    runGuarded(this, openWithdrawnMemberForm(index), QStringLiteral("withdrawn member form"));
}

// The row and the access terms are read before the menu opens and decide its entries. The choice
// comes back with its own index, which the actions use instead of the one passed in. Entries that
// open a list of the member are tried first; what is left reaches the switch.
QCoro::Task<void> WithdrawnMemberListScreen::showWithdrawnMemberRowMenu(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const MemberListItem row = rows().at(index);
    const MemberAccessTerms access = terms();
    auto choosing = chooseRowEntry<MemberRowAction>(
        row.id, rowName(index),
        memberMenuEntries(withdrawnMemberRowMenu(access, row), access.membersEditable));
    const std::optional<RowMenuChoice<MemberRowAction>> chosen = co_await std::move(choosing);
    if (!chosen)
        co_return;
    const int at = chosen->index;
    if (openListedSectionForRow(at, chosen->entry))
        co_return;
    using A = MemberRowAction;
    switch (chosen->entry) {
    case A::restore: {
        auto restoring = restoreWithdrawnMember(at);
        co_await std::move(restoring);
        break;
    }
    case A::open: {
        auto opening = openWithdrawnMemberForm(at);
        co_await std::move(opening);
        break;
    }
    case A::remove: {
        auto deleting = deleteWithdrawnMember(at);
        co_await std::move(deleting);
        break;
    }
    default:
        break;
    }
}

QCoro::Task<void> WithdrawnMemberListScreen::restoreWithdrawnMember(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const MemberListItem row = rows().at(index);
    const SetMemberWithdrawalUseCase setWithdrawal = useCases_.shared.setWithdrawal;
    const FundId fund = fundId();
    const qint64 memberId = row.id;
    ListActionDialogSetup dialog;
    dialog.type = DialogType::warning;
    dialog.title = mtx::restoreTitle;
    dialog.message = mtx::restoreMessage(rowName(index));
    dialog.confirmLabel = mtx::restore;
    // The action captures values only, so it can run without reaching back into the screen. The
    // empty date is what ends the withdrawal.
    dialog.action = [setWithdrawal, fund, memberId] {
        return setWithdrawal(fund, memberId, std::optional<JalaliDate>());
    };
    auto asking = confirmListAction(this, std::move(dialog));
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<bool> restored = co_await std::move(guardedAsking);
    // No value and false both end here, so the row leaves the list only after a true answer.
    if (!restored || !*restored)
        co_return;
    removeLeftRow(row);
}

QCoro::Task<void> WithdrawnMemberListScreen::deleteWithdrawnMember(int index) {
    const QString name = rowName(index);
    auto deleting = deleteMemberAt(index, mtx::deleteWithdrawnTitle, mtx::deleteWithdrawnMessage(name));
    co_await std::move(deleting);
}

QCoro::Task<void> WithdrawnMemberListScreen::openWithdrawnMemberForm(int index) {
    auto opening = openMemberFormAt(index, false);
    co_await std::move(opening);
}

QString WithdrawnMemberListScreen::linkedMessage() const {
    return QStringLiteral("کاربر به عضو انصرافی متصل شد.");
}

// Unlike linkedMessage, this speaks of a request: the user is connected only after accepting it.
QString WithdrawnMemberListScreen::invitedMessage(const QString& mobile) const {
    return QStringLiteral(
               "درخواست پیوستن برای %1 ثبت شد. در صورت تایید توسط کاربر، کاربر به عضو انصرافی متصل خواهد شد.")
        .arg(mobile);
}

} // namespace pelvora
