/*
 * Turns an organisation-year's stored totals into passport figures and keeps them as one database
 * record. computePassportFigures() reads the totals, passportFiguresOf() does the arithmetic in
 * memory, and storeFigures() replaces the table's content in one transaction. The layout derived
 * from the year steers all of it: which categories exist, which main-table columns feed them and
 * which table receives the result. Field names double as labels for the arithmetic, so a failed
 * sum or division is reported against the figure it was meant for.
 */
#include "workbench/passport_figures.h"

#include "platform/dbf/database.h"
#include "tables/exact_figures.h"
#include "tables/main_table.h"
#include "tables/reference_doses.h"

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace voskel::workbench {
namespace {

using tables::DoseKind;
using Category = PassportCategory;

/// The first year of the new passport layout.
constexpr int firstNewPassportYear = 2022;
// Shared by collective and mean doses alike, so a stored mean has the same precision as the stored
// dose it is derived from.
constexpr int roundedDecimals = 3;
/// Decimals a percentage is computed to; the field keeps what it holds of them.
constexpr int percentDecimals = 12;

/// The main-table columns whose row-18 figures make an X-ray category.
std::vector<int> columnsOf(Category category, PassportLayout layout)
{
    switch (category) {
    case Category::Fluorography:
        return {tables::fluorographyFilm, tables::fluorographyDigital};
    case Category::Radiography:
        return {tables::radiographyFilm, tables::radiographyDigital};
    case Category::Fluoroscopy:
        return {tables::fluoroscopy};
    case Category::ComputedTomography:
        return {tables::computedTomography};
    case Category::Other:
        // The old layout has no Special category, so its column is folded in here. In the new
        // layout Special takes that column, which keeps it counted once in either layout.
        if (layout == PassportLayout::Old) {
            return {tables::specialExaminations, tables::otherMethods};
        }
        return {tables::otherMethods};
    case Category::Special:
        return {tables::specialExaminations};
    // Radionuclide figures have no main-table columns; sumsOf() returns before asking for them,
    // and the empty list below covers this value.
    case Category::Radionuclide:
        break;
    }
    return {};
}

/// The end of a category's field names: "_1" ... "_6", or "_spec" for the special examinations.
QByteArray fieldSuffix(Category category)
{
    // Special cannot use its number 7 like the others: "pr_7" is the name of the overall measured
    // percentage, and a "_7" suffix would collide with it.
    return category == Category::Special ? QByteArray("_spec") : "_" + QByteArray::number(static_cast<int>(category));
}

/// Adds a value to a running total of `figure`.
Result<> add(Decimal& total, Decimal value, const QByteArray& figure)
{
    const Result<Decimal> sum = tables::exactly(total.plus(value), figure);
    if (!sum) {
        return failure(sum);
    }
    // Assigned after the check, so a failed addition leaves the running total at its previous
    // value.
    total = *sum;
    return ok();
}

/// A category's procedures and collective dose, both dose kinds together,
/// and its procedures with measured doses.
struct CategorySums
{
    Decimal procedures;
    Decimal dose;
    Decimal measured;
};

// Adds up the category's columns over both dose kinds, while `measured` takes the measured counts
// alone and is therefore a part of `procedures`. For example, film with 100 calculated and 20
// measured and digital with 60 and 20 give 200 procedures, 40 of them measured.
Result<CategorySums> sumsOf(const StoredTotals& totals, Category category, PassportLayout layout)
{
    if (category == Category::Radionuclide) {
        // The measured count stays at its default because passportFiguresOf() computes no
        // percentage for this category.
        return CategorySums {totals.radionuclideExaminations, totals.radionuclideDose, {}};
    }
    const QByteArray suffix = fieldSuffix(category);
    CategorySums sums;
    for (int column : columnsOf(category, layout)) {
        for (DoseKind kind : {DoseKind::Calculated, DoseKind::Measured}) {
            if (Result<> added = add(sums.procedures, totals.count(kind, column), "fpr" + suffix); !added) {
                return failure(added);
            }
            if (Result<> added = add(sums.dose, totals.dose(kind, column), "fkd" + suffix); !added) {
                return failure(added);
            }
        }
        if (Result<> added = add(sums.measured, totals.count(DoseKind::Measured, column), "pr" + suffix); !added) {
            return failure(added);
        }
    }
    return sums;
}

/// 100 × part / whole, 0 when the whole is not positive.
Result<Decimal> percentOf(Decimal part, Decimal whole, const QByteArray& figure)
{
    // A category without procedures is an ordinary case: it yields 0 here instead of reaching a
    // division by zero.
    if (!whole.isPositive()) {
        return Decimal();
    }
    // Multiplying first keeps all twelve decimals for the percentage: 1 of 3 gives
    // 33.333333333333, while dividing first would lose the last two. An empty product is handed on
    // as an empty quotient, so both steps fail through the same call.
    const std::optional<Decimal> hundredfold = part.times(Decimal::whole(100));
    return tables::exactly(hundredfold ? hundredfold->dividedBy(whole, percentDecimals) : std::nullopt, figure);
}

/// A collective dose to three decimals; 0 when it is not positive.
Decimal roundedDose(Decimal dose)
{
    return dose.isPositive() ? dose.rounded(roundedDecimals) : Decimal();
}

// One field name with its number, the form in which fieldsOf() hands the figures to
// storeFigures().
struct Written
{
    QByteArray field;
    Decimal value;
};

/// Every figure under its field name in the layout's table.
std::vector<Written> fieldsOf(const PassportFigures& figures)
{
    // Four fields per category and four totals make 28 entries in the old layout and 32 in the
    // new. The radionuclide category is included with its default percentage, so "pr_5" is written
    // as well.
    std::vector<Written> fields;
    for (Category category : passportCategories(figures.layout)) {
        const PassportCategoryFigures& figure = figures.category(category);
        const QByteArray suffix = fieldSuffix(category);
        fields.push_back({"fpr" + suffix, figure.procedures});
        fields.push_back({"fkd" + suffix, figure.collectiveDose});
        fields.push_back({"fsd" + suffix, figure.meanDose});
        fields.push_back({"pr" + suffix, figure.measuredPercent});
    }
    fields.push_back({"sum_pr", figures.totalProcedures});
    fields.push_back({"sum_sd", figures.meanDose});
    fields.push_back({"sum_dos", figures.totalDose});
    fields.push_back({"pr_7", figures.measuredPercent});
    return fields;
}

// Replaces whatever the layout's table held with one new record. The table must have every field
// that fieldsOf() names, since a missing one ends the write with a failure.
Result<> storeFigures(dbf::Database& bank, const tables::FormOwner& organisation, const PassportFigures& figures)
{
    const Result<dbf::Table*> table = bank.table(passportTableName(figures.layout));
    if (!table) {
        return failure(table);
    }
    // Opened before the table is emptied so that emptying, appending and filling belong to one
    // change. Each early return below leaves without reaching the commit.
    dbf::Transaction change(bank);
    if (Result<> emptied = (*table)->zap(); !emptied) {
        return emptied;
    }
    const Result<dbf::Rec> record = (*table)->append();
    if (!record) {
        return failure(record);
    }
    for (auto [name, text] : {std::pair {"year", organisation.year}, std::pair {"cod", organisation.code}}) {
        const Result<int> field = (*table)->requireField(name);
        if (!field) {
            return failure(field);
        }
        if (Result<> set = (*table)->setText(*record, *field, text); !set) {
            return set;
        }
    }
    for (const Written& written : fieldsOf(figures)) {
        const Result<int> field = (*table)->requireField(written.field);
        if (!field) {
            return failure(field);
        }
        if (Result<> set = (*table)->setNumber(*record, *field, written.value); !set) {
            return set;
        }
    }
    return change.commit();
}

}  // namespace

// Text that is not a number converts to 0 and so selects the old layout; "2021" gives Old and
// "2022" gives New.
PassportLayout passportLayoutOf(const QString& year)
{
    return year.toInt() < firstNewPassportYear ? PassportLayout::Old : PassportLayout::New;
}

// The suffix in the new table's name is not the first year it serves: figures for 2021 still go to
// Met_DosF.
QString passportTableName(PassportLayout layout)
{
    return layout == PassportLayout::Old ? u"Met_DosF"_s : u"Met_DosF_2021"_s;
}

// Computing and storing both walk this list, so a category missing here is neither added to the
// totals nor written. In the old layout the seventh entry of the figures array stays at its
// defaults.
std::vector<PassportCategory> passportCategories(PassportLayout layout)
{
    std::vector<Category> categories {Category::Fluorography, Category::Radiography, Category::Fluoroscopy,
        Category::ComputedTomography, Category::Radionuclide, Category::Other};
    if (layout == PassportLayout::New) {
        categories.push_back(Category::Special);
    }
    return categories;
}

// Computes each category and accumulates the totals in the same pass. Doses are rounded before
// they are added, so the total matches the category figures as stored: two doses of 0.0004 each
// become 0 and total 0, although their exact sum would round to 0.001.
Result<PassportFigures> passportFiguresOf(const StoredTotals& totals, PassportLayout layout)
{
    PassportFigures figures;
    figures.layout = layout;
    Decimal xrayProcedures;
    Decimal xrayMeasured;
    for (Category category : passportCategories(layout)) {
        const QByteArray suffix = fieldSuffix(category);
        const Result<CategorySums> sums = sumsOf(totals, category, layout);
        if (!sums) {
            return failure(sums);
        }
        PassportCategoryFigures& figure = figures.category(category);
        figure.procedures = sums->procedures;
        figure.collectiveDose = roundedDose(sums->dose);
        // Uses the rounded dose, not the exact sum: 1.2346 becomes 1.235, and over 500 procedures
        // the mean is 1000 × 1.235 / 500 = 2.47.
        const Result<Decimal> mean = tables::exactly(
            tables::meanDose(figure.collectiveDose, figure.procedures, roundedDecimals), "fsd" + suffix);
        if (!mean) {
            return failure(mean);
        }
        figure.meanDose = *mean;
        if (category != Category::Radionuclide) {
            const Result<Decimal> percent = percentOf(sums->measured, figure.procedures, "pr" + suffix);
            if (!percent) {
                return failure(percent);
            }
            figure.measuredPercent = *percent;
            // Raw counts are collected because the overall percentage must weight categories by
            // size: 10 measured of 100 and 0 of 300 give 2.5 percent, not the average of 10 and 0.
            for (auto [total, value] :
                {std::pair {&xrayProcedures, figure.procedures}, std::pair {&xrayMeasured, sums->measured}}) {
                if (Result<> added = add(*total, value, "pr_7"); !added) {
                    return failure(added);
                }
            }
        }
        // Outside the X-ray condition, so radionuclide procedures and doses enter the grand totals
        // though they stay out of "pr_7".
        if (Result<> added = add(figures.totalProcedures, figure.procedures, "sum_pr"); !added) {
            return failure(added);
        }
        if (Result<> added = add(figures.totalDose, figure.collectiveDose, "sum_dos"); !added) {
            return failure(added);
        }
    }
    const Result<Decimal> percent = percentOf(xrayMeasured, xrayProcedures, "pr_7");
    const Result<Decimal> mean
        = tables::exactly(tables::meanDose(figures.totalDose, figures.totalProcedures, roundedDecimals), "sum_sd");
    if (!percent || !mean) {
        // Both results are computed before either is checked; if both failed, the percentage's
        // failure is the one returned.
        return failure(percent ? mean : percent);
    }
    figures.measuredPercent = *percent;
    figures.meanDose = *mean;
    return figures;
}

// All arithmetic finishes before the table is touched, so failing totals or figures leave the
// earlier record in place. The caller receives figures only after they have been committed.
Result<PassportFigures> computePassportFigures(dbf::Database& bank, const tables::FormOwner& organisation)
{
    const Result<StoredTotals> totals = readStoredTotals(bank, organisation);
    if (!totals) {
        return failure(totals);
    }
    Result<PassportFigures> figures = passportFiguresOf(*totals, passportLayoutOf(organisation.year));
    if (!figures) {
        return figures;
    }
    if (Result<> stored = storeFigures(bank, organisation, *figures); !stored) {
        return failure(stored);
    }
    return figures;
}

}  // namespace voskel::workbench
