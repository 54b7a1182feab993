#pragma once
// What each fuzz target does with one input, shared by the fuzzers and by the
// test that replays the inputs they found. Each reads the input as the program
// would read such a file from outside; it must neither crash nor misbehave,
// whatever the input, and a failure is simply a refusal.

#include "platform/archiver.h"
#include "platform/dbf/database.h"
#include "platform/report/template_reader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstring>

namespace voskel::fuzz {

using namespace Qt::Literals::StringLiterals;

/// Writes `bytes` to `path`, replacing what was there.
inline void writeFile(const QString& path, QByteArrayView bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes.data(), bytes.size());
    }
}

/// A table and its memo file in one input: four bytes giving the length of the
/// table (little-endian), the table, then the memo file. Without a memo part,
/// no memo file is written.
inline void readTableInput(QByteArrayView input, const QString& folder)
{
    if (input.size() < 4) {
        return;
    }
    quint32 tableLength = 0;
    std::memcpy(&tableLength, input.data(), 4);
    const QByteArrayView rest = input.sliced(4);
    const qsizetype tableSize = std::min<qsizetype>(tableLength, rest.size());
    const QDir dir(folder);
    writeFile(dir.filePath(u"t.dbf"_s), rest.first(tableSize));
    QFile::remove(dir.filePath(u"t.fpt"_s));
    if (tableSize < rest.size()) {
        writeFile(dir.filePath(u"t.fpt"_s), rest.sliced(tableSize));
    }

    Result<std::unique_ptr<dbf::Database>> database = dbf::Database::open(folder);
    if (!database) {
        return;
    }
    const Result<dbf::Table*> opened = (*database)->table(u"t"_s);
    if (!opened) {
        return;
    }
    const dbf::Table& table = **opened;
    const auto fieldCount = int(table.layout().size());
    for (dbf::Rec record = 0; record < table.recordCount(); ++record) {
        (void)table.isDeleted(record);
        for (int field = 0; field < fieldCount; ++field) {
            (void)table.raw(record, field);
            switch (table.layout()[size_t(field)].type) {
            case dbf::FieldType::Character:
            case dbf::FieldType::Memo:
                (void)table.text(record, field);
                break;
            case dbf::FieldType::Numeric:
            case dbf::FieldType::Float:
            case dbf::FieldType::Integer:
            case dbf::FieldType::Double:
            case dbf::FieldType::Currency:
                (void)table.number(record, field).toString();
                break;
            case dbf::FieldType::Logical:
                (void)table.logical(record, field);
                break;
            case dbf::FieldType::Date:
                (void)table.date(record, field);
                break;
            }
        }
    }
}

/// The archiver's technical listing of an archive, as its standard output.
/// False when what it gives does not hold together: a negative size would slip
/// past the limit on what an archive may unpack to.
[[nodiscard]] inline bool readListingInput(QByteArrayView input)
{
    const std::optional<QList<ListedEntry>> entries = parseListing(QString::fromUtf8(input));
    if (!entries) {
        return true;
    }
    return std::all_of(entries->begin(), entries->end(), [](const ListedEntry& listed) {
        return listed.entry.size >= 0 && !(listed.entry.isFolder && listed.entry.isPlainFile);
    });
}

/// A report template's text; includes are looked for in `folder`, which holds none.
inline void readTemplateInput(QByteArrayView input, const QString& folder)
{
    const report::TemplateLookup lookup(folder, folder);
    const report::TemplateText source {QDir(folder).filePath(u"fuzz.sab"_s), input.toByteArray(), false};
    const report::ReadTemplate read = report::readTemplate(source, lookup);
    for (const report::Fault& fault : read.faults) {
        (void)fault.text();
    }
}

}  // namespace voskel::fuzz
