/*
 * Gives figures to set other readers of the same tables against: sums of one year's records read
 * through shapelib, and plain reads of whole files. For the sums, the field names are built first,
 * each table is opened and its fields looked up once, and one pass over the records adds up the
 * cells. The sums are then folded into a single number. A file that cannot be opened or a field
 * that is not found ends the process with status 1.
 */
#include "yardsticks.h"

#include "platform/program_folder.h"
#include "tables/main_table.h"
#include "tables/radionuclide_table.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <shapefil.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace voskel::bench {
namespace {

/// One table read by shapelib and the fields of its sums.
class ShapelibTable
{
public:
    ShapelibTable(const QString& dataFolder, const QString& name)
    {
        const QString path = findFile(dataFolder, name + u".dbf"_s).value_or(QString());
        handle_ = DBFOpen(QFile::encodeName(path).constData(), "rb");
        if (handle_ == nullptr) {
            std::fprintf(stderr, "shapelib cannot open %s\n", qPrintable(path));
            std::exit(1);
        }
    }
    ~ShapelibTable() { DBFClose(handle_); }
    // The destructor closes the handle, so a copy would close it a second time.
    ShapelibTable(const ShapelibTable&) = delete;
    ShapelibTable& operator=(const ShapelibTable&) = delete;

    [[nodiscard]] int field(const QByteArray& name) const
    {
        const int index = DBFGetFieldIndex(handle_, name.constData());
        if (index < 0) {
            std::fprintf(stderr, "shapelib finds no field %s\n", name.constData());
            std::exit(1);
        }
        return index;
    }
    // The handle stays owned by this object: callers must not close it or keep it longer than the
    // table.
    [[nodiscard]] DBFHandle handle() const { return handle_; }

private:
    DBFHandle handle_ = nullptr;
};

/// The year's records of each dose kind ("1", "2"; or none) summed over `cells`.
template <class Value>
double sumCells(const ShapelibTable& table, const QByteArray& year, bool byKind, const std::vector<QByteArray>& cells,
    Value (*read)(DBFHandle, int, int))
{
    const DBFHandle handle = table.handle();
    const int yearField = table.field("year");
    // The -1 is never read, since the test of `byKind` comes first wherever this index is used.
    const int kindField = byKind ? table.field("typ") : -1;
    std::vector<int> fields;
    for (const QByteArray& cell : cells) {
        fields.push_back(table.field(cell));
    }
    // Two blocks laid end to end, one for each kind: with 100 cells, cell 5 of kind "2" is at 105.
    // Without kinds the second block stays zero and adds nothing.
    std::vector<Value> sums(cells.size() * 2);
    const int records = DBFGetRecordCount(handle);
    for (int record = 0; record < records; ++record) {
        // Deleted records are passed over before any field is read. Only the first four characters
        // are compared, so padding after the year does not matter.
        if (DBFIsRecordDeleted(handle, record)
            || std::strncmp(DBFReadStringAttribute(handle, record, yearField), year.constData(), 4) != 0) {
            continue;
        }
        // Whatever does not begin with '2' is counted in the first block.
        const std::size_t kind = byKind && DBFReadStringAttribute(handle, record, kindField)[0] == '2' ? 1 : 0;
        for (std::size_t cell = 0; cell < fields.size(); ++cell) {
            sums[kind * cells.size() + cell] += read(handle, record, fields[cell]);
        }
    }
    double figure = 0;
    for (std::size_t cell = 0; cell < sums.size(); ++cell) {
        // The weights run from 1 to 7 and start again, so that most mix-ups of cells change the
        // figure: sums of 10 and 20 in the first two places give 50, but 40 if swapped.
        figure += double(sums[cell]) * double(cell % 7 + 1);
    }
    return figure;
}

}  // namespace

double shapelibYearSums(const QString& dataFolder, const QString& year)
{
    std::vector<QByteArray> countCells;
    std::vector<QByteArray> doseCells;
    // The total row is included. The order in which names are added here sets the place of each
    // cell, and so its weight in the figure.
    for (int row = 1; row <= tables::totalRow; ++row) {
        for (int column = 0; column < tables::columnCount; ++column) {
            countCells.push_back(tables::countField(row, column));
            if (column < tables::doseColumnCount) {
                doseCells.push_back(tables::doseField(row, column));
            }
        }
    }
    std::vector<QByteArray> radionuclideCells;
    for (int row = 1; row <= tables::radionuclideTotalRow; ++row) {
        for (int column = tables::firstRadionuclideColumn; column <= 10; ++column) {
            radionuclideCells.push_back(tables::radionuclideField(row, column));
        }
    }
    const QByteArray yearBytes = year.toLatin1();
    // Widened to 64 bits so that the sums are kept in that type. It captures nothing and can
    // therefore become the plain function pointer that sumCells takes, once the value type is
    // named in the call.
    const auto readInteger = [](DBFHandle handle, int record, int field) {
        return std::int64_t(DBFReadIntegerAttribute(handle, record, field));
    };
    return sumCells<std::int64_t>(ShapelibTable(dataFolder, u"Dos3_1"_s), yearBytes, true, countCells, readInteger)
        + sumCells<double>(ShapelibTable(dataFolder, u"Dos3_2"_s), yearBytes, true, doseCells, DBFReadDoubleAttribute)
        + sumCells<double>(
            ShapelibTable(dataFolder, u"Dos3_3"_s), yearBytes, false, radionuclideCells, DBFReadDoubleAttribute);
}

std::int64_t readTables(const QString& dataFolder, const QStringList& names)
{
    std::vector<char> buffer(std::size_t(1) << 20);
    std::int64_t total = 0;
    for (const QString& name : names) {
        // A name that is not found falls back to the plain path, so the message below can still
        // say which file was wanted.
        QFile file(findFile(dataFolder, name).value_or(QDir(dataFolder).filePath(name)));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
        // One buffer of 1,048,576 bytes serves all the files; the bytes are counted and then
        // overwritten by the next read.
        for (qint64 got; (got = file.read(buffer.data(), qint64(buffer.size()))) > 0;) {
            total += got;
        }
    }
    return total;
}

std::int64_t readAllTables(const QString& dataFolder)
{
    // Qt matches the pattern without regard to case here, so names ending in .DBF are read as
    // well. A folder with no match gives 0.
    return readTables(dataFolder, QDir(dataFolder).entryList({u"*.dbf"_s}, QDir::Files));
}

}  // namespace voskel::bench
