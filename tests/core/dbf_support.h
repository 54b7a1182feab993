#pragma once
// Helpers shared by the table layer's tests.

#include "platform/dbf/database.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace voskel::dbf::test {

using namespace Qt::Literals::StringLiterals;

/// The value of a result that must succeed; a failure ends the test with its message.
template <class T> T take(Result<T> result)
{
    if (!result) {
        throw std::runtime_error(result.error().message.toStdString());
    }
    return std::move(*result);
}

inline void take(Result<> result)
{
    if (!result) {
        throw std::runtime_error(result.error().message.toStdString());
    }
}

/// Python with the system's packages, where the outside judges are installed.
inline voskel::test::ProcessOutput python(const QString& script, const QStringList& arguments = {})
{
    const QString system = u"/usr/bin/python3"_s;
    return voskel::test::run(QFile::exists(system) ? system : u"python3"_s, QStringList {u"-c"_s, script} + arguments);
}

/// Makes a transfer file as another program writes it, with python-dbf and
/// 7za: `members` is Python that calls member(name, fields, records) for each
/// table of tmp/ under `work` (made here) and may read `args`, the further
/// arguments; tmp/ is then packed into `archive`.
inline voskel::test::ProcessOutput packTablesWithPython(
    const QString& work, const QString& archive, const QString& members, const QStringList& arguments = {})
{
    const QString preamble = uR"(
import sys, os, dbf, subprocess
work, archive, args = sys.argv[1], sys.argv[2], sys.argv[3:]
os.makedirs(os.path.join(work, 'tmp'))
def member(name, fields, records):
    table = dbf.Table(os.path.join(work, 'tmp', name), fields, dbf_type='db3', codepage='cp1251')
    table.open(dbf.READ_WRITE)
    for record in records:
        table.append(record)
    table.close()
)"_s;
    const QString pack
        = u"\nsubprocess.run(['7za', 'a', '-mx=1', archive, 'tmp'], cwd=work, check=True, stdout=subprocess.DEVNULL)\n"_s;
    return python(preamble + members + pack, QStringList {work, archive} + arguments);
}

/// Every file of a folder with its content.
inline std::map<QString, QByteArray> snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        files[name] = file.readAll();
    }
    return files;
}

/// Makes a table and commits it.
inline Table* makeTable(Database& database, const QString& name, const Layout& layout)
{
    Transaction change(database);
    Table* table = take(database.create(name, layout));
    take(change.commit());
    return table;
}

}  // namespace voskel::dbf::test
