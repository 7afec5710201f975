#pragma once

#include "core/session/session_store.h"

#include <QString>

#include <functional>

class QWidget;

namespace pelvora {

enum class DrawerMenuItem; // the fund home shell's sections
class PrintReady;

// The dashboard's accounts tab: the fund's account list (FundAccountListScreen over the registered use
// cases), given the claim, the fund name, the print flag and the shell's section switch.
// Whether that tab shows the account list; while it does not, the dashboard opens on its members tab.
constexpr bool dashboardAccountsTabBuilt = true;

QWidget* makeDashboardAccountsTab(const TokenFundClaim& claim, const QString& fundName,
                                  PrintReady* printReady,
                                  const std::function<void(DrawerMenuItem)>& switchSection,
                                  QWidget* parent = nullptr);

} // namespace pelvora
