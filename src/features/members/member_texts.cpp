/*
 * Builds the confirmation questions that name a member, with the given name in place of %1; an
 * empty name leaves a gap in the sentence rather than failing.
 */
#include "features/members/member_texts.h"

namespace pelvora::member_texts {

QString deleteMemberMessage(const QString& member) {
    // clang-format off
    return QStringLiteral("حذف عضو برگشت‌پذیر نخواهد بود؛ آیا برای حذف %1 اطمینان دارید؟").arg(member);
    // clang-format on
}

QString deleteWithdrawnMessage(const QString& member) {
    // clang-format off
    return QStringLiteral("حذف عضو انصرافی برگشت‌پذیر نخواهد بود؛ آیا برای حذف %1 اطمینان دارید؟").arg(member);
    // clang-format on
}

QString restoreMessage(const QString& member) {
    return QStringLiteral("آیا برای بازگردانی %1 به لیست اعضا اطمینان دارید؟").arg(member);
}

} // namespace pelvora::member_texts
