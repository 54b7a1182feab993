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
