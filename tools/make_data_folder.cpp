// make_data_folder OUTPUT_DIR TEMPLATES_DIR REFERENCE_DIR
//
// Makes the data folder OUTPUT_DIR/dbf that the program ships with: every table
// of the bank, empty; the reference tables filled from the CSV files of
// REFERENCE_DIR; the report templates (*.sab) of TEMPLATES_DIR copied in; and the
// catalogue f_tabQ7 listing all of them. It refuses a dbf folder that holds
// anything, so it never writes over a bank.

#include "data/layouts.h"
#include "platform/dbf/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace voskel {
namespace {

// Gives the absolute path with the platform's separators, for the error messages. absoluteFilePath
// does not need the file to exist, so a path that could not be opened or created can still be
// named in full.
QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

/// The rows of a UTF-8 CSV file: fields split at commas, double quotes around
/// a field that holds commas, a doubled quote inside for a quote.
Result<std::vector<QStringList>> readCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(u"Не удалось прочитать файл %1: %2"_s.arg(nativePath(path), file.errorString()));
    }
    const QString content = QString::fromUtf8(file.readAll());
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // One pass, character by character: field collects the current value, row the finished values
    // of the current record, and quoted tells whether commas and line breaks are plain text. For
    // example, the text a,"b,""c""" gives the two fields a and b,"c".
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content[i];
        if (quoted) {
            // The doubled quote has to be tested before the single one, or its first half would
            // end the quoted field. The extra step of i skips the second half.
            if (c == u'"' && i + 1 < content.size() && content[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(field);
            field.clear();
        } else if (c == u'\n') {
            // A blank line becomes a row with one empty field, not no row, so under a header of
            // several columns it fails the callers' count check.
            row.append(field);
            field.clear();
            rows.push_back(row);
            // Outside quotes a carriage return is dropped, so files with CRLF and LF line ends
            // read alike; inside quotes it is kept as part of the value.
            row.clear();
        } else if (c != u'\r') {
            field += c;
        }
    }
    if (quoted) {
        return fail(u"В файле %1 не закрыты кавычки"_s.arg(nativePath(path)));
    }
    // Takes in a last line that has no line break. "a,b" at the end of the file leaves a in row
    // and b in field; "a," leaves field empty but row not, and still counts as two values. After a
    // final line break both are empty and no extra row is added.
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        rows.push_back(row);
    }
    // Both callers take front() as the header without a check, so an empty result must not leave
    // here as a success.
    if (rows.empty()) {
        return fail(u"Файл %1 пуст"_s.arg(nativePath(path)));
    }
    return rows;
}

/// The tables made by this run, by their names in small letters.
using MadeTables = QHash<QString, dbf::Table*>;

/// Appends a record whose numbers read 0 rather than blank.
Result<dbf::Rec> appendZeroed(dbf::Table& table)
{
    const Result<dbf::Rec> record = table.append();
    if (!record) {
        return record;
    }
    for (int field = 0; field < static_cast<int>(table.layout().size()); ++field) {
        // Fields of other types are left as append made them.
        if (table.layout()[field].type == dbf::FieldType::Numeric) {
            if (Result<> zero = table.setNumber(*record, field, Decimal()); !zero) {
                return tl::unexpected(zero.error());
            }
        }
    }
    return record;
}

/// Writes one text or number field from its CSV text.
Result<> setFromText(dbf::Table& table, dbf::Rec record, int field, const QString& value, const QString& csvPath)
{
    // Every type other than Numeric goes in as text; only numbers are parsed, and text that does
    // not parse stops the run with the value quoted in the message.
    if (table.layout()[field].type != dbf::FieldType::Numeric) {
        return table.setText(record, field, value);
    }
    const std::optional<Decimal> number = Decimal::parse(value);
    if (!number) {
        return fail(u"В файле %1 не число: «%2»"_s.arg(nativePath(csvPath), value));
    }
    return table.setNumber(record, field, *number);
}

/// Fills a table from a CSV file whose header row names its fields.
Result<> fillFromCsv(dbf::Table& table, const QString& csvPath)
{
    const Result<std::vector<QStringList>> rows = readCsv(csvPath);
    if (!rows) {
        return tl::unexpected(rows.error());
    }
    // Maps each CSV column to a field index of the table. The columns may therefore stand in
    // another order than the table's fields, and the file may leave fields out; a name the table
    // lacks ends the fill before a record is added.
    std::vector<int> fields;
    for (const QString& name : rows->front()) {
        const Result<int> field = table.requireField(name.trimmed().toLatin1());
        if (!field) {
            return tl::unexpected(field.error());
        }
        fields.push_back(*field);
    }
    // Row 0 is the header. The message counts rows from 1 with the header included, so i = 1 is
    // reported as 2; a quoted value with a line break inside still counts as one row.
    for (std::size_t i = 1; i < rows->size(); ++i) {
        const QStringList& values = (*rows)[i];
        if (values.size() != static_cast<qsizetype>(fields.size())) {
            return fail(u"В файле %1 в строке %2 число значений не равно %3"_s.arg(nativePath(csvPath))
                            .arg(i + 1)
                            .arg(fields.size()));
        }
        // Zeroing comes before the values are set, so numeric fields that the CSV does not name
        // end up as 0.
        const Result<dbf::Rec> record = appendZeroed(table);
        if (!record) {
            return tl::unexpected(record.error());
        }
        for (std::size_t column = 0; column < fields.size(); ++column) {
            if (Result<> set = setFromText(table, *record, fields[column], values[column], csvPath); !set) {
                return set;
            }
        }
    }
    return ok();
}

/// Gives each reference dose table its one record: the doses that doses.csv
/// lists for it (columns tables, field, mSv, source), every other field 0.
Result<> fillReferenceDoses(const MadeTables& tables, const QString& csvPath)
{
    const Result<std::vector<QStringList>> rows = readCsv(csvPath);
    if (!rows) {
        return tl::unexpected(rows.error());
    }
    // The columns are found by exact name, so their order is free and others, such as source, are
    // not read.
    const QStringList header = rows->front();
    const qsizetype tablesColumn = header.indexOf(u"tables"_s);
    const qsizetype fieldColumn = header.indexOf(u"field"_s);
    const qsizetype doseColumn = header.indexOf(u"mSv"_s);
    if (tablesColumn < 0 || fieldColumn < 0 || doseColumn < 0) {
        return fail(u"В файле %1 нет столбцов tables, field и mSv"_s.arg(nativePath(csvPath)));
    }
    // These names must be in small letters: they are looked up in the keys of MadeTables and
    // compared with the lowered names from the file.
    const QStringList doseTables {u"s_dos"_s, u"s_dosn"_s, u"s_dosr"_s};
    // The record has to exist in all three tables before the rows are read, since the doses below
    // are written to record 0, whichever tables the rows name.
    for (const QString& name : doseTables) {
        if (const Result<dbf::Rec> record = appendZeroed(*tables.value(name)); !record) {
            return tl::unexpected(record.error());
        }
    }
    for (std::size_t i = 1; i < rows->size(); ++i) {
        const QStringList& values = (*rows)[i];
        if (values.size() != header.size()) {
            return fail(u"В файле %1 в строке %2 число значений не равно %3"_s.arg(nativePath(csvPath))
                            .arg(i + 1)
                            .arg(header.size()));
        }
        // One row can serve several tables: "s_dos s_dosn" writes the same dose to that field in
        // both. An empty cell writes nothing, and where two rows name the same table and field,
        // the later one stands.
        for (const QString& name : values[tablesColumn].toLower().split(u' ', Qt::SkipEmptyParts)) {
            // Must come before the lookup below: value() gives a null pointer for an unknown name,
            // and it is dereferenced at once.
            if (!doseTables.contains(name)) {
                return fail(
                    u"В файле %1 в строке %2 «%3» не таблица доз"_s.arg(nativePath(csvPath)).arg(i + 1).arg(name));
            }
            dbf::Table& table = *tables.value(name);
            const Result<int> field = table.requireField(values[fieldColumn].trimmed().toLatin1());
            if (!field) {
                return tl::unexpected(field.error());
            }
            if (Result<> set = setFromText(table, 0, *field, values[doseColumn], csvPath); !set) {
                return set;
            }
        }
    }
    return ok();
}

/// One file the catalogue lists.
struct CatalogueEntry
{
    QString name;
    QString extension;
    // Goes to the catalogue field del; false for templates.
    bool emptiedForCleanBank = false;
    // Goes to the catalogue field copy; false for templates.
    bool mergedFromCopy = false;
};

/// The report templates of the folder: its files ending in ".sab", whatever the case.
Result<QFileInfoList> findTemplates(const QString& templatesFolder)
{
    const QDir folder(templatesFolder);
    if (!folder.exists()) {
        return fail(u"Нет папки шаблонов %1"_s.arg(nativePath(templatesFolder)));
    }
    // QDir matches name filters without regard to case unless told otherwise. Sorting by name
    // fixes the order of the templates in the catalogue. A folder without templates gives an empty
    // list, not an error.
    return folder.entryInfoList({u"*.sab"_s}, QDir::Files, QDir::Name);
}

// Appends one record per entry, in the order given, after all four fields have been found.
Result<> writeCatalogue(dbf::Table& catalogue, const std::vector<CatalogueEntry>& entries)
{
    const auto fieldOf = [&](QByteArrayView name) { return catalogue.requireField(name); };
    const Result<int> name = fieldOf("file_n");
    const Result<int> extension = fieldOf("file_e");
    const Result<int> del = fieldOf("del");
    const Result<int> copy = fieldOf("copy");
    for (const Result<int>* field : {&name, &extension, &del, &copy}) {
        if (!*field) {
            return tl::unexpected(field->error());
        }
    }
    for (const CatalogueEntry& entry : entries) {
        const Result<dbf::Rec> record = catalogue.append();
        if (!record) {
            return tl::unexpected(record.error());
        }
        // All four values are set while the list is built, before the first result is looked at;
        // the loop then returns the first failure among them.
        for (Result<> set :
            {catalogue.setText(*record, *name, entry.name), catalogue.setText(*record, *extension, entry.extension),
                catalogue.setLogical(*record, *del, entry.emptiedForCleanBank),
                catalogue.setLogical(*record, *copy, entry.mergedFromCopy)}) {
            if (!set) {
                return set;
            }
        }
    }
    return ok();
}

// Works in a fixed order: check the folder, find the templates, make and fill the tables in one
// transaction, then copy the templates. The first failure ends it, and nothing here removes what
// is already on disk.
Result<> makeDataFolder(const QString& outputFolder, const QString& templatesFolder, const QString& referenceFolder)
{
    const QString dbfFolder = QDir(outputFolder).filePath(u"dbf"_s);
    // A folder that does not exist counts as empty. Hidden files are asked for explicitly so that
    // they block the run too, while "." and ".." must be left out, or no existing folder would
    // ever pass.
    if (!QDir(dbfFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        return fail(
            u"Папка %1 не пуста: новая папка данных делается только в пустой папке"_s.arg(nativePath(dbfFolder)));
    }
    if (!QDir().mkpath(dbfFolder)) {
        return fail(u"Не удалось создать папку %1"_s.arg(nativePath(dbfFolder)));
    }
    // Looked up before any table is made, so a wrong templates path leaves dbf empty and the run
    // can simply be repeated.
    const Result<QFileInfoList> templates = findTemplates(templatesFolder);
    if (!templates) {
        return tl::unexpected(templates.error());
    }

    std::vector<CatalogueEntry> catalogue;
    for (const data::TableLayout& table : data::allTables()) {
        catalogue.push_back({table.name, u"dbf"_s, table.emptiedForCleanBank, table.mergedFromCopy});
    }
    for (const QFileInfo& file : *templates) {
        // Splits at the last dot, so "a.b.sab" is listed as "a.b" and "sab"; the suffix keeps the
        // case it has on disk.
        catalogue.push_back({file.completeBaseName(), file.suffix(), false, false});
    }

    Result<std::unique_ptr<dbf::Database>> folder = dbf::Database::open(dbfFolder);
    if (!folder) {
        return tl::unexpected(folder.error());
    }
    dbf::Database& database = **folder;
    {
        // The inner block ends the transaction's life before closeAll. Each early return below
        // leaves without reaching commit.
        dbf::Transaction change(database);
        MadeTables made;
        for (const data::TableLayout& table : data::allTables()) {
            const Result<dbf::Table*> created = database.create(table.name, table.fields);
            if (!created) {
                return tl::unexpected(created.error());
            }
            // Keys are lowered so that lookups do not depend on how the layouts spell a name:
            // f_tabQ7 is found as "f_tabq7".
            made.insert(table.name.toLower(), *created);
        }
        // The spelling here is that of the CSV files, which matters where file names are
        // case-sensitive; the table lookup lowers it.
        for (const QString& name : {u"SRF"_s, u"Okrug"_s, u"class_ww"_s}) {
            const QString csv = QDir(referenceFolder).filePath(name + u".csv"_s);
            if (Result<> filled = fillFromCsv(*made.value(name.toLower()), csv); !filled) {
                return filled;
            }
        }
        if (Result<> doses = fillReferenceDoses(made, QDir(referenceFolder).filePath(u"doses.csv"_s)); !doses) {
            return doses;
        }
        if (Result<> written = writeCatalogue(*made.value(u"f_tabq7"_s), catalogue); !written) {
            return written;
        }
        if (Result<> committed = change.commit(); !committed) {
            return committed;
        }
    }
    database.closeAll();

    for (const QFileInfo& file : *templates) {
        const QString target = QDir(dbfFolder).filePath(file.fileName());
        // QFile::copy does not overwrite: it fails if the target already exists.
        if (!QFile::copy(file.filePath(), target)) {
            return fail(
                u"Не удалось скопировать шаблон %1 в %2"_s.arg(nativePath(file.filePath()), nativePath(target)));
        }
    }
    return ok();
}

}  // namespace
}  // namespace voskel

// Exit codes: 0 when the folder is made, 1 when making it failed, 2 for a wrong number of
// arguments.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("Вызов: make_data_folder ПАПКА_ВЫВОДА ПАПКА_ШАБЛОНОВ ПАПКА_СПРАВОЧНИКОВ\n", stderr);
        return 2;
    }
    const voskel::Result<> made = voskel::makeDataFolder(
        QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (!made) {
        std::fprintf(stderr, "%s\n", made.error().message.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
