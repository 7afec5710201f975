#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace pelvora {

class DiContainer;

// The settings tab of the user home: the general settings screen, which the program registers (see
// registerSettingsTab).
struct SettingsTabFactory {
    std::function<QWidget*(QWidget* parent)> create;
};
// Registers the general settings screen as the settings tab.
void registerSettingsTab(DiContainer& container);
// The tab the factory makes; without one (null), a plain page saying it is not available, so the home can be
// tested on its own.
QWidget* makeSettingsTabPage(const std::shared_ptr<SettingsTabFactory>& factory, QWidget* parent);

// The inbox tab of the user home. It calls `onLoading` with false when it starts loading its content and
// with true once it shows content.
struct InboxTabFactory {
    std::function<QWidget*(std::function<void(bool)> onLoading, QWidget* parent)> create;
};
// The tab the factory makes; without one (null), the plain page, whose content is shown at once.
QWidget* makeInboxTabPage(const std::shared_ptr<InboxTabFactory>& factory, QWidget* parent,
                          const std::function<void(bool)>& onLoading);

} // namespace pelvora
