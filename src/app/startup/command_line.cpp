#include "app/startup/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace pelvora {

std::optional<int> answerTerminalOptions(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "پلورا ۲: حسابداری صندوق‌های قرض‌الحسنه خانوادگی و "
        "دوستانه"));
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
        QStringLiteral("این راهنما را نشان می‌دهد و تمام می‌شود."));
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")},
        QStringLiteral("نسخه برنامه را نشان می‌دهد و تمام می‌شود."));
    parser.addOption(help);
    parser.addOption(version);
    // Options of Qt's own (-platform, -style …) are unknown here: they fail the parse, not the program.
    (void)parser.parse(arguments);
    if (parser.isSet(help)) {
        // Without an application the usage line cannot name the program: it is named here.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QFileInfo(arguments.value(0)).fileName());
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        const QString line =
            QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
        std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
        return 0;
    }
    return std::nullopt;
}

} // namespace pelvora
