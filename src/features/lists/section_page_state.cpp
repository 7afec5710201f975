/*
 * Turns a section value into its prefixed text, with one hand-written name per enumerator.
 */
#include "features/lists/section_page_state.h"

namespace pelvora {

QString drawerMenuItemText(DrawerMenuItem item) {
    // Adds the shared prefix, so each case gives just the bare name: "loans" becomes
    // "DrawerMenuItem.loans".
    const auto text = [](const char* name) {
        return QStringLiteral("DrawerMenuItem.") + QLatin1String(name);
    };
    switch (item) { // no default: a new section without its name is a warning
    case DrawerMenuItem::dashboard:
        return text("dashboard");
    case DrawerMenuItem::members:
        return text("members");
    case DrawerMenuItem::deposits:
        return text("deposits");
    case DrawerMenuItem::loanTurns:
        return text("loanTurns");
    case DrawerMenuItem::loans:
        return text("loans");
    case DrawerMenuItem::installments:
        return text("installments");
    case DrawerMenuItem::incomeExpenses:
        return text("incomeExpenses");
    case DrawerMenuItem::transfers:
        return text("transfers");
    case DrawerMenuItem::requests:
        return text("requests");
    case DrawerMenuItem::withdrawnMembers:
        return text("withdrawnMembers");
    case DrawerMenuItem::notifications:
        return text("notifications");
    }
    // A walk over the sections by value ends at this empty text, so a section lacking its case
    // above would cut the walk short there.
    return {};
}

} // namespace pelvora
