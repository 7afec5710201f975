/*
 * Checks sign, magnitude, negation, sums, differences and products of qint64 amounts, mostly at
 * both ends of the range. Sums, differences and negation must clamp to the nearest end, while a
 * product that does not fit must come back empty. Each table feeds the slot of the same name, and
 * the two limits below serve both tables.
 */
#include <QTest>

#include "core/l10n/signed_amount.h"

#include <limits>

using namespace pelvora;

namespace {

// This is -2^63, whose magnitude is one more than the largest amount, so plain negation of it
// overflows.
constexpr qint64 smallestAmount = std::numeric_limits<qint64>::min();
constexpr qint64 largestAmount = std::numeric_limits<qint64>::max();

} // namespace

// Values at the ends of the range, as a hostile server sends them: no step may overflow.
class SignedAmountTest : public QObject {
    Q_OBJECT
private slots:
    void magnitudeAndSign_data() {
        QTest::addColumn<qint64>("value");
        // Unsigned, because the magnitude 2^63 does not fit in a qint64.
        QTest::addColumn<quint64>("magnitude");
        QTest::addColumn<int>("sign");
        QTest::addColumn<qint64>("negated");
        QTest::newRow("smallest") << smallestAmount << (quint64(1) << 63) << -1 << largestAmount;
        // The negation is exact here: -(2^63 - 1) turns into the largest amount without clamping.
        QTest::newRow("one above the smallest")
            << smallestAmount + 1 << (quint64(1) << 63) - 1 << -1 << largestAmount;
        QTest::newRow("largest") << largestAmount << quint64(largestAmount) << 1 << smallestAmount + 1;
        QTest::newRow("zero") << qint64(0) << quint64(0) << 0 << qint64(0);
        QTest::newRow("a withdrawal") << qint64(-5000) << quint64(5000) << -1 << qint64(5000);
        QTest::newRow("a deposit") << qint64(7) << quint64(7) << 1 << qint64(-7);
    }
    void magnitudeAndSign() {
        QFETCH(qint64, value);
        QFETCH(quint64, magnitude);
        QFETCH(int, sign);
        QFETCH(qint64, negated);
        QCOMPARE(magnitudeOf(value), magnitude);
        QCOMPARE(signOf(value), sign);
        QCOMPARE(negatedAmount(value), negated);
    }

    void arithmeticHoldsAtTheEnds_data() {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<qint64>("sum");
        QTest::addColumn<qint64>("difference");
        QTest::addColumn<bool>("productFits");
        // The sum would be 2^63 and stays at the largest amount; the difference and the product
        // fit.
        QTest::newRow("largest and one")
            << largestAmount << qint64(1) << largestAmount << largestAmount - 1 << true;
        QTest::newRow("smallest and one")
            << smallestAmount << qint64(1) << smallestAmount + 1 << smallestAmount << true;
        // The product would be +2^63, one too many, hence false.
        QTest::newRow("smallest and minus one")
            << smallestAmount << qint64(-1) << smallestAmount << smallestAmount + 1 << false;
        // The sum is exactly -1, but the difference would be 2^64 - 1 and is clamped.
        QTest::newRow("largest and smallest")
            << largestAmount << smallestAmount << qint64(-1) << largestAmount << false;
        // 0 - (-2^63) is clamped to the largest amount, though the product 0 fits.
        QTest::newRow("zero and smallest")
            << qint64(0) << smallestAmount << smallestAmount << largestAmount << true;
        QTest::newRow("plain") << qint64(1200) << qint64(-200) << qint64(1000) << qint64(1400) << true;
    }
    void arithmeticHoldsAtTheEnds() {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(qint64, sum);
        QFETCH(qint64, difference);
        QFETCH(bool, productFits);
        QCOMPARE(saturatedSum(a, b), sum);
        QCOMPARE(saturatedDifference(a, b), difference);
        const std::optional<qint64> product = checkedProduct(a, b);
        QCOMPARE(product.has_value(), productFits);
        // __int128 holds the product of any two qint64 values exactly, so it serves as the
        // reference. The narrowing is exact because the check above has already ended rows whose
        // product should not fit.
        if (product)
            QCOMPARE(*product, qint64(__int128(a) * b));
    }
};

PELVORA_TEST(SignedAmountTest)
#include "tst_signed_amount.moc"
