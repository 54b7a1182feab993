#pragma once
// A fresh bank with one organisation's form for the workbench's tests, and
// dbfread as the outside judge of what the workbench writes.

#include "dbf_support.h"
#include "support/installation.h"
#include "tables/form_owner.h"
#include "tables/main_table.h"
#include "tables/main_table_records.h"
#include "tables/radionuclide_table.h"

#include <initializer_list>
#include <map>

namespace voskel::workbench::test {

using dbf::test::python;
using dbf::test::take;
using namespace Qt::Literals::StringLiterals;

inline Decimal number(const char* text)
{
    return Decimal::parse(text).value();
}

/// A new installation's bank, open.
struct Bank : voskel::test::NewBank
{

    /// Sets fields of the one record of a reference table (S_Dos, S_Dosn).
    void setReferenceDoses(const QString& name, std::initializer_list<std::pair<const char*, const char*>> doses)
    {
        dbf::Table* reference = take(bank->table(name));
        dbf::Transaction change(*bank);
        for (const auto& [field, dose] : doses) {
            take(reference->setNumber(0, take(reference->requireField(field)), number(dose)));
        }
        take(change.commit());
    }

    /// Stores a main table as the owner's pair of one dose kind, creating it.
    void putMainTable(const tables::FormOwner& owner, tables::DoseKind kind, const tables::MainTable& table)
    {
        (void)take(tables::createMissingPair(*bank, owner, kind));
        dbf::Transaction change(*bank);
        take(tables::putMainTable(*bank, owner, kind, table));
        take(change.commit());
    }

    /// Stores the radionuclide table's totals of row 10: examinations and dose.
    void putRadionuclideTotals(const tables::FormOwner& owner, const char* examinations, const char* dose)
    {
        take(tables::createRadionuclideRecord(*bank, owner));
        tables::RadionuclideTable radionuclides;
        radionuclides.setCell(tables::radionuclideTotalRow, 6, number(examinations));
        radionuclides.setCell(tables::radionuclideTotalRow, 10, number(dose));
        dbf::Transaction change(*bank);
        take(tables::putRadionuclideTable(*bank, owner, radionuclides));
        take(change.commit());
    }

    /// Fields of every record of a table as dbfread reads them, keyed by field
    /// name; numbers in plain decimal notation.
    [[nodiscard]] std::vector<std::map<QString, QString>> readWithDbfread(const QString& name) const
    {
        bank->closeAll();
        const auto output = python(uR"(
import sys, decimal, dbfread
def shown(v):
    return format(decimal.Decimal(repr(v)), 'f') if isinstance(v, float) else str(v).strip()
for r in dbfread.DBF(sys.argv[1], encoding='cp1251', lowernames=True):
    print('\t'.join(k + '=' + shown(v) for k, v in r.items()))
)"_s,
            {dataFile(name + u".dbf"_s)});
        EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
        std::vector<std::map<QString, QString>> records;
        for (const QString& line : output.out.split(u'\n', Qt::SkipEmptyParts)) {
            std::map<QString, QString> record;
            for (const QString& pair : line.split(u'\t')) {
                const qsizetype equals = pair.indexOf(u'=');
                record[pair.left(equals)] = pair.mid(equals + 1);
            }
            records.push_back(record);
        }
        return records;
    }
};

}  // namespace voskel::workbench::test
