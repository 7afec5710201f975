#pragma once

#include <QWidget>

#include <functional>

namespace pelvora {

class DiContainer;

// The settings tab of the user home: the general settings screen when the program registered it (see
// registerSettingsTab), else a plain page saying it is not available, so the home can be tested on its own.
QWidget* makeSettingsTabPage(QWidget* parent);
struct SettingsTabFactory {
    std::function<QWidget*(QWidget* parent)> create;
};
// Registers the general settings screen as the settings tab.
void registerSettingsTab(DiContainer& container);
// The inbox tab of the user home. It calls `onLoading` with false when it starts loading its content and
// with true once it shows content.
QWidget* makeInboxTabPage(QWidget* parent, const std::function<void(bool)>& onLoading);

} // namespace pelvora
