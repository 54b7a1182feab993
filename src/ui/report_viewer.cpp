#include "ui/report_viewer.h"

#include "platform/program_folder.h"
#include "ui/message_box.h"

#include <QDesktopServices>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace voskel::ui {
namespace {

ReportOpener& opener()
{
    static ReportOpener current
        = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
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
