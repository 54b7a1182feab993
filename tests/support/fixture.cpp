/*
 * Gives the tests scratch folders, runs of outside programs and a fresh program folder. Every
 * outside program goes through run(), which waits for it and reports failure in the ProcessOutput
 * instead of stopping the test. prepareProgramFolder() builds on it and on builtProgram(), and
 * does stop the process when the data folder cannot be made.
 */
#include "support/fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace voskel::test {

TempFolder::TempFolder() = default;

TempFolder::TempFolder(const QString& parent)
    : dir_(QDir(parent).filePath(QStringLiteral("voskel-XXXXXX")))
{
}

QString memoryBackedFolder()
{
    const QString shared = QStringLiteral("/dev/shm");
    return QFileInfo(shared).isDir() && QFileInfo(shared).isWritable() ? shared : QDir::tempPath();
}

QString TempFolder::file(const QString& relative) const
{
    const QString full = dir_.filePath(relative);
    // Makes only the parent folders; the file itself is left to the caller.
    QDir().mkpath(QFileInfo(full).absolutePath());
    return full;
}

ProcessOutput run(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    QProcess process;
    if (!workingFolder.isEmpty()) {
        process.setWorkingDirectory(workingFolder);
    }
    // A program that reads its input meets the end at once instead of waiting for it.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    ProcessOutput output;
    // After a failed start or 120 seconds without an end, exitCode keeps its -1 and out stays
    // empty.
    if (!process.waitForStarted() || !process.waitForFinished(120000)) {
        output.err = process.errorString();
        return output;
    }
    // QProcess gives a valid exit code only after a normal exit, so a crash is reported as -1.
    output.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    output.out = QString::fromUtf8(process.readAllStandardOutput());
    output.err = QString::fromUtf8(process.readAllStandardError());
    return output;
}

QString builtProgram(const QString& relativePath)
{
    // The test programs stand in tests/ of the build tree.
    const QDir tests = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absoluteDir();
    return QDir::cleanPath(tests.filePath(QStringLiteral("../") + relativePath));
}

QString prepareProgramFolder(const TempFolder& folder)
{
    const QString resources = QStringLiteral(VOSKEL_TEST_DATA "/../../resources");
    const ProcessOutput made = run(builtProgram(QStringLiteral("tools/make_data_folder")),
        {folder.path(), resources + QStringLiteral("/templates"), resources + QStringLiteral("/reference")});
    if (made.exitCode != 0) {
        qFatal("the fresh data folder was not made: %s", qPrintable(made.err));
    }
    QDir(folder.path()).mkpath(QStringLiteral("tmp"));
    QDir(folder.path()).mkpath(QStringLiteral("archive"));
    return folder.path();
}

ProcessOutput runPython(const QString& script, const QStringList& arguments)
{
    // Debian's own Python, which has the packages the tests judge with.
    return run(QStringLiteral("/usr/bin/python3"), QStringList {QStringLiteral("-c"), script} + arguments);
}

}  // namespace voskel::test
