#include "features/members/member_texts.h"

namespace pelvora::member_texts {

QString deleteMemberMessage(const QString& member) {
    return QStringLiteral("حذف عضو برگشت‌پذیر نخواهد بود؛ آیا برای حذف %1 "
                          "اطمینان "
                          "دارید؟")
        .arg(member);
}

QString deleteWithdrawnMessage(const QString& member) {
    return QStringLiteral("حذف عضو انصرافی برگشت‌پذیر نخواهد بود؛ آیا برای حذف %1 "
                          "اطمینان "
                          "دارید؟")
        .arg(member);
}

QString restoreMessage(const QString& member) {
    return QStringLiteral("آیا برای بازگردانی %1 به لیست اعضا اطمینان دارید؟").arg(member);
}

} // namespace pelvora::member_texts
