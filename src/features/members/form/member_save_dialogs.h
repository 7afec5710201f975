#pragma once

#include "core/net/api_exception.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelvora {

// The three warning dialogs of saving a member (width 304 to 560). Each answers true only when its first
// button was pressed; false when cancelled, dismissed, or when no navigator holds the context.

// `confirmMobileChange`: the title and the text with "{mobile}" as the number's local text; "تاییـد".
QCoro::Task<bool> confirmMobileChange(const QWidget* context, QString title, QString text, qint64 mobile);
// `confirmMoveUser`: "انتقال کاربر", the server's message, a blank, and the move sentence; "افزودن" for a
// new member, "ویرایش" otherwise.
QCoro::Task<bool> confirmMoveUser(const QWidget* context, ApiException error, std::optional<qint64> mobile,
                                  bool isNew);
// `confirmSaveWithoutMobile`: "عضو بدون شماره موبایل", the message, a blank, and the question.
QCoro::Task<bool> confirmSaveWithoutMobile(const QWidget* context, QString message, bool isNew);

} // namespace pelvora
