#include "features/lists/section_page_state.h"

namespace pelvora {

QString drawerMenuItemText(DrawerMenuItem item) {
    static const char* const names[] = {"dashboard", "members",          "deposits",       "loanTurns",
                                        "loans",     "installments",     "incomeExpenses", "transfers",
                                        "requests",  "withdrawnMembers", "notifications"};
    return QStringLiteral("DrawerMenuItem.") + QLatin1String(names[static_cast<int>(item)]);
}

} // namespace pelvora
