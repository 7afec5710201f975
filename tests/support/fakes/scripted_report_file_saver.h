#pragma once

#include "reports/member_report/report_file_saver.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelvora::test {

// Answers the save dialog for the user: the path given (none: cancelled); records the suggested names.
class ScriptedReportFileSaver : public ReportFileSaver {
public:
    std::optional<QString> answer;
    QList<QString> suggested;
    QCoro::Task<std::optional<QString>> chooseSavePath(QWidget*, QString suggestedName) override {
        suggested.append(suggestedName);
        co_return std::optional<QString>(answer); // a copy: QCoro moves what co_return names
    }
};

} // namespace pelvora::test
