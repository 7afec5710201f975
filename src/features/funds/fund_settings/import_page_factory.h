#pragma once

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

class Navigator;

// The first-generation import page, opened on demand (the app registers the import layer's in DiContainer):
// it pushes the page and answers whether an import reached the server (true), or nothing when the page was
// left without one. The opener reads the page's own result type, so the two ends cannot disagree.
struct ImportPageFactory {
    std::function<QCoro::Task<std::optional<bool>>(Navigator* navigator, qint64 fundId, QString fundName)>
        open;
};

} // namespace pelvora
