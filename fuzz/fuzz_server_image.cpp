// Image bytes from servers (avatars, fund logos, bank icons, the report's pictures) decoded as the program
// decodes them (QImage::fromData) and drawn where they are shown: a row's leading picture, the member report
// picture's logo, the member PDF's avatar. A picture that does not decode is drawn as its placeholder.

#include "fuzz_input.h"
#include "gui_application.h"

#include "model/members/member_report.h"
#include "reports/member_report/member_pdf_page.h"
#include "reports/member_report/member_report_picture.h"
#include "ui_kit/lists/row_leading.h"

#include <QImage>
#include <QPainter>

PELVORA_FUZZ_TARGET(server_image) {
    using namespace pelvora;
    fuzz::ensureGuiApplication();
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QImage picture = QImage::fromData(bytes);

    ListRowContent row;
    row.leadingPicture = bytes;
    row.leadingBadge = true;
    QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        paintRowLeading(painter, QRect(8, 8, 48, 48), row, picture);
    }

    MemberReportPictureInput input;
    input.fundName = QStringLiteral("صندوق");
    input.logo = bytes;
    input.report = makeEmptyMemberReport();
    (void)renderMemberReportPng(memberReportPicture(input));

    if (!picture.isNull()) {
        MemberPdfInput pdf;
        pdf.fundName = input.fundName;
        pdf.printDate = JalaliDate(1403, 7, 9);
        pdf.avatar = picture;
        (void)buildMemberReportPdf(pdf);
    }
    return 0;
}
