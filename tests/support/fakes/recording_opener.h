#pragma once

#include "core/platform/url_opener.h"

#include <QList>
#include <QUrl>

namespace pelvora::test {

// Records the addresses it is asked to open (and asked about), and succeeds or fails as told.
class RecordingOpener : public UrlOpener {
public:
    QList<QUrl> opened;
    QList<QUrl> asked; // canOpenUrl
    bool succeed = true;
    bool canOpen = true; // whether some application would take an address
    bool canOpenUrl(const QUrl& url) override {
        asked.append(url);
        return canOpen;
    }
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return succeed;
    }
};

} // namespace pelvora::test
