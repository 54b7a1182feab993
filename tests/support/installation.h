#pragma once
// A new installation for the tests that work on a real data folder: the program
// folder the build's maker makes, its bank open, and dbfread as the outside
// reader of its tables.

#include "core/dbf_support.h"
#include "platform/program_folder.h"
#include "shell/context.h"
#include "shell/settings.h"
#include "shell/workspace.h"
#include "support/fixture.h"

#include <QDir>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace voskel::test {

/// The records of a table file as dbfread reads them, deleted ones left out:
/// the fields asked for, blanks stripped, joined by '|', one line each.
inline QString dbfreadRows(const QString& path, const QString& fields)
{
    const ProcessOutput output = dbf::test::python(QStringLiteral(R"(
import sys, dbfread
for r in dbfread.DBF(sys.argv[1], encoding='cp1251', lowernames=True):
    print('|'.join(str(r[f]).strip() for f in sys.argv[2].split(',')))
)"),
        {path, fields});
    EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
    return output.out.trimmed();
}

/// Values of a record's fields by field name, written as text.
using FieldValues = std::vector<std::pair<QByteArray, QString>>;

/// Stores values into a record by field name: numbers into number fields, "T"
/// for a true logical, text into the other fields.
inline void storeFields(dbf::Table& table, dbf::Rec record, const FieldValues& values)
{
    using dbf::test::take;
    for (const auto& [name, value] : values) {
        const int field = take(table.requireField(name));
        switch (table.layout()[static_cast<std::size_t>(field)].type) {
        case dbf::FieldType::Numeric:
            take(table.setNumber(record, field, *Decimal::parse(value)));
            break;
        case dbf::FieldType::Logical:
            take(table.setLogical(record, field, value == u"T"));
            break;
        default:
            take(table.setText(record, field, value));
        }
    }
}

/// A new installation's program folder with its bank open.
struct NewBank
{
    TempFolder root;
    ProgramFolder folder {prepareProgramFolder(root)};
    std::unique_ptr<dbf::Database> bank = dbf::test::take(dbf::Database::open(folder.dataFolder()));

    /// The full path of a file of the data folder, e.g. "Dos3_1.idx".
    [[nodiscard]] QString dataFile(const QString& fileName) const
    {
        return QDir(folder.dataFolder()).filePath(fileName);
    }

    /// Appends a record to a table of the bank in a change of its own, its
    /// fields stored as storeFields does; `deleted` marks it deleted.
    void appendRecord(const QString& table, const FieldValues& values, bool deleted = false) const
    {
        dbf::Table& records = *dbf::test::take(bank->table(table));
        dbf::Transaction change(*bank);
        const dbf::Rec record = dbf::test::take(records.append());
        storeFields(records, record, values);
        if (deleted) {
            records.setDeleted(record, true);
        }
        dbf::test::take(change.commit());
    }

    /// Appends a row to a table of the register (its organisations, their general
    /// data), its fields stored as storeFields does, with the archive status where
    /// the table keeps one.
    void appendRegisterRow(const QString& table, FieldValues values, bool archived = false) const
    {
        if (dbf::test::take(bank->table(table))->fieldIndex("arch")) {
            values.emplace_back("arch", archived ? QStringLiteral("T") : QStringLiteral("F"));
        }
        appendRecord(table, values);
    }

    /// The records of a table of the bank, found whatever its letter case, as
    /// dbfread reads them once the bank has closed its tables (see dbfreadRows).
    [[nodiscard]] QString rows(const QString& table, const QString& fields) const
    {
        const QString path = dbf::test::take(bank->table(table))->path();
        bank->closeAll();
        return dbfreadRows(path, fields);
    }

    /// The same records, one entry each.
    [[nodiscard]] QStringList records(const QString& table, const QString& fields) const
    {
        return rows(table, fields).split(u'\n', Qt::SkipEmptyParts);
    }
};

/// A new installation with its bank open and the context and settings of a run.
struct NewWorkspace : NewBank
{
    Context context;
    shell::Settings settings {folder.settingsFile()};
    Workspace workspace {*bank, context, folder, settings};
};

}  // namespace voskel::test
