#pragma once
// The patients table Pat_2: one record per organisation-year of procedures and
// examinations by X-ray method and method row, the sums its pages show and
// the check of procedures against examinations.

#include "platform/decimal.h"
#include "platform/result.h"
#include "tables/form_owner.h"

#include <QByteArray>
#include <QList>
#include <array>
#include <vector>

namespace voskel::dbf {
class Database;
}

namespace voskel::workbench {

/// The X-ray methods of the patients table by their method digit; each has a
/// page of the patients window.
enum class XrayMethod {
    Fluorography = 1,  ///< page "ФГ", method rows 01-08, film and digital
    Radiography = 2,  ///< page "РГ", method rows 01-16, film and digital
    Fluoroscopy = 3,  ///< page "РС", method rows 01-04, old layout only
    ComputedTomography = 4,  ///< page "КТ", method rows 01-09
    SpecialExaminations = 5,  ///< page "СИ", method rows 01-02, old layout only
};

/// The number of method rows of a method: 8, 16, 4, 9 or 2.
[[nodiscard]] int methodRowCount(XrayMethod method);

/// Whether a method splits its procedures into film and digital ones and
/// counts examinations apart: fluorography and radiography.
[[nodiscard]] bool hasFilmAndDigital(XrayMethod method);

/// Film/digital digit of fluorography and radiography procedures.
enum class Medium { Film = 1, Digital = 2 };

/// "pp" + method row + method digit + film/digital digit: "pp0312".
[[nodiscard]] QByteArray procedureField(XrayMethod method, int methodRow, Medium medium);
/// "pp" + method row + method digit for the methods where one procedure is
/// one examination: "pp034" is CT method row 03.
[[nodiscard]] QByteArray procedureField(XrayMethod method, int methodRow);
/// "is" + method row + method digit: examinations of fluorography and radiography.
[[nodiscard]] QByteArray examinationField(XrayMethod method, int methodRow);

/// The 87 count fields in the order of the table.
[[nodiscard]] const QList<QByteArray>& patientsCountFields();

/// The counts of one patients record by field name; every count 0 until set.
class PatientCounts
{
public:
    /// The count of a field of patientsCountFields(); any other name reads 0.
    [[nodiscard]] Decimal count(QByteArrayView field) const;
    /// Sets a field of patientsCountFields(); any other name is ignored.
    void setCount(QByteArrayView field, Decimal value);
    /// Whether every one of the 87 counts is 0.
    [[nodiscard]] bool allZero() const;

    friend bool operator==(const PatientCounts&, const PatientCounts&) = default;

private:
    std::array<Decimal, 87> counts_ {};
};

/// The sums a film/digital page ("ФГ" or "РГ") shows: the row sum of every
/// method row (film + digital, index method row - 1), and on the line "Всего"
/// the film, digital and examination totals and their procedures sum, over
/// the rows that enter the main table's row 18 (the of-which rows 02 and 16
/// left out).
struct FilmDigitalSums
{
    std::vector<Decimal> rowSums;
    Decimal film;
    Decimal digital;
    Decimal procedures;  ///< film + digital: spp91, spp172
    Decimal examinations;
};

/// calc1 and calc2: the sums of page "ФГ" or "РГ".
[[nodiscard]] Result<FilmDigitalSums> filmDigitalSums(const PatientCounts& counts, XrayMethod method);

/// calc3, calc4, calc5: the total of a page of fluoroscopy, CT or special examinations.
[[nodiscard]] Result<Decimal> pageTotal(const PatientCounts& counts, XrayMethod method);

/// calc11 and calc21: for each method row of page "ФГ" or "РГ" (index method
/// row - 1), true where its row sum and examinations disagree. The of-which
/// rows are checked like the others.
[[nodiscard]] Result<std::vector<bool>> wrongPatientsRows(const PatientCounts& counts, XrayMethod method);

/// The launcher's step: finds the organisation-year's patients record and,
/// when it is missing, appends one with its year and code and every count 0
/// (in a read-only year too), committed; gives its counts.
[[nodiscard]] Result<PatientCounts> openPatientsRecord(dbf::Database& bank, const tables::FormOwner& organisation);

/// Reads the organisation-year's patients record; a missing one reads as all 0.
[[nodiscard]] Result<PatientCounts> loadPatientCounts(dbf::Database& bank, const tables::FormOwner& organisation);

/// Stores one typed count into the existing patients record at once, committed.
[[nodiscard]] Result<> storePatientCount(
    dbf::Database& bank, const tables::FormOwner& organisation, QByteArrayView field, Decimal value);

}  // namespace voskel::workbench
