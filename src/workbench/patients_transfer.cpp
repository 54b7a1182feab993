/*
 * Copies the figures of a PatientCounts into the calculated MainTable of the same
 * organisation-year and works out the dose of each procedure cell from the reference mean doses.
 * applyPatientsTransfer does this in memory through the put helpers, and two functions share it:
 * transferWouldWipeFigures runs it to see whether a figure would change, while
 * transferPatientsTable also derives the totals and stores the table inside one transaction. Some
 * cells may already be written when a helper fails, so both work on a copy and drop it on an
 * error.
 */
#include "workbench/patients_transfer.h"

#include "platform/dbf/database.h"
#include "tables/derive.h"
#include "tables/exact_figures.h"
#include "tables/main_table_records.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::workbench {
namespace {

using tables::DoseKind;
using tables::MainTable;

/// The main-table column of a method's procedures.
int mainTableColumn(XrayMethod method, Medium medium)
{
    // Any method other than fluorography is taken as radiography, so this overload must get only
    // those two; putFilmAndDigital is its one caller.
    if (method == XrayMethod::Fluorography) {
        return medium == Medium::Film ? tables::fluorographyFilm : tables::fluorographyDigital;
    }
    return medium == Medium::Film ? tables::radiographyFilm : tables::radiographyDigital;
}

// The default would also catch fluorography and radiography, which belong to the overload with a
// medium. putOneStep calls this with fluoroscopy or CT only.
int mainTableColumn(XrayMethod method)
{
    switch (method) {
    case XrayMethod::Fluoroscopy:
        return tables::fluoroscopy;
    case XrayMethod::ComputedTomography:
        return tables::computedTomography;
    default:
        return tables::specialExaminations;
    }
}

/// A cell that receives a count and the dose 0.001 × count × its reference.
Result<> putCountAndDose(MainTable& table, int row, int column, Decimal count, Decimal referenceDose)
{
    // The dose is worked out before either cell is written, so a refused dose leaves both as they
    // were. A count of 2000 with a reference of 0.05 gives 0.001 × 2000 × 0.05 = 0.1.
    const Result<Decimal> dose
        = tables::exactly(tables::doseFromMeanDose(count, referenceDose), tables::doseField(row, column));
    if (!dose) {
        return failure(dose);
    }
    table.setCount(row, column, count);
    table.setDose(row, column, *dose);
    return ok();
}

/// calc_all: column 8 of rows 01-17 is the examinations of fluorography and
/// radiography of the same row, plus every one-step count copied into that
/// row (fluoroscopy and special examinations in both layouts).
Result<> putExaminations(MainTable& table, const PatientCounts& counts)
{
    // Row 01 adds is011, is012, pp013 and pp014. Row 09 lies beyond fluorography's 8 rows and adds
    // is092, pp023 and pp074. Row 17 lies beyond both film/digital methods and gets pp015 + pp025.
    for (int row = 1; row <= tables::lastBodyRow; ++row) {
        Decimal examinations;
        // Captures the running sum by reference, so each call extends the sum of the current row.
        // A refused sum leaves it unchanged.
        const auto add = [&](const QByteArray& field) -> Result<> {
            const Result<Decimal> sum = tables::exactly(
                examinations.plus(counts.count(field)), tables::countField(row, tables::examinationsColumn));
            if (!sum) {
                return failure(sum);
            }
            examinations = *sum;
            return ok();
        };
        for (XrayMethod method : {XrayMethod::Fluorography, XrayMethod::Radiography}) {
            if (row <= methodRowCount(method)) {
                if (Result<> added = add(examinationField(method, row)); !added) {
                    return added;
                }
            }
        }
        for (XrayMethod method :
            {XrayMethod::Fluoroscopy, XrayMethod::ComputedTomography, XrayMethod::SpecialExaminations}) {
            // Searches backwards from the main-table row and tries every method row, because
            // several can share a target: both special examinations give row 17. Where none maps
            // to the row, as with CT and row 02, nothing is added.
            for (int methodRow = 1; methodRow <= methodRowCount(method); ++methodRow) {
                if (mainTableRow(method, methodRow) == row) {
                    if (Result<> added = add(procedureField(method, methodRow)); !added) {
                        return added;
                    }
                }
            }
        }
        // Written even when the sum is 0, so an earlier figure in this column does not outlive a
        // transfer of zero counts.
        table.setCount(row, tables::examinationsColumn, examinations);
    }
    return ok();
}

/// calcf1 and calcf2: film and digital procedures of each method row into the
/// same row, with their doses.
Result<> putFilmAndDigital(
    MainTable& table, const PatientCounts& counts, const tables::ReferenceDoses& reference, XrayMethod method)
{
    // Method row and main-table row are the same number here: radiography fills rows 01-16 and
    // fluorography rows 01-08. The fluorography cells below row 08 are not touched.
    for (int row = 1; row <= methodRowCount(method); ++row) {
        for (Medium medium : {Medium::Film, Medium::Digital}) {
            const int column = mainTableColumn(method, medium);
            if (Result<> put = putCountAndDose(
                    table, row, column, counts.count(procedureField(method, row, medium)), reference.dose(row, column));
                !put) {
                return put;
            }
        }
    }
    return ok();
}

/// calcf3 and calcf4: each method row into its main-table row, with its dose.
Result<> putOneStep(
    MainTable& table, const PatientCounts& counts, const tables::ReferenceDoses& reference, XrayMethod method)
{
    // Works only for methods whose method rows go to different main-table rows. With a shared
    // target the second setCount would replace the first, so special examinations cannot go
    // through here.
    const int column = mainTableColumn(method);
    for (int methodRow = 1; methodRow <= methodRowCount(method); ++methodRow) {
        const int row = mainTableRow(method, methodRow);
        if (Result<> put = putCountAndDose(
                table, row, column, counts.count(procedureField(method, methodRow)), reference.dose(row, column));
            !put) {
            return put;
        }
    }
    return ok();
}

/// calcf5: angiographic and interventional examinations together into row
/// 17, each with its own reference dose of one examination.
Result<> putSpecialExaminations(MainTable& table, const PatientCounts& counts, const tables::ReferenceDoses& reference)
{
    // Both method rows map to 17, so asking for the first is enough.
    const int row = mainTableRow(XrayMethod::SpecialExaminations, 1);
    const int column = tables::specialExaminations;
    const QByteArray countName = tables::countField(row, column);
    const QByteArray doseName = tables::doseField(row, column);
    const Decimal angiographic = counts.count(procedureField(XrayMethod::SpecialExaminations, 1));
    const Decimal interventional = counts.count(procedureField(XrayMethod::SpecialExaminations, 2));
    const Result<Decimal> count = tables::exactly(angiographic.plus(interventional), countName);
    // The two kinds have different reference doses, so each dose is worked out apart before they
    // are added. With 10 angiographic at 5 and 20 interventional at 10, the cell gets the count 30
    // and the dose 0.05 + 0.2 = 0.25.
    const Result<Decimal> angiographicDose
        = tables::exactly(tables::doseFromMeanDose(angiographic, reference.angiographicExamination), doseName);
    const Result<Decimal> interventionalDose
        = tables::exactly(tables::doseFromMeanDose(interventional, reference.interventionalExamination), doseName);
    for (const Result<Decimal>* figure : {&count, &angiographicDose, &interventionalDose}) {
        if (!*figure) {
            return failure(*figure);
        }
    }
    const Result<Decimal> dose = tables::exactly(angiographicDose->plus(*interventionalDose), doseName);
    if (!dose) {
        return failure(dose);
    }
    // Reached only when the count and all dose steps have succeeded, so the cell gets a matching
    // count and dose or stays as it was.
    table.setCount(row, column, *count);
    table.setDose(row, column, *dose);
    return ok();
}

}  // namespace

// methodRow counts from 1 and must lie within methodRowCount(method), since methodRow - 1 indexes
// the arrays: CT method row 8 reads tomographyRows[7] and gives row 12. The arrays need as many
// entries as methodRowCount reports, 4 and 9.
int mainTableRow(XrayMethod method, int methodRow)
{
    static constexpr int fluoroscopyRows[] = {1, 9, 10, 11};
    static constexpr int tomographyRows[] = {1, 3, 4, 5, 6, 7, 9, 12, 13};
    switch (method) {
    case XrayMethod::Fluoroscopy:
        return fluoroscopyRows[methodRow - 1];
    case XrayMethod::ComputedTomography:
        return tomographyRows[methodRow - 1];
    case XrayMethod::SpecialExaminations:
        return 17;
    default:
        return methodRow;
    }
}

bool isTransferred(XrayMethod method, tables::FormLayout layout)
{
    const bool oldLayoutOnly = method == XrayMethod::Fluoroscopy || method == XrayMethod::SpecialExaminations;
    return !oldLayoutOnly || layout == tables::FormLayout::Old;
}

Result<> applyPatientsTransfer(MainTable& calculated, const PatientCounts& counts,
    const tables::ReferenceDoses& reference, tables::FormLayout layout)
{
    // The layout is not passed on: the examinations column takes in fluoroscopy and special
    // examinations even when their own cells are skipped below.
    if (Result<> put = putExaminations(calculated, counts); !put) {
        return put;
    }
    for (XrayMethod method : {XrayMethod::Fluorography, XrayMethod::Radiography}) {
        if (Result<> put = putFilmAndDigital(calculated, counts, reference, method); !put) {
            return put;
        }
    }
    for (XrayMethod method : {XrayMethod::Fluoroscopy, XrayMethod::ComputedTomography}) {
        // A method that is not transferred keeps the counts and doses its cells already held; they
        // are not cleared.
        if (isTransferred(method, layout)) {
            if (Result<> put = putOneStep(calculated, counts, reference, method); !put) {
                return put;
            }
        }
    }
    if (isTransferred(XrayMethod::SpecialExaminations, layout)) {
        return putSpecialExaminations(calculated, counts, reference);
    }
    return ok();
}

Result<bool> transferWouldWipeFigures(dbf::Database& bank, const tables::FormOwner& organisation)
{
    const Result<PatientCounts> counts = loadPatientCounts(bank, organisation);
    if (!counts) {
        return failure(counts);
    }
    // A single count other than 0 settles the answer before the main table is read.
    if (!counts->allZero()) {
        return false;
    }
    const Result<std::optional<MainTable>> stored = tables::loadMainTable(bank, organisation, DoseKind::Calculated);
    if (!stored) {
        return failure(stored);
    }
    // Without a stored table there is no figure to overwrite.
    if (!*stored) {
        return false;
    }
    const Result<tables::ReferenceDoses> reference = tables::loadReferenceDoses(bank, organisation.layout());
    if (!reference) {
        return failure(reference);
    }
    MainTable transferred = **stored;
    if (Result<> applied = applyPatientsTransfer(transferred, *counts, *reference, organisation.layout()); !applied) {
        return failure(applied);
    }
    // Totals are not derived on the copy, so only cells the transfer itself writes can make the
    // two tables differ. As all counts are 0 here, a difference means that a stored figure would
    // be replaced by 0.
    return transferred != **stored;
}

QStringList transferQuestion()
{
    return {u"В форме \"Пациенты\" все количества равны 0."_s,
        u"Перенос заменит нулями рассчитанные дозы и процедуры"_s, u"в таблицах 1000 и 1100."_s, u""_s,
        u"Переносить данные формы \"Пациенты\"?"_s};
}

Result<> transferPatientsTable(dbf::Database& bank, const tables::FormOwner& organisation)
{
    // The pair made where it is missing and the figures transferred into it are one change.
    dbf::Transaction change(bank);
    // Must come before loadMainTable, which needs the pair to exist. Whether one was created makes
    // no difference to the steps that follow.
    if (Result<bool> created = tables::appendMissingPair(bank, organisation, DoseKind::Calculated); !created) {
        return failure(created);
    }
    // A missing patients record reads as zeros, so the transfer then writes zeros instead of
    // stopping. Checking transferWouldWipeFigures first is left to the caller.
    const Result<PatientCounts> counts = loadPatientCounts(bank, organisation);
    if (!counts) {
        return failure(counts);
    }
    const Result<tables::ReferenceDoses> reference = tables::loadReferenceDoses(bank, organisation.layout());
    if (!reference) {
        return failure(reference);
    }
    const Result<std::optional<MainTable>> stored = tables::loadMainTable(bank, organisation, DoseKind::Calculated);
    if (!stored) {
        return failure(stored);
    }
    if (!*stored) {
        return fail(u"Нет записи рассчитанных доз %1 %2 в таблице %3."_s.arg(
            organisation.year, organisation.code, organisation.countTable()));
    }
    MainTable calculated = **stored;
    if (Result<> applied = applyPatientsTransfer(calculated, *counts, *reference, organisation.layout()); !applied) {
        return applied;
    }
    // The totals have to include the cells just replaced; derived before the transfer, they would
    // still reflect the old figures.
    if (Result<> derived = tables::deriveCountTotals(calculated); !derived) {
        return derived;
    }
    if (Result<> derived = tables::deriveDoseTotals(calculated); !derived) {
        return derived;
    }
    if (Result<> put = tables::putMainTable(bank, organisation, DoseKind::Calculated, calculated); !put) {
        return put;
    }
    // The only commit; every error return above leaves before it.
    return change.commit();
}

}  // namespace voskel::workbench
