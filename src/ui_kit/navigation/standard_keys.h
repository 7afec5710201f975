#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>

class QWidget;

namespace pelvora {

// A desktop's standard key for an action a control already offers (QKeySequence::Find, Print, Refresh, New,
// Quit): the key runs `run` while `control` is shown, enabled and seen (not under a dialog's barrier or
// another page), and the control's tool tip (not a window's) names the key after its text. Answers whether
// the platform has the key.
bool bindStandardKey(QWidget* control, QKeySequence::StandardKey key, std::function<void()> run);

// The tool tip with the key's name after it, isolated left to right: "جستجو (Ctrl+F)".
QString tooltipWithKey(const QString& tooltip, const QKeySequence& key);

} // namespace pelvora
