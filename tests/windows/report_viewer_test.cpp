// Opening a finished report: the desktop's opener is asked, and its answer
// decides whether the user is told where the report lies.

#include "platform/program_folder.h"
#include "support/fixture.h"
#include "ui/report_viewer.h"
#include "windows/dialogue.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

namespace {

/// Puts a stand-in xdg-open, running `body`, first on the search path while it lives.
class DesktopOpener
{
public:
    explicit DesktopOpener(const QByteArray& body)
        : path_(qgetenv("PATH"))
    {
        QFile opener(folder_.file(u"xdg-open"_s));
        EXPECT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\n" + body + "\n");
        // Closed before it is used, so the text is on disk and the file is not open for writing
        // when it is run.
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The folder goes before the old search path, so this xdg-open is found ahead of the
        // desktop's own.
        qputenv("PATH", QFile::encodeName(folder_.path()) + ':' + path_);
    }
    DesktopOpener(const DesktopOpener&) = delete;
    DesktopOpener& operator=(const DesktopOpener&) = delete;
    // Runs before the members are destroyed, so PATH stops naming the folder before the folder
    // goes.
    ~DesktopOpener() { qputenv("PATH", path_); }

private:
    test::TempFolder folder_;
    QByteArray path_;
};

}  // namespace

TEST(ReportViewer, TellsWhereTheReportLiesWhenTheDesktopCannotOpenIt)
{
    test::TempFolder folder;
    const QString report = folder.file(u"R_31n.rtf"_s);
    const QStringList whereItLies {u"Отчет записан в файл:"_s, u" "_s, nativePath(report)};
    struct Case
    {
        const char* opener;
        QByteArray body;
        // True only for the opener that ends with 3. One that is still running, as "sleep 6" is,
        // counts as having opened the report.
        bool toldWhere;
    };
    const Case cases[] {
        {"opens it", "exit 0", false},
        {"finds no application", "echo 'xdg-open: no method available for opening' >&2; exit 3", true},
        {"runs the application itself", "sleep 6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        // Lives for one case, so PATH is put back before the next body is set up.
        DesktopOpener desktop(c.body);
        test::Dialogue dialogue(c.toldWhere ? QList {ui::expectNotice(whereItLies)} : QList<ui::ScriptStep> {});
        ui::showReport(report);
    }
}

TEST(ReportViewer, AFailedPrintIsToldInPlaceOfTheReport)
{
    test::Dialogue dialogue({ui::expectNotice({u"Отчет НЕ создан!"_s, u" "_s, u"Шаблон dbf/R_31.sab не найден"_s})});
    // A failed result carries its own message and there is no file to open, so no DesktopOpener is
    // needed.
    ui::showReport(Result<QString>(fail(u"Шаблон dbf/R_31.sab не найден"_s)));
}
