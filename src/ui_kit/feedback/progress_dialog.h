#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace pelvora {

class Route;

// The modal progress dialog: a ring of stroke 3, the text 32 below it and the optional grey subtitle 8 below
// that, inset 32, over the barrier. Neither taps outside, Escape nor the back action close it: the caller
// closes the returned route (Navigator::close) when its work ends. Null when no navigator holds the context.
QPointer<Route> showProgressDialog(const QWidget* context, const QString& text,
                                   const std::optional<QString>& subtitle = std::nullopt);

} // namespace pelvora
