// The transfer list, search and form without widgets: the columns and narrow labels of the rows, the search
// fields to the filter and back (both chip sides, "پاک‌کردن" clearing them together), the form's
// titles, the refusal of one account on both sides, and the record and row a save builds.
#include "core/l10n/money.h"
#include "features/ledger/ledger_texts.h"
#include "features/ledger/transfers/transfer_form_body.h"
#include "features/ledger/transfers/transfer_list_rows.h"
#include "features/ledger/transfers/transfer_search_body.h"
#include "support/harness/screen_metatypes.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/theme.h"

#include <QtTest>

using namespace pelvora;

namespace {

namespace ltx = ledger_texts;

// No bank is given for either account. rows() sets one on its own copy when it needs it, so the
// shared row stays plain.
TransferListItem transfer() {
    TransferListItem row;
    row.id = 12;
    row.amount = 4'000'000;
    row.date = JalaliDate(1403, 3, 9, ClockTime{12, 0, 0});
    row.fundAccountFrom = FundAccountRef(1, QStringLiteral("صندوق"));
    row.fundAccountTo = FundAccountRef(2, QStringLiteral("ملت"));
    row.trackingCode = QStringLiteral("88");
    return row;
}

} // namespace

class TestTransferBodies : public QObject {
    Q_OBJECT
private slots:
    void rows() {
        QStringList headings;
        for (const TableHeaderColumn& column : transferTableColumns())
            headings << column.title;
        // The list comparison fixes the order as well as the texts, and the narrow cells checked
        // below follow the same order: amount, source, destination, date.
        QCOMPARE(headings, (QStringList{kit_texts::amount, ltx::fromAccount, ltx::toAccount, ltx::date}));

        const ListRowContent narrow = transferRowContent(transfer(), false, Currency::rial);
        // The key is the prefix TT followed by the row's id, here 12.
        QCOMPARE(narrow.key, QStringLiteral("TT12"));
        QCOMPARE(narrow.cells.at(0).style.color, theme::colors::secondaryText); // no colour by sign
        QCOMPARE(narrow.cells.at(1).text, QStringLiteral("صندوق"));
        QCOMPARE(narrow.cells.at(2).text, QStringLiteral("ملت"));
        QStringList labels;
        for (const RowCell& cell : narrow.cells)
            labels << cell.label;
        // mid(1) leaves out the amount cell's label. The source and date cells use label texts of
        // their own in the narrow layout, while the destination reuses its column heading.
        QCOMPARE(labels.mid(1), (QStringList{ltx::fromAccountLabel, ltx::toAccount, ltx::feeDateLabel}));
        QStringList placeholder;
        for (const RowCell& cell : transferPlaceholderRow(false).cells)
            placeholder << cell.label;
        // The placeholder must carry the same labels in the same order as a real narrow row, the
        // amount's included, so the two lists are compared whole.
        QCOMPARE(placeholder, labels);
        QCOMPARE(narrow.details.size(), 3);
        QVERIFY(narrow.details.at(1).copyOnTap);
        // In the wide layout the column headings name the cells, so the source cell has no label
        // of its own.
        QVERIFY(transferRowContent(transfer(), true, Currency::rial).cells.at(1).label.isEmpty());
        // Both accounts lead with their banks' logos, in both layouts.
        TransferListItem banked = transfer();
        banked.fundAccountFrom.bankID = 7;
        for (const bool wide : {false, true}) {
            const ListRowContent content = transferRowContent(banked, wide, Currency::rial);
            // The bank part must be there for both accounts, although only the source was given a
            // bank id. Testing it first also keeps the two comparisons below from reaching through
            // an empty value.
            QVERIFY(content.cells.at(1).bank && content.cells.at(2).bank);
            QCOMPARE(content.cells.at(1).bank->bankId, std::optional<qint64>(7));
            QCOMPARE(content.cells.at(2).bank->bankId, banked.fundAccountTo.bankID);
        }
    }

    void searchRoundTrip() {
        TransferSearchInput input;
        input.fromAccounts = {FundAccountRef(1, QStringLiteral("صندوق"))};
        input.toAccounts = {FundAccountRef(2, QStringLiteral("ملت")),
                            FundAccountRef(3, QStringLiteral("ملی"))};
        input.trackingCode = QStringLiteral(" 88 ");
        input.dateTo = QStringLiteral("1403/03/31");
        input.minAmount = formatMoney(Currency::rial, 1000);
        const auto built = buildTransferFilter(input);
        QVERIFY(std::holds_alternative<TransferFilter>(built));
        const TransferFilter filter = std::get<TransferFilter>(built);
        // The sides are given different numbers of accounts on purpose: if the builder swapped
        // them, the sizes would come out as 2 and 1 instead of 1 and 2.
        QCOMPARE(filter.fundAccountsFrom->size(), 1);
        QCOMPARE(filter.fundAccountsTo->size(), 2);
        QCOMPARE(filter.trackingCode, std::optional<QString>(QStringLiteral("88")));
        // Only the last day was entered, so the range exists with its start open, while its end is
        // moved to the last second of 1403/03/31. The amount range is the mirror case, with a
        // least value and no greatest.
        QVERIFY(!filter.date->from);
        QCOMPARE(filter.date->to->time(), std::optional<ClockTime>(ClockTime{23, 59, 59}));
        QVERIFY(!filter.amount->to);
        QVERIFY(!isTransferFilterEmpty(filter));

        const TransferSearchInput shown = transferSearchInput(filter, Currency::rial);
        QCOMPARE(shown.toAccounts.size(), 2);
        QCOMPARE(shown.dateTo, input.dateTo);
        QCOMPARE(shown.minAmount, input.minAmount);

        // No choice on a side is no criterion; every field empty is the cleared filter.
        const TransferFilter empty = std::get<TransferFilter>(buildTransferFilter({}));
        // Both checks are needed: the first asks the filter's own emptiness test, the second shows
        // that the JSON is the same as that of a filter nobody touched.
        QVERIFY(isTransferFilterEmpty(empty));
        QCOMPARE(toJson(empty), toJson(TransferFilter{}));
        TransferSearchInput bad;
        // The currency word without digits is not an empty field, so the whole input is refused
        // with a message instead of the amount being dropped silently.
        bad.minAmount = QStringLiteral("x ") + kRialWord;
        QVERIFY(std::holds_alternative<QString>(buildTransferFilter(bad)));
    }

    void titles_data() {
        QTest::addColumn<FormMode>("mode");
        QTest::addColumn<QString>("title");
        QTest::newRow("new") << FormMode::create << QStringLiteral("ثبت انتقال");
        QTest::newRow("edit") << FormMode::edit << QStringLiteral("ویرایش انتقال");
        QTest::newRow("view") << FormMode::view << QStringLiteral("جزییات انتقال");
    }
    void titles() {
        QFETCH(FormMode, mode);
        QFETCH(QString, title);
        QCOMPARE(transferFormTitle(mode), title);
    }

    void recordAndRow() {
        // Equal ids on the two sides give the message; different ids, as with 1 and 2 below, give
        // no value.
        QCOMPARE(transferAccountsError(2, 2),
                 std::optional<QString>(QStringLiteral(
                     "حساب مبدا و مقصد نمی‌تواند یکسان باشد.")));
        QVERIFY(!transferAccountsError(1, 2));

        // The values are positional: amount, date, tracking code, description. Two texts swapped
        // here would still compile and would end up in the wrong fields of the record.
        TransferFormValues values{formatMoney(Currency::rial, 4'000'000), QStringLiteral("1403/03/09"),
                                  QStringLiteral(" "), QStringLiteral(" برای اقساط ")};
        const Transfer record = transferSaveRecord(values, std::nullopt, 1, 2);
        // A transfer with nothing stored behind it is built with id 0. The real id arrives only
        // with the saved row further down.
        QCOMPARE(record.id, qint64(0));
        QCOMPARE(record.amount, qint64(4'000'000));
        // The form has a day but no time, and the record is stamped with noon of that day.
        QCOMPARE(record.date, JalaliDate(1403, 3, 9, ClockTime{12, 0, 0}));
        // A tracking code of one space is trimmed to nothing and left unset, while the description
        // loses its outer spaces and keeps its text.
        QVERIFY(!record.trackingCode);
        QCOMPARE(record.description, std::optional<QString>(QStringLiteral("برای اقساط")));
        const TransferListItem row = transferSavedRow(record, 77, FundAccountRef(1, QStringLiteral("صندوق")),
                                                      FundAccountRef(2, QStringLiteral("ملت")));
        // The row takes the id passed beside the record, 77, and not the record's own 0. The
        // account titles come from the two references handed in.
        QCOMPARE(row.id, qint64(77));
        QCOMPARE(row.fundAccountTo.title, QStringLiteral("ملت"));

        TransferDetails stored;
        stored.amount = 4'000'000;
        stored.date = record.date;
        // The stored record has neither tracking code nor description. With the last argument true
        // a missing text is shown as a dash; with false it stays empty.
        QCOMPARE(transferFormFill(stored, Currency::rial, true).trackingCode, QStringLiteral("—"));
        QVERIFY(transferFormFill(stored, Currency::rial, false).description.isEmpty());
        QCOMPARE(transferFormFill(stored, Currency::rial, false).amount, values.amount);
    }
};

PELVORA_TEST(TestTransferBodies)
#include "tst_transfer_bodies.moc"
