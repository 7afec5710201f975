#pragma once

// Deposit rows as a fund's list holds them, for the benchmarks of exports and row memory: 300 members of
// varied first and last names (each name held once, as the readers hold the names of a reply), four
// accounts, payment dates over two years, months of one to three months, one row in seven a withdrawal
// (negative, no months), amounts in tens of rials with now and then a tenth of a toman, a tracking code on
// every other row.

#include "model/ledger/deposit.h"

#include <QList>
#include <QString>

#include <vector>

namespace pelvora::bench {

inline QList<DepositListItem> benchDeposits(int n) {
    const QStringList firsts{"علی", "محمد", "زهرا", "فاطمه", "حسین",     "مریم",
                             "رضا", "سارا", "مهدی", "نرگس",  "امیرحسین", "لیلا"};
    const QStringList lasts{"رضایی", "محمدی", "حسینی", "کریمی", "احمدی",           "موسوی", "جعفری", "صادقی",
                            "رحیمی", "نوری",  "اکبری", "قاسمی", "علی‌پور", "کاظمی", "یزدانی"};
    std::vector<MemberRef> members;
    for (int m = 0; m < 300; ++m)
        members.push_back(MemberRef{m + 1, std::nullopt,
                                    PersonName{firsts[m % firsts.size()], lasts[(m / 12 + m) % lasts.size()]},
                                    std::nullopt});
    const std::vector<FundAccountRef> accounts{{1, QStringLiteral("ملت")},
                                               {2, QStringLiteral("صندوق")},
                                               {3, QStringLiteral("ملی جاری")},
                                               {4, QStringLiteral("سپه")}};
    QList<DepositListItem> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        DepositListItem row;
        row.id = i + 1;
        const FundAccountRef& account = accounts[size_t(i % 4)];
        row.fundAccountID = account.id;
        row.fundAccount = account;
        const MemberRef& member = members[size_t((i * 7) % 300)];
        row.memberID = member.membershipNumber;
        row.member = member;
        const bool withdrawal = i % 7 == 0;
        const qint64 amount = 100000 + qint64(i % 50) * 20000 + (i % 11 == 0 ? 5 : 0);
        row.amount = withdrawal ? -amount : amount;
        const int month = i % 24;
        row.paymentDate = JalaliDate(1402 + month / 12, month % 12 + 1, 1 + i % 28, ClockTime{12, 0, 0});
        if (!withdrawal) {
            const JalaliDate first(1402 + month / 12, month % 12 + 1, 1);
            row.forDate = DepositMonths{first, first.addMonths(i % 3)};
        }
        if (i % 2 == 0)
            row.trackingCode = QString::number(700000000 + i);
        rows.append(row);
    }
    return rows;
}

// Deposit rows whose shown texts do not repeat, as a large fund's report holds them: every row its own
// member (a first name and a last name of three syllables, no two rows the same name below 103,823 rows), its
// own amount (in tens of rials, a tenth of a toman on one row in eleven) and its own payment instant (a day
// of two years and a minute of it); months of one to three months, one row in seven a withdrawal.
inline QList<DepositListItem> benchDistinctDeposits(int n) {
    const QStringList firsts{"علی", "محمد", "زهرا", "فاطمه", "حسین",     "مریم",
                             "رضا", "سارا", "مهدی", "نرگس",  "امیرحسین", "لیلا"};
    const QStringList syllables{"کا", "مه", "رو", "شا", "نی", "دا", "بر", "سو", "تا", "فر", "گل", "زا",
                                "خو", "پا", "یا", "هو", "جا", "قر", "لا", "می", "نو", "وا", "دو", "سی",
                                "بی", "چا", "ری", "مو", "پو", "کو", "تو", "فی", "سا", "ژا", "نا", "غا",
                                "طا", "ما", "ها", "لو", "زی", "دی", "شی", "بو", "گو", "خا", "را"};
    const qsizetype s = syllables.size();
    const std::vector<FundAccountRef> accounts{{1, QStringLiteral("ملت")},
                                               {2, QStringLiteral("صندوق")},
                                               {3, QStringLiteral("ملی جاری")},
                                               {4, QStringLiteral("سپه")}};
    QList<DepositListItem> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        DepositListItem row;
        row.id = i + 1;
        const FundAccountRef& account = accounts[size_t(i % 4)];
        row.fundAccountID = account.id;
        row.fundAccount = account;
        const QString last = syllables[i % s] + syllables[(i / s) % s] + syllables[(i / s / s) % s] + u'ی';
        row.memberID = i + 1;
        row.member =
            MemberRef{i + 1, std::nullopt, PersonName{firsts[i % firsts.size()], last}, std::nullopt};
        const bool withdrawal = i % 7 == 0;
        const qint64 amount = 1000000 + qint64(i) * 130 + (i % 11 == 0 ? 5 : 0);
        row.amount = withdrawal ? -amount : amount;
        const int day = i % 700, minute = i / 700; // below 1,008,000 rows, every instant its own
        const JalaliDate first(1402 + day / 336, day / 28 % 12 + 1, 1);
        row.paymentDate = JalaliDate(first.year(), first.month(), 1 + day % 28,
                                     ClockTime{6 + minute / 60 % 16, minute % 60, 0});
        if (!withdrawal)
            row.forDate = DepositMonths{first, first.addMonths(i % 3)};
        if (i % 2 == 0)
            row.trackingCode = QString::number(700000000 + i);
        rows.append(row);
    }
    return rows;
}

} // namespace pelvora::bench
