#pragma once
// Small helpers shared by the tests: a scratch folder and outside programs.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace voskel::test {

/// A folder removed with everything in it when the test ends.
class TempFolder
{
public:
    TempFolder();
    /// One made inside `parent` rather than in the system's temporary folder.
    explicit TempFolder(const QString& parent);
    [[nodiscard]] QString path() const { return dir_.path(); }
    /// The full path of `relative` inside the folder, its parent folders made.
    [[nodiscard]] QString file(const QString& relative) const;

private:
    QTemporaryDir dir_;
};

/// A folder kept in memory where the system has one, else the temporary
/// folder: for tests that write much and whose flushes need not reach a disk.
QString memoryBackedFolder();

/// What an outside program printed and how it ended.
struct ProcessOutput
{
    int exitCode = -1;
    QString out;
    QString err;
};

/// Runs a program from an argument list and waits for it.
ProcessOutput run(const QString& program, const QStringList& arguments, const QString& workingFolder = {});

/// The program folder of a new installation inside `folder`: a fresh dbf/ made
/// by the build's maker, with empty tmp/ and archive/. Gives its path.
QString prepareProgramFolder(const TempFolder& folder);

/// A program of the build tree, e.g. "tools/make_data_folder".
QString builtProgram(const QString& relativePath);

/// Runs a Python 3 script given as text; `arguments` reach it as sys.argv[1:].
ProcessOutput runPython(const QString& script, const QStringList& arguments = {});

}  // namespace voskel::test
