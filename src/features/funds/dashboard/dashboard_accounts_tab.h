#pragma once

#include "core/session/session_store.h"

#include <QString>

#include <functional>

class QWidget;

namespace pelvora {

enum class DrawerMenuItem; // the fund home shell's sections
class PrintReady;

// The dashboard's accounts tab: the fund's account list, given the claim, the fund name, the print flag and
// the shell's section switch. That list is not part of this program yet: a plain page says so (it never sets
// the print flag).
// Whether that tab shows the account list; while it does not, the dashboard opens on its members tab.
constexpr bool dashboardAccountsTabBuilt = false;

QWidget* makeDashboardAccountsTab(const TokenFundClaim& claim, const QString& fundName,
                                  PrintReady* printReady,
                                  const std::function<void(DrawerMenuItem)>& switchSection,
                                  QWidget* parent = nullptr);

} // namespace pelvora
