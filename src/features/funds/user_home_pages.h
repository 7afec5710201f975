#pragma once

#include <QWidget>

#include <functional>

namespace pelvora {

// The settings tab of the user home (the general settings screen).
QWidget* makeSettingsTabPage(QWidget* parent);
// The inbox tab of the user home. It calls `onLoading` with false when it starts loading its content and
// with true once it shows content.
QWidget* makeInboxTabPage(QWidget* parent, const std::function<void(bool)>& onLoading);

} // namespace pelvora
