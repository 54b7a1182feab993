#include "support/fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace voskel::test {

TempFolder::TempFolder() = default;

QString TempFolder::file(const QString& relative) const
{
    const QString full = dir_.filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    return full;
}

ProcessOutput run(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    QProcess process;
    if (!workingFolder.isEmpty()) {
        process.setWorkingDirectory(workingFolder);
    }
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    ProcessOutput output;
    if (!process.waitForStarted() || !process.waitForFinished(120000)) {
        output.err = process.errorString();
        return output;
    }
    output.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    output.out = QString::fromUtf8(process.readAllStandardOutput());
    output.err = QString::fromUtf8(process.readAllStandardError());
    return output;
}

ProcessOutput runPython(const QString& script, const QStringList& arguments)
{
    return run(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + arguments);
}

}  // namespace voskel::test
