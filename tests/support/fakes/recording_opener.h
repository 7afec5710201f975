#pragma once

#include "core/platform/url_opener.h"

#include <QList>
#include <QUrl>

namespace pelvora::test {

// Records the addresses it is asked to open, and succeeds or fails as told.
class RecordingOpener : public UrlOpener {
public:
    QList<QUrl> opened;
    bool succeed = true;
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return succeed;
    }
};

} // namespace pelvora::test
