#pragma once
// What the tests of the prints share: the reports opened, recorded in place of
// the user's word processor, and a print made to fail beside an earlier report.

#include "ui/report_viewer.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace voskel::test {

/// Records every report opened instead of the word processor, while it lives.
struct OpenedReports
{
    QStringList paths;
    ui::ReportOpener previous = ui::setReportOpener([this](const QString& path) {
        paths.append(path);
        return true;
    });
    OpenedReports() = default;
    OpenedReports(const OpenedReports&) = delete;
    OpenedReports& operator=(const OpenedReports&) = delete;
    ~OpenedReports() { ui::setReportOpener(previous); }

    /// The file names of the reports opened, in their order.
    [[nodiscard]] QStringList names() const
    {
        QStringList names;
        for (const QString& path : paths) {
            names.append(QFileInfo(path).fileName());
        }
        return names;
    }
};

/// Writes `content` as the whole of the file at `path`.
inline void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

/// Puts a template that cannot print at `templatePath`, runs `print` on it, and
/// then leaves a report of an earlier print at `reportPath`; gives what the print gave.
inline Result<QString> failedPrintBesideAnEarlierReport(
    const QString& templatePath, const std::function<Result<QString>()>& print, const QString& reportPath)
{
    writeFile(templatePath, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report><chart/></report>\n");
    Result<QString> printed = print();
    writeFile(reportPath, "{\\rtf1 report of an earlier print}");
    return printed;
}

}  // namespace voskel::test
