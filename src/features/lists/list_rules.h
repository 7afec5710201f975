#pragma once

#include "core/session/fund_permissions.h"

#include <QList>
#include <QString>

namespace pelvora {

// What happened to a fund list, for the one table of which identity it renews.
enum class ListEvent {
    searched,       // the search dialog returned a filter
    chipToggled,    // a filter chip was toggled
    fullReload,     // a saved entry that asks for a full reload (several members at once, a saved member),
                    // or the shell's refresh
    sortChanged,    // another sort was chosen
    retriedFresh,   // the list's reload callback asking for a fresh list (the stale banner's retry)
    retriedInPlace, // the reload callback without it (an error view's retry)
    placedLocally,  // a create, edit or delete placed by the list itself
};

// Which identities an event renews: the list's (its rows are thrown away and the first page loads again)
// and the statistics header's (its figures load again). A placed change renews neither: the statistics are
// adjusted instead.
struct ListRenewal {
    bool list = false;
    bool statistics = false;
    friend bool operator==(const ListRenewal&, const ListRenewal&) = default;
};
ListRenewal renewalFor(ListEvent event);

// The row actions of a fund list by the access level of its section: with `none` a row has no actions
// button and a long press does nothing (a tap still opens its details); the add buttons only with readWrite.
bool rowActionsShown(AccessLevel level);
bool addButtonsShown(AccessLevel level);
// A row may be edited and deleted when the section is readWrite and the list's own rule for the row allows
// it.
bool rowEditable(AccessLevel level, bool rowAllows);

// The entries of the standard row menu, in order: the open entry ("ویرایش" when the row is editable, else
// "جزییات"), then "حذف" for an editable row; none at all without row actions.
enum class RowMenuEntry { edit, details, remove };
QList<RowMenuEntry> standardRowMenu(AccessLevel level, bool rowAllows);
QString rowMenuEntryTitle(RowMenuEntry entry);

} // namespace pelvora
