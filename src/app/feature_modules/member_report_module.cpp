/*
 * Registers what the member report needs, from formatting to the sheet that shares it. The PDF
 * factory and the sharer are small structs around a function, so the screens that use them depend
 * on the entry type and not on the report code.
 */
#include "app/feature_modules/feature_modules.h"
#include "core/base/di_container.h"
#include "features/funds/dashboard/member_report_entry.h"
#include "reports/member_report/member_pdf_report.h"
#include "reports/member_report/member_report_formatter.h"
#include "reports/member_report/member_report_share.h"
#include "reports/member_report/report_picture_folder.h"

namespace pelvora {

// The member report: its formatter, the folder of its pictures, and the two entries that the dashboard and
// the member list open.
void registerMemberReportModule(DiContainer& c) {
    // The dependencies are gathered when the formatter is built, not at registration, so modules
    // registered later can still supply them.
    c.registerSingleton<MemberReportFormatter>([](DiContainer&) {
        return std::make_shared<MemberReportFormatter>(MemberReportFormatterDeps::fromContainer());
    });
    c.registerSingleton<ReportPictureFolder>(
        [](DiContainer&) { return std::make_shared<ReportPictureFolder>(defaultReportPictureDir()); });
    // Wraps the plain function in a type of its own, which gives the container a key for it.
    c.registerSingleton<MemberPdfReportFactory>([](DiContainer&) {
        return std::make_shared<MemberPdfReportFactory>(MemberPdfReportFactory{&makeMemberPdfReport});
    });
    c.registerSingleton<MemberReportSharer>([](DiContainer&) {
        return std::make_shared<MemberReportSharer>(
            MemberReportSharer{[](QWidget* screen, MemberReportShareRequest request) {
                // The request is the lambda's own copy, so its parts can be moved into the
                // subject.
                return openMemberReportSheet(
                    screen, MemberReportSubject{std::move(request.fundName), std::move(request.logo),
                                                request.permissions, std::move(request.row)});
            }});
    });
}

} // namespace pelvora
