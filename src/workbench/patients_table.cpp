/*
 * Builds the column names of Pat_2 from method, method row and medium, and uses one list of those
 * names both to read a record and to index the array inside PatientCounts. openPatientsRecord and
 * loadPatientCounts fetch an organisation-year's counts from the bank, storePatientCount writes
 * one figure back, and the sum functions work on a PatientCounts in memory without touching the
 * bank. A failed lookup, read or sum is handed to the caller as an error instead of a partial
 * result. The list is built on first use, and its length has to match the 87 slots of counts_.
 */
#include "workbench/patients_table.h"

#include "data/bank_numbers.h"
#include "platform/dbf/database.h"
#include "platform/program_folder.h"
#include "tables/derive.h"
#include "tables/exact_figures.h"
#include "tables/main_table.h"
#include "tables/owner_records.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::workbench {
namespace {

const QString patientsTable = u"Pat_2"_s;

// Pads to at least two digits: 3 becomes "03" and 16 stays "16". rightJustified does not cut by
// default, so a row above 99 would give a longer name.
QByteArray twoDigits(int value)
{
    return QByteArray::number(value).rightJustified(2, '0');
}

// The enumerator's number is part of the column name, so renumbering XrayMethod would point the
// names built here at other columns or at none.
QByteArray methodDigit(XrayMethod method)
{
    return QByteArray::number(static_cast<int>(method));
}

constexpr XrayMethod allMethods[] = {XrayMethod::Fluorography, XrayMethod::Radiography, XrayMethod::Fluoroscopy,
    XrayMethod::ComputedTomography, XrayMethod::SpecialExaminations};

// Per method, film and digital alternate by row and the examinations follow; the other methods
// have one name per row. Fluorography takes 8 × 2 + 8 = 24 places (0-23), radiography 16 × 2 + 16
// = 48 (24-71), fluoroscopy 4 (72-75), CT 9 (76-84) and special examinations 2 (85-86). Changing a
// row count changes the sum of 87, and the size of counts_ must follow.
QList<QByteArray> makeCountFields()
{
    QList<QByteArray> fields;
    for (XrayMethod method : allMethods) {
        for (int row = 1; row <= methodRowCount(method); ++row) {
            if (hasFilmAndDigital(method)) {
                fields << procedureField(method, row, Medium::Film) << procedureField(method, row, Medium::Digital);
            } else {
                fields << procedureField(method, row);
            }
        }
        // A second pass is needed because examinations stand after the whole procedure block:
        // fluorography ends with pp0811, pp0812 and goes on with is011.
        if (hasFilmAndDigital(method)) {
            for (int row = 1; row <= methodRowCount(method); ++row) {
                fields << examinationField(method, row);
            }
        }
    }
    return fields;
}

// The result is the index into PatientCounts::counts_. Letter case is ignored, so "PP0312" and
// "pp0312" both give place 5.
std::optional<qsizetype> positionOf(QByteArrayView field)
{
    const QList<QByteArray>& fields = patientsCountFields();
    const auto found = std::find_if(fields.begin(), fields.end(),
        [&](const QByteArray& name) { return QByteArrayView(name).compare(field, Qt::CaseInsensitive) == 0; });
    if (found == fields.end()) {
        return std::nullopt;
    }
    return found - fields.begin();
}

/// Pat_2 and the organisation-year's record there, if any.
Result<tables::OwnerRecord> findPatientsRecord(dbf::Database& bank, const tables::FormOwner& organisation)
{
    return tables::findOwnerRecord(bank, patientsTable, organisation);
}

Result<PatientCounts> readCounts(const dbf::Table& table, std::optional<dbf::Rec> record)
{
    PatientCounts counts;
    if (!record) {
        return counts;
    }
    // One unresolved column or unreadable number fails the whole read, so the caller gets all the
    // counts or an error.
    for (const QByteArray& name : patientsCountFields()) {
        const Result<int> field = table.requireField(name);
        if (!field) {
            return failure(field);
        }
        const Result<Decimal> count = data::bankNumber(table, *record, *field);
        if (!count) {
            return failure(count);
        }
        counts.setCount(name, *count);
    }
    return counts;
}

/// The sum of `field` over the method rows of `method` that `counted` takes in.
template <class Counted, class FieldOfRow>
Result<Decimal> sumOverRows(XrayMethod method, Counted counted, FieldOfRow fieldOfRow, const PatientCounts& counts)
{
    Decimal total;
    for (int row = 1; row <= methodRowCount(method); ++row) {
        if (!counted(row)) {
            continue;
        }
        const QByteArray field = fieldOfRow(row);
        // Every intermediate sum goes through tables::exactly together with the field being added,
        // so a sum it refuses ends the loop at that row.
        Result<Decimal> sum = tables::exactly(total.plus(counts.count(field)), field);
        if (!sum) {
            return sum;
        }
        total = *sum;
    }
    return total;
}

}  // namespace

int methodRowCount(XrayMethod method)
{
    switch (method) {
    case XrayMethod::Fluorography:
        return 8;
    case XrayMethod::Radiography:
        return 16;
    case XrayMethod::Fluoroscopy:
        return 4;
    case XrayMethod::ComputedTomography:
        return 9;
    case XrayMethod::SpecialExaminations:
        return 2;
    }
    // Reached only by a value outside the enumeration; loops over its rows then run zero times.
    return 0;
}

bool hasFilmAndDigital(XrayMethod method)
{
    return method == XrayMethod::Fluorography || method == XrayMethod::Radiography;
}

QByteArray procedureField(XrayMethod method, int methodRow, Medium medium)
{
    return "pp" + twoDigits(methodRow) + methodDigit(method) + QByteArray::number(static_cast<int>(medium));
}

QByteArray procedureField(XrayMethod method, int methodRow)
{
    return "pp" + twoDigits(methodRow) + methodDigit(method);
}

QByteArray examinationField(XrayMethod method, int methodRow)
{
    return "is" + twoDigits(methodRow) + methodDigit(method);
}

const QList<QByteArray>& patientsCountFields()
{
    // The local static is initialised on the first call and lives until the program ends, so the
    // reference that positionOf takes stays valid.
    static const QList<QByteArray> fields = makeCountFields();
    return fields;
}

Decimal PatientCounts::count(QByteArrayView field) const
{
    const std::optional<qsizetype> position = positionOf(field);
    return position ? counts_[static_cast<std::size_t>(*position)] : Decimal();
}

void PatientCounts::setCount(QByteArrayView field, Decimal value)
{
    if (const std::optional<qsizetype> position = positionOf(field)) {
        counts_[static_cast<std::size_t>(*position)] = value;
    }
}

bool PatientCounts::allZero() const
{
    return std::all_of(counts_.begin(), counts_.end(), [](Decimal count) { return count.isZero(); });
}

// Meant for fluorography and radiography. For another method the names built here, such as pp0131,
// are not in the field list, so count() reads them as 0 and the sums come out 0 without an error.
Result<FilmDigitalSums> filmDigitalSums(const PatientCounts& counts, XrayMethod method)
{
    FilmDigitalSums sums;
    for (int row = 1; row <= methodRowCount(method); ++row) {
        const QByteArray film = procedureField(method, row, Medium::Film);
        const Result<Decimal> sum = tables::exactly(
            counts.count(film).plus(counts.count(procedureField(method, row, Medium::Digital))), film);
        if (!sum) {
            return failure(sum);
        }
        sums.rowSums.push_back(*sum);
    }
    // The row filter applies to the totals, not to rowSums. With 10 film procedures in row 01 and
    // 4 in row 02, rowSums holds 10 and 4 but the film total is 10.
    const auto totalled = [](int row) { return tables::entersTotalRow(row); };
    const Result<Decimal> film = sumOverRows(
        method, totalled, [&](int row) { return procedureField(method, row, Medium::Film); }, counts);
    const Result<Decimal> digital = sumOverRows(
        method, totalled, [&](int row) { return procedureField(method, row, Medium::Digital); }, counts);
    const Result<Decimal> examinations = sumOverRows(
        method, totalled, [&](int row) { return examinationField(method, row); }, counts);
    // If several totals failed, the film error is returned first, then digital, then examinations.
    for (const Result<Decimal>* total : {&film, &digital, &examinations}) {
        if (!*total) {
            return failure(*total);
        }
    }
    sums.film = *film;
    sums.digital = *digital;
    sums.examinations = *examinations;
    // This sum has no count field of its own, so the film field of method row 01 (pp0111 or
    // pp0121) is passed along with it.
    const Result<Decimal> procedures = tables::exactly(film->plus(*digital), procedureField(method, 1, Medium::Film));
    if (!procedures) {
        return failure(procedures);
    }
    sums.procedures = *procedures;
    return sums;
}

// Takes in all method rows, with no of-which filter. It reads names without a medium digit, so it
// fits only methods where hasFilmAndDigital is false: for radiography pp012 is not in the list and
// the total would be 0.
Result<Decimal> pageTotal(const PatientCounts& counts, XrayMethod method)
{
    return sumOverRows(
        method, [](int) { return true; }, [&](int row) { return procedureField(method, row); }, counts);
}

Result<std::vector<bool>> wrongPatientsRows(const PatientCounts& counts, XrayMethod method)
{
    const Result<FilmDigitalSums> sums = filmDigitalSums(counts, method);
    if (!sums) {
        return failure(sums);
    }
    std::vector<bool> wrong;
    for (int row = 1; row <= methodRowCount(method); ++row) {
        // rowSums counts from 0 while method rows count from 1.
        const Decimal procedures = sums->rowSums[static_cast<std::size_t>(row - 1)];
        wrong.push_back(!tables::proceduresMatchExaminations(procedures, counts.count(examinationField(method, row))));
    }
    return wrong;
}

Result<PatientCounts> openPatientsRecord(dbf::Database& bank, const tables::FormOwner& organisation)
{
    const Result<tables::OwnerRecord> found = findPatientsRecord(bank, organisation);
    if (!found) {
        return failure(found);
    }
    if (found->record) {
        return readCounts(*found->table, found->record);
    }
    // All columns are resolved before the transaction is opened, so a table that lacks one fails
    // the call before a record is appended.
    std::vector<int> countFields;
    for (const QByteArray& name : patientsCountFields()) {
        const Result<int> field = found->table->requireField(name);
        if (!field) {
            return failure(field);
        }
        countFields.push_back(*field);
    }
    dbf::Transaction change(bank);
    if (const Result<dbf::Rec> appended
        = tables::appendOwnerRecord(*found->table, organisation, std::nullopt, countFields);
        !appended) {
        return failure(appended);
    }
    if (Result<> committed = change.commit(); !committed) {
        return failure(committed);
    }
    // The appended record holds only zeros, so it is not read back.
    return PatientCounts();
}

Result<PatientCounts> loadPatientCounts(dbf::Database& bank, const tables::FormOwner& organisation)
{
    const Result<tables::OwnerRecord> found = findPatientsRecord(bank, organisation);
    if (!found) {
        return failure(found);
    }
    return readCounts(*found->table, found->record);
}

Result<> storePatientCount(
    dbf::Database& bank, const tables::FormOwner& organisation, QByteArrayView field, Decimal value)
{
    const Result<tables::OwnerRecord> found = findPatientsRecord(bank, organisation);
    if (!found) {
        return failure(found);
    }
    // No record is created here: openPatientsRecord must have run for this organisation-year.
    // loadPatientCounts, by contrast, takes a missing record as zeros.
    if (!found->record) {
        return fail(u"В таблице %1 нет записи %2 %3."_s.arg(
            nativePath(found->table->path()), organisation.year, organisation.code));
    }
    // PatientCounts::setCount ignores an unknown name; here a column that cannot be resolved is an
    // error, returned before the transaction begins.
    const Result<int> column = found->table->requireField(field);
    if (!column) {
        return failure(column);
    }
    dbf::Transaction change(bank);
    if (Result<> set = found->table->setNumber(*found->record, *column, value); !set) {
        return set;
    }
    return change.commit();
}

}  // namespace voskel::workbench
