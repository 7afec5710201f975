#include "core/net/request_log.h"

#include "core/net/transport_failure.h"

namespace pelvora {

Q_LOGGING_CATEGORY(lcNet, "pelvora.net", QtInfoMsg)

RequestLogLine::RequestLogLine(QByteArray method, const QUrl& url) : method_(std::move(method)), url_(url) {
    elapsed_.start();
}

void RequestLogLine::finish() {
    if (written_)
        return;
    written_ = true;
    // The arguments are evaluated only when the category is on.
    qCInfo(lcNet).noquote() << QString::fromLatin1(method_) << reportableUrl(url_) << status_
                            << elapsed_.elapsed() << "ms";
}

} // namespace pelvora
