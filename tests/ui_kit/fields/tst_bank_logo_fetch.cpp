// The bank field's logos fetched over the network as the program fetches every remote picture (plain GETs
// through the process-wide access manager, with the default image size cap): an HTTPS logo and a loopback
// HTTP logo are shown, requested without the session token or any header of ours; a plain-HTTP logo of
// another host is never requested and an oversized one is refused, both shown as the grey bank icon.
#include "core/client/network_cached_file_client.h"
#include "core/net/network_access.h"
#include "core/net/plain_get.h"
#include "support/fakes/fake_bank_repository.h"
#include "support/harness/image_bytes.h"
#include "support/servers/loopback_server.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/fields/account_filter_chips.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QTest>

using namespace pelvora;

namespace {

QColor bankLogoCentre(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
}

} // namespace

class TestBankLogoFetch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(addTrustedCertificates(test::LoopbackServer::testCaPem()) > 0); }
    void logosOverTheNetwork();
};

void TestBankLogoFetch::logosOverTheNetwork() {
    test::LoopbackServer tls(test::LoopbackServer::Transport::https);
    test::LoopbackServer plain;
    tls.reply("GET", "/banks/1.png", {200, {}, test::solidImageBytes(0xFF00FF00), "image/png"});
    plain.reply("GET", "/banks/2.png", {200, {}, test::solidImageBytes(0xFF0000FF), "image/png"});
    test::ScriptedReply huge;
    huge.contentType = "image/png";
    huge.generatedBytes = kMaxPlainBodyBytes + 1024 * 1024;
    tls.reply("GET", "/banks/4.png", huge);
    const QString remotePlain = QStringLiteral("http://banks.example/3.png");

    RemoteImageCache images(std::make_shared<NetworkCachedFileClient>(nullptr, nullptr));
    auto banks = std::make_shared<test::FakeBankRepository>();
    banks->list = {Bank{1, QStringLiteral("ملی"), tls.url("/banks/1.png").toString()},
                   Bank{2, QStringLiteral("ملت"), plain.url("/banks/2.png").toString()},
                   Bank{3, QStringLiteral("سپه"), remotePlain},
                   Bank{4, QStringLiteral("تجارت"), tls.url("/banks/4.png").toString()},
                   Bank{5, QStringLiteral("رفاه"), {}}};
    BankDropdownField field(QStringLiteral("بانک"), 1, {}, false, banks, &images);
    for (const Bank& bank : banks->list)
        if (!bank.logoURL.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(images.isLoaded(bank.logoURL), 15000);

    QComboBox* combo = field.comboBox();
    QCOMPARE(bankLogoCentre(combo->itemIcon(0)), QColor(0xFF00FF00));
    QCOMPARE(bankLogoCentre(combo->itemIcon(1)), QColor(0xFF0000FF));
    const QImage noLogo = combo->itemIcon(4).pixmap(16, 16).toImage();
    QVERIFY(!noLogo.isNull());
    QCOMPARE(combo->itemIcon(2).pixmap(16, 16).toImage(), noLogo);
    QCOMPARE(combo->itemIcon(3).pixmap(16, 16).toImage(), noLogo);

    std::vector<test::RecordedRequest> seen = tls.requests();
    for (const test::RecordedRequest& request : plain.requests())
        seen.push_back(request);
    QStringList paths;
    for (const test::RecordedRequest& request : seen) {
        paths << QString::fromLatin1(request.path);
        for (const char* name : {"Authorization", "jwt", "App-Version", "Cookie"})
            QVERIFY2(!request.header(name).has_value(), name);
    }
    paths.sort();
    QCOMPARE(paths, (QStringList{"/banks/1.png", "/banks/2.png", "/banks/4.png"}));
}

PELVORA_TEST(TestBankLogoFetch)
#include "tst_bank_logo_fetch.moc"
