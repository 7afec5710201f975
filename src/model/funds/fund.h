#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "model/common/audit_fields.h"
#include "model/members/member.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace pelvora {

namespace fundstatus {
inline const QString active = QStringLiteral("فعال");
inline const QString deleted = QStringLiteral("حذف شده"); // set by the client on a fund it deleted or left
} // namespace fundstatus

// The fields of a fund, copyable. Every member has an initializer, so a designated initializer may leave any
// out.
struct FundData {
    qint64 id = 0;
    QString name{};
    QString status = fundstatus::active;
    std::optional<QByteArray> logoBytes{}; // client state: a picked logo to upload, or the one just uploaded
    std::optional<QString> logoURL{};
    std::optional<QString> identifier{};
    std::optional<QString> email{};
    std::optional<QString> registrationNumber{};
    std::optional<JalaliDate> establishmentDate{};
    std::optional<QString> landline{};
    std::optional<QString> fax{};
    std::optional<QString> address{};
    std::optional<QString> postalCode{};
    std::optional<QString> description{};
    AuditFields audit{}; // with the creator's and updater's names
};

// A fund. Observable: a holder that changes it in place calls notifyChanged(), and listeners of changed()
// update what they show. Held by shared_ptr.
class Fund : public QObject, public FundData {
    Q_OBJECT
public:
    Fund() = default;
    explicit Fund(const FundData& data) : FundData(data) {}

    void notifyChanged() { emit changed(); }
    // Copies every field of another fund (not its listeners); notifies no one.
    void assignFund(const FundData& other) { FundData::operator=(other); }

signals:
    void changed();
};

// The fund as the signed-in user sees it.
class MyFund : public Fund {
    Q_OBJECT
public:
    MyFund() = default;
    // A fund made on the client: the given id, name, logo and member, both counters 0.
    MyFund(const FundData& data, Member member);

    Member member;
    qint64 pendingRequestCount = 0;
    qint64 unreadNotificationCount = 0;

    // Counter changes that notify the listeners.
    void addPendingRequestCount(qint64 delta) {
        pendingRequestCount += delta;
        notifyChanged();
    }
    // The server's count (a fresh statistics reply of the request list).
    void setPendingRequestCount(qint64 value) {
        pendingRequestCount = value;
        notifyChanged();
    }
    void addUnreadNotificationCount(qint64 delta) {
        unreadNotificationCount += delta;
        notifyChanged();
    }
    void setUnreadNotificationCount(qint64 value) {
        unreadNotificationCount = value;
        notifyChanged();
    }
};

std::shared_ptr<Fund> parseFund(const Json& object);
std::shared_ptr<MyFund> parseMyFund(const Json& object);
// "id", "name", "logoURL", "identifier", "email", "registrationNumber", "establishmentDate", "landline",
// "fax", "address", "postalCode", "description": every key, null when absent.
Json toJson(const Fund& fund);

// The member of a fund the user has just created: readWrite in every section, the all-sections flag on.
Member makeFundCreatorMember();

} // namespace pelvora
