/*
 * Works out page 3 of the editor, the mean dose of each method cell, and writes it to the print
 * table. meanDoseStep turns counts and doses into fixed-width texts, collects mismatches between
 * the two, then colours each body cell against its reference. The texts are the source for what
 * follows: both the colours and the printed figures are parsed back from them, so they agree with
 * what the page shows. In an editable year the totals are derived and stored first; otherwise the
 * stored pair is only read.
 */
#include "tables/mean_doses.h"

#include "platform/dbf/database.h"
#include "tables/main_table_records.h"
#include "tables/row_titles.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace voskel::tables {
namespace {

/// The width of a mean-dose text on page 3.
constexpr int textWidth = 8;
/// Places after the point a mean-dose text shows when it has room.
constexpr int textDecimals = 3;
/// A mean dose from this many mSv on is red whatever its reference.
constexpr Decimal highMeanDose = Decimal::whole(30);
/// A mean dose from this multiple of its reference on is red.
constexpr Decimal referenceMultiple = Decimal::whole(3);

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

/// "( 01, 3)": the row code and the printed column, right-aligned in two.
QString cellName(int row, int column)
{
    return u"( %1,%2)"_s.arg(twoDigits(row), QString::number(printedColumn(column)).rightJustified(2, u' '));
}

QString number(Decimal value, int decimals)
{
    return QString::fromStdString(value.toString(decimals));
}

QStringList mismatch(int row, int column, const QString& procedures, const QString& dose)
{
    const QString cell = cellName(row, column);
    return {u"Несоответствие данных в ячейках:"_s, QString(),
        u"Процедуры %1 - %2 -количество процедур;"_s.arg(cell, procedures),
        u"Дозы          %1 - %2 -величина дозы."_s.arg(cell, dose)};
}

MeanDoseColour colourAgainst(Decimal mean, Decimal reference, bool& anyRed)
{
    MeanDoseColour colour = MeanDoseColour::Ordinary;
    // Without a positive reference the cell stays Ordinary here. With a reference of 0.5, a mean
    // of 1.499 is Green and 1.5 is Red.
    if (reference.isPositive()) {
        // A reference dose has at most 15 digits: tripling it stays exact.
        const bool high = mean >= *reference.times(referenceMultiple);
        colour = high ? MeanDoseColour::Red : MeanDoseColour::Green;
        anyRed = anyRed || high;
    }
    // Runs last so that it overrides Green and Ordinary alike. The flag is only ever raised,
    // because it gathers over all cells of the page.
    if (mean >= highMeanDose) {
        colour = MeanDoseColour::Red;
        anyRed = true;
    }
    return colour;
}

}  // namespace

QString meanDoseText(Decimal count, Decimal dose)
{
    // No procedures means no mean: the cell is blank at full width, and the division below never
    // sees a zero count.
    if (!count.isPositive()) {
        return QString(textWidth, u' ');
    }
    QString text;
    // Gives up decimals until the text fits: 12345.678 takes nine characters, so it is tried again
    // with two decimals, which takes eight.
    for (int decimals = textDecimals; decimals >= 0; --decimals) {
        const auto mean = meanDose(dose, count, decimals);
        // A mean that cannot be formed at this precision is tried with fewer decimals; if none
        // succeeds, the text stays empty and is padded to blanks.
        if (!mean) {
            continue;
        }
        text = number(*mean, decimals);
        if (text.size() <= textWidth) {
            break;
        }
    }
    // A figure wider than the text even without decimals is shown in full.
    return text.rightJustified(textWidth, u' ');
}

Decimal meanDoseValue(const QString& text)
{
    // Text that does not parse as a number counts as 0.
    return Decimal::parse(text).value_or(Decimal());
}

MeanDosePage meanDoseStep(const MainTable& table, const ReferenceDoses& reference)
{
    MeanDosePage page;
    for (int row = 1; row <= totalRow; ++row) {
        for (int column = 0; column < methodColumnCount; ++column) {
            const Decimal count = table.count(row, column);
            const Decimal dose = table.dose(row, column);
            page.texts[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column)] = meanDoseText(count, dose);
            // The total row gets its texts but takes no part in the mismatch check.
            if (row == totalRow) {
                continue;
            }
            // Procedures without a dose are reported here, a dose without procedures in the other
            // branch; a cell with both at 0 is in order.
            if (count.isPositive() && dose.isZero()) {
                page.mismatches.push_back(mismatch(row, column, number(count, 0), u"0"_s));
            } else if (!count.isPositive() && dose.isPositive()) {
                page.mismatches.push_back(mismatch(row, column, u"0"_s, number(dose, 5)));
            }
        }
    }
    // Stops at row 17, so row 18 is not coloured and cannot set the red flag. The value compared
    // is the one shown, with its reduced decimals.
    for (int row = 1; row <= lastBodyRow; ++row) {
        for (int column = 0; column < methodColumnCount; ++column) {
            page.colours[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column)]
                = colourAgainst(meanDoseValue(page.text(row, column)), reference.dose(row, column), page.anyRed);
        }
    }
    return page;
}

Result<MeanDosePage> reachMeanDosePage(
    dbf::Database& bank, const FormOwner& owner, DoseKind kind, const ReferenceDoses& reference, bool editableYear)
{
    // The dose totals are stored and committed before the page is built, and a missing count
    // record is refused on that path too.
    if (editableYear) {
        return storeDoseTotals(bank, owner, kind).map([&reference](const MainTable& table) {
            return meanDoseStep(table, reference);
        });
    }
    auto stored = loadMainTable(bank, owner, kind);
    if (!stored) {
        return failure(stored);
    }
    if (!*stored) {
        // Fetched only to name the table's path in the refusal.
        auto counts = bank.table(owner.countTable());
        if (!counts) {
            return failure(counts);
        }
        return fail(u"В таблице %1 нет записи за %2 год с кодом %3 и видом доз %4."_s.arg(
            QDir::toNativeSeparators((*counts)->path()), owner.year, owner.code, doseKindCode(kind)));
    }
    return meanDoseStep(**stored, reference);
}

bool warnsOfHighMeanDoses(const MeanDosePage& page, bool editableYear)
{
    return page.anyRed && editableYear;
}

Result<> fillMeanDosePrint(dbf::Database& database, FormLayout layout, const MeanDosePage& page)
{
    dbf::Transaction change(database);
    auto opened = database.table(u"dos3_r2"_s);
    if (!opened) {
        return failure(opened);
    }
    dbf::Table& table = **opened;
    auto text = table.requireField("Ftxt");
    if (!text) {
        return failure(text);
    }
    auto rowCode = table.requireField("Fnom");
    if (!rowCode) {
        return failure(rowCode);
    }
    // Resolved once for all rows: column 0 goes to "dd_01", column 7 to "dd_08".
    std::array<int, methodColumnCount> means {};
    for (int column = 0; column < methodColumnCount; ++column) {
        auto field = table.requireField("dd_" + twoDigits(column + 1).toLatin1());
        if (!field) {
            return failure(field);
        }
        means[static_cast<std::size_t>(column)] = *field;
    }
    // The old rows go only after every field has been found, so a table with an unexpected
    // structure is refused before it is emptied.
    if (auto emptied = table.zap(); !emptied) {
        return emptied;
    }
    // Records are appended in form order, row 18 included, each with its code from "01" to "18".
    for (int row = 1; row <= totalRow; ++row) {
        auto record = table.append();
        if (!record) {
            return failure(record);
        }
        if (auto set = table.setText(*record, *text, meanDosePrintRowText(layout, row)); !set) {
            return set;
        }
        if (auto set = table.setText(*record, *rowCode, twoDigits(row)); !set) {
            return set;
        }
        for (int column = 0; column < methodColumnCount; ++column) {
            // Taken from the page's text, so the print has the same decimals as the screen; a
            // blank cell is stored as 0.
            const Decimal mean = meanDoseValue(page.text(row, column));
            if (auto set = table.setNumber(*record, means[static_cast<std::size_t>(column)], mean); !set) {
                return set;
            }
        }
    }
    return change.commit();
}

QString meanDosePrintTemplate(DoseKind kind)
{
    return kind == DoseKind::Calculated ? u"sR_31r"_s : u"sR_31i"_s;
}

}  // namespace voskel::tables
