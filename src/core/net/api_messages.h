#pragma once

#include <QString>

namespace pelvora::api_messages {

// The messages of ApiClient and the other HTTP clients of the core, shown to the user as they stand.
// clang-format off
inline const QString noConnection = QStringLiteral("لطفا دستگاه خود را به اینترنت متصل کنید.");
inline const QString timedOut = QStringLiteral("ارتباط با سرور برقرار نشد.");
inline const QString checkConnection = QStringLiteral("خطای اتصال به سرور؛ لطفا از اتصال دستگاه خود به اینترنت اطمینان حاصل کنید.");
inline const QString connectFailed = QStringLiteral("خطای اتصال به سرور");
inline const QString untrustedServer = QStringLiteral("گواهی امنیتی سرور معتبر نیست؛ برای امنیت اطلاعات شما اتصال برقرار نشد.");
// A successful reply that cannot be read (a captive portal's page, a body of the wrong shape): the cached
// copy is shown instead, under the stale-data banner, which adds that it may be out of date.
inline const QString unreadableReply = QStringLiteral("پاسخ سرور خوانا نبود.");
inline const QString unauthorized = QStringLiteral("هویت احراز نشد؛ لطفا دوباره وارد شوید.");
inline const QString maintenance = QStringLiteral("سرور در حال به‌روزرسانی است؛ لطفا بعدا تلاش کنید.");
// "{object}" is replaced by the caller with what was uploaded.
inline const QString uploadFailed = QStringLiteral("بارگذاری {object} با خطا مواجه شد.");
// clang-format on
// "خطای " and the status code, for an error reply without a server message.
inline QString statusError(int status) {
    return QStringLiteral("خطای ") + QString::number(status);
}

} // namespace pelvora::api_messages
