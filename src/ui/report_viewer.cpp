#include "ui/report_viewer.h"

#include "platform/program_folder.h"
#include "ui/message_box.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace voskel::ui {
namespace {

/// Hands the file to the desktop's opener, xdg-open, and waits for its answer
/// with the windows painting: it ends with status 0 once an application has
/// the file, and with another when none could take it. One still running
/// after a few seconds is running the application itself, which has the file.
bool openWithDesktop(const QString& path)
{
    // The application owns it, so that one still running at the end is ended with the program.
    auto* opening = new QProcess(QCoreApplication::instance());
    opening->setStandardInputFile(QProcess::nullDevice());
    opening->start(u"xdg-open"_s, {path});
    if (!opening->waitForStarted()) {
        delete opening;
        return false;
    }
    QEventLoop waiting;
    QObject::connect(opening, &QProcess::finished, &waiting, &QEventLoop::quit);
    QTimer::singleShot(4000, &waiting, &QEventLoop::quit);
    waiting.exec();
    if (opening->state() != QProcess::NotRunning) {
        QObject::connect(opening, &QProcess::finished, opening, &QObject::deleteLater);
        return true;
    }
    const bool opened = opening->exitStatus() == QProcess::NormalExit && opening->exitCode() == 0;
    delete opening;
    return opened;
}

ReportOpener& opener()
{
    static ReportOpener current = openWithDesktop;
    return current;
}

}  // namespace

void showReport(const Result<QString>& report)
{
    if (!report) {
        SayOk({u"Отчет НЕ создан!"_s, u" "_s, report.error().message});
        return;
    }
    if (!opener()(*report)) {
        SayOk({u"Отчет записан в файл:"_s, u" "_s, nativePath(*report)});
    }
}

ReportOpener setReportOpener(ReportOpener replacement)
{
    return std::exchange(opener(), std::move(replacement));
}

}  // namespace voskel::ui
