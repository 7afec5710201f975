/*
 * Decides, as pure functions without state, what a list event reloads and what an access level
 * lets a row offer. The row menu is built on the two access checks, so buttons and menu entries
 * follow the same rules.
 */
#include "features/lists/list_rules.h"

#include "ui_kit/feedback/kit_texts.h"

namespace pelvora {

ListRenewal renewalFor(ListEvent event) {
    switch (event) {
    case ListEvent::searched:
    case ListEvent::chipToggled:
    case ListEvent::fullReload:
    case ListEvent::retriedFresh:
        return {true, true};
    case ListEvent::sortChanged:
        return {true, false};
    case ListEvent::retriedInPlace:
        return {false, true};
    case ListEvent::placedLocally:
        return {false, false};
    }
    // Reached only by a value outside the enum, which then renews nothing.
    return {};
}

bool rowActionsShown(AccessLevel level) {
    return level != AccessLevel::none;
}

bool addButtonsShown(AccessLevel level) {
    return level == AccessLevel::readWrite;
}

bool rowEditable(AccessLevel level, bool rowAllows) {
    return level == AccessLevel::readWrite && rowAllows;
}

QList<RowMenuEntry> standardRowMenu(AccessLevel level, bool rowAllows) {
    if (!rowActionsShown(level))
        return {};
    // With readWrite but a row whose own rule refuses, the menu is still shown, holding just the
    // details entry.
    if (!rowEditable(level, rowAllows))
        return {RowMenuEntry::details};
    return {RowMenuEntry::edit, RowMenuEntry::remove};
}

QString rowMenuEntryTitle(RowMenuEntry entry) {
    switch (entry) {
    case RowMenuEntry::edit:
        return kit_texts::edit;
    case RowMenuEntry::details:
        return kit_texts::details;
    case RowMenuEntry::remove:
        return kit_texts::remove;
    }
    return {};
}

} // namespace pelvora
