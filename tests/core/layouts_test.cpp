/*
 * Holds the table layouts of data/layouts.h to the names, widths and flags that the rest of the
 * program counts on. The tests reach the layouts in three ways: findTable for one table by name,
 * allTables for rules that hold across the bank, and startupReindexOrder for the tables indexed at
 * start. Nothing is read from or written to disk. Expected values are written out here instead of
 * being computed from the layouts, so a changed field shows up as a failure. Some widths are
 * pinned exactly and others only from below, and the latter may grow freely.
 */
#include "data/layouts.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::data {
namespace {

using dbf::Field;
using dbf::FieldType;

// Looks a table up for tests that need a reference. A missing table is recorded as a failure
// without ending the test, since gtest's fatal assertions cannot be used in a function that
// returns a value.
const TableLayout& tableNamed(const char* name)
{
    const TableLayout* table = findTable(QString::fromLatin1(name));
    if (!table) {
        ADD_FAILURE() << "no layout for " << name;
        // Static, because the reference returned must outlive the call.
        static const TableLayout none;
        return none;
    }
    return *table;
}

/// The fields of a table whose names begin with `prefix`, in file order.
QByteArrayList fieldsStartingWith(const TableLayout& table, const QByteArray& prefix)
{
    QByteArrayList names;
    for (const Field& field : table.fields) {
        // The comparison respects case, so a prefix must be written as the layout writes it. File
        // order is kept because callers check names by position, with first, mid and last.
        if (field.name.startsWith(prefix)) {
            names.append(field.name);
        }
    }
    return names;
}

TEST(Layouts, EveryTableOfTheBankHasOneLayoutFoundWhateverItsCase)
{
    // The complete list of 38 tables. A table added to the bank must be added here too, or the
    // size check below fails.
    const char* const named[] = {
        "f_tabQ7",
        "serv",
        "serv_Q7",
        "All_Year",
        "All_Org2",
        "Comm_Q7",
        "Pat_2",
        "Dos3_1",
        "Dos3_2",
        "Dos3_3",
        "Met_DosF",
        "Met_DosF_2021",
        "Comm_SF3",
        "Dos3_1r",
        "Dos3_2r",
        "Dos3_3r",
        "Met_DsFT",
        "SRF",
        "Okrug",
        "class_ww",
        "S_Dos",
        "S_Dosn",
        "s_dosr",
        "wrk01",
        "Org2_p",
        "met_rep3",
        "met_repw",
        "dos3_0p",
        "dos3_r1",
        "dos3_r2",
        "dos3_r1i",
        "dos3_r2i",
        "dos3_q7",
        "rep_1",
        "Sr_33",
        "comm_err",
        "tab1_err",
        "tab2_err",
    };
    for (const char* name : named) {
        const TableLayout* table = findTable(QString::fromLatin1(name));
        // Must come before the comparisons: if the name were unknown, all three lookups would give
        // null and the next two checks would pass.
        ASSERT_NE(table, nullptr) << name;
        // Compares addresses, so every spelling has to lead to the very same layout object, not to
        // an equal copy.
        EXPECT_EQ(findTable(QString::fromLatin1(name).toUpper()), table) << name;
        EXPECT_EQ(findTable(QString::fromLatin1(name).toLower()), table) << name;
    }
    // With every listed name found, equal sizes mean that no layout exists outside the list.
    EXPECT_EQ(allTables().size(), std::size(named));
    EXPECT_EQ(findTable(u"Dos3_4"_s), nullptr);
    // A lookup takes the bare table name; the file name with its extension finds nothing.
    EXPECT_EQ(findTable(u"Dos3_1.dbf"_s), nullptr);
}

TEST(Layouts, EveryFieldIsOneADbaseTableCanHold)
{
    for (const TableLayout& table : allTables()) {
        // Made anew for each table, since the same field name may appear in many tables but only
        // once in each. Names are compared in lower case, so "COD" and "cod" count as the same
        // field.
        QSet<QByteArray> seen;
        EXPECT_LE(table.fields.size(), 255u) << table.name.toStdString();
        for (const Field& field : table.fields) {
            const std::string where = table.name.toStdString() + "." + field.name.toStdString();
            EXPECT_FALSE(seen.contains(field.name.toLower())) << where << " twice";
            seen.insert(field.name.toLower());
            // A dBase field descriptor has 11 bytes for the name, the last of them a terminating
            // zero, which leaves 10 characters.
            EXPECT_TRUE(field.name.size() >= 1 && field.name.size() <= 10) << where;
            switch (field.type) {
            case FieldType::Character:
                EXPECT_TRUE(field.length >= 1 && field.length <= 254 && field.decimals == 0) << where;
                break;
            case FieldType::Numeric:
                // The decimal point takes one place and a digit before it another, hence the 2: a
                // field of length 5 can have 3 decimals, as in 1.234, but not 4.
                EXPECT_TRUE(field.length <= 20 && (field.decimals == 0 || field.decimals <= field.length - 2)) << where;
                break;
            case FieldType::Logical:
                EXPECT_EQ(field.length, 1) << where;
                break;
            case FieldType::Date:
                // dBase stores a date as eight digits, year first, such as 20220314.
                EXPECT_EQ(field.length, 8) << where;
                break;
            default:
                ADD_FAILURE() << where << ": a fresh bank makes only C, N, L and D fields";
            }
        }
    }
}

TEST(Layouts, KeyFieldsHaveTheWidthsTheKeysNeed)
{
    struct Case
    {
        const char* table;
        const char* field;
        FieldType type;
        int length;
    };
    // Short names that keep the rows below readable.
    const FieldType C = FieldType::Character;
    const FieldType L = FieldType::Logical;
    const Case cases[] = {
        {"All_Year", "year", C, 4},
        {"All_Org2", "year", C, 4},
        {"All_Org2", "cod", C, 12},
        {"All_Org2", "s_name", C, 60},
        {"All_Org2", "arch", L, 1},
        {"All_Org2", "date_in", FieldType::Date, 8},
        {"Comm_Q7", "cod", C, 12},
        {"Pat_2", "cod", C, 12},
        {"Dos3_1", "cod", C, 12},
        {"Dos3_1", "typ", C, 1},
        {"Dos3_2", "cod", C, 12},
        {"Dos3_2", "typ", C, 1},
        {"Dos3_3", "cod", C, 12},
        {"Met_DosF", "cod", C, 12},
        {"Met_DosF_2021", "year", C, 4},
        {"Dos3_1r", "cod", C, 5},
        {"Dos3_2r", "cod", C, 5},
        {"Dos3_3r", "cod", C, 5},
        {"Dos3_1r", "typ", C, 1},
        {"Dos3_3r", "typ", C, 1},
        {"Comm_SF3", "cod", C, 5},
        {"Comm_SF3", "arch", L, 1},
        {"serv_Q7", "ind_t", C, 2},
        {"serv_Q7", "ind_d", C, 2},
        {"serv_Q7", "codpr", C, 5},
        {"SRF", "ind_t", C, 2},
        {"serv", "year", C, 4},
        {"serv", "inf1", C, 1},
        {"f_tabQ7", "del", L, 1},
        {"f_tabQ7", "copy", L, 1},
        {"dos3_r1", "Fnom", C, 2},
        {"dos3_r2", "Ftxt", C, 40},
        {"dos3_r2i", "Fnom", C, 2},
        {"comm_err", "nom", C, 4},
        {"comm_err", "year", C, 4},
        {"tab1_err", "n_str", C, 2},
        {"tab1_err", "s_name", C, 60},
        {"tab2_err", "proc", C, 1},
        {"tab2_err", "dose", C, 1},
        {"wrk01", "year", C, 4},
        {"Sr_33", "year", C, 4},
        {"dos3_0p", "year", C, 4},
    };
    // These widths are checked exactly, not as minimums. The field cod is 12 wide where it holds
    // an organisation's code such as 77001mp00003, and 5 wide in Comm_SF3 and the tables ending in
    // r, where it holds an installation's code such as 77003.
    for (const Case& c : cases) {
        const Field* field = tableNamed(c.table).field(c.field);
        // Fatal, because the pointer is used on the next lines.
        ASSERT_NE(field, nullptr) << c.table << "." << c.field;
        EXPECT_EQ(field->type, c.type) << c.table << "." << c.field;
        EXPECT_EQ(field->length, c.length) << c.table << "." << c.field;
    }
    // Part of the OKPO code test's rows: the tested text goes in whole.
    EXPECT_GE(tableNamed("comm_err").field("okpo")->length, tableNamed("Comm_Q7").field("okpo")->length);
    // Lower bounds only: these fields may be widened without touching the test, but not narrowed
    // below the text they must take.
    EXPECT_GE(tableNamed("wrk01").field("txt1")->length, 27);
    EXPECT_GE(tableNamed("tab1_err").field("v_dose")->length, 16);
    // p_word holds a self-describing Argon2id digest.
    EXPECT_GE(tableNamed("serv").field("p_word")->length, 128);
}

TEST(Layouts, StartupReindexesItsTablesInOrderOverFieldsTheyHave)
{
    struct Case
    {
        const char* table;
        QByteArrayList key;
        bool packed;
    };
    // The rows stand in the order in which startup goes through the tables, and the loop compares
    // by position, so moving a row is a change of the expected order. Okrug is the one table here
    // that is indexed but not packed.
    const Case expected[] = {
        {"All_Year", {"year"}, true},
        {"All_Org2", {"year", "s_name"}, true},
        {"Comm_Q7", {"year", "cod"}, true},
        {"Comm_SF3", {"year", "cod"}, true},
        {"Pat_2", {"year", "cod"}, true},
        {"Dos3_1", {"year", "cod", "typ"}, true},
        {"Dos3_1r", {"year", "cod", "typ"}, true},
        {"Dos3_2", {"year", "cod", "typ"}, true},
        {"Dos3_2r", {"year", "cod", "typ"}, true},
        {"Dos3_3", {"year", "cod"}, true},
        {"Dos3_3r", {"year", "cod"}, true},
        {"SRF", {"ind_t"}, true},
        {"Okrug", {"ind_o"}, false},
    };
    const std::vector<const TableLayout*> order = startupReindexOrder();
    // Fatal, because the loop uses the same index for both lists and would read past the end of
    // the shorter one.
    ASSERT_EQ(order.size(), std::size(expected));
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Case& c = expected[i];
        ASSERT_NE(order[i], nullptr);
        EXPECT_EQ(order[i]->name, QString::fromLatin1(c.table));
        // The key is copied into a QByteArrayList so that it can be compared whole: the fields and
        // their order both count, as year then cod sorts differently from cod then year.
        EXPECT_EQ(QByteArrayList(order[i]->startupKey.begin(), order[i]->startupKey.end()), c.key) << c.table;
        EXPECT_EQ(order[i]->packedAtStartup, c.packed) << c.table;
        for (const QByteArray& field : c.key) {
            EXPECT_NE(order[i]->field(field), nullptr) << c.table << "." << field.toStdString();
        }
    }
    // Looks from the other side: a table that was given a startup key but left out of
    // startupReindexOrder would make this count 14 instead of 13.
    int indexed = 0;
    for (const TableLayout& table : allTables()) {
        indexed += table.startupKey.empty() ? 0 : 1;
    }
    EXPECT_EQ(indexed, static_cast<int>(std::size(expected)));
}

// A cell name is a prefix, a two-digit row and a column code: pp0121 is row 01, column 21, and
// pp187 is row 18, column 7. The checks of size, first and last names pin both the number of rows
// and the order of columns.
TEST(Layouts, MainTableCellsFollowRowsAndColumnCodes)
{
    // The ten columns of one row: 11, 12, 21, 22, and 3 to 8.
    const QByteArrayList row01Counts {
        "pp0111", "pp0112", "pp0121", "pp0122", "pp013", "pp014", "pp015", "pp016", "pp017", "pp018"};
    for (const char* name : {"Dos3_1", "Dos3_1r"}) {
        const QByteArrayList counts = fieldsStartingWith(tableNamed(name), "pp");
        // 18 rows of 10 columns. Fatal, since last() below needs a list that is not empty.
        ASSERT_EQ(counts.size(), 180) << name;
        EXPECT_EQ(counts.mid(0, 10), row01Counts) << name;
        // Skips nine full rows of ten, so the two names found at positions 90 and 91 must open row
        // 10.
        EXPECT_EQ(counts.mid(9 * 10, 2), (QByteArrayList {"pp1011", "pp1012"})) << name;
        EXPECT_EQ(counts.last(), "pp188") << name;
        EXPECT_TRUE(counts.contains("pp187") && counts.contains("pp014") && !counts.contains("pp1911")) << name;
    }
    for (const char* name : {"Dos3_2", "Dos3_2r"}) {
        const QByteArrayList doses = fieldsStartingWith(tableNamed(name), "dd");
        // 19 rows of 9 columns: the doses have one row more than the counts, but lack column 8.
        ASSERT_EQ(doses.size(), 171) << name;
        EXPECT_EQ(doses.first(), "dd0111") << name;
        EXPECT_EQ(doses.last(), "dd197") << name;
        EXPECT_FALSE(doses.contains("dd018") || doses.contains("dd188")) << name << ": no column 8";
    }
    for (const char* name : {"S_Dos", "S_Dosn"}) {
        const QByteArrayList references = fieldsStartingWith(tableNamed(name), "sd_");
        // 17 rows of 8 columns, 11 to 22 and 3 to 6. The cut at 136 sets aside the extra fields
        // that S_Dos has after its cells.
        const QByteArrayList cells = references.mid(0, 136);
        EXPECT_EQ(cells.first(), "sd_0111") << name;
        EXPECT_EQ(cells.last(), "sd_176") << name;
        EXPECT_TRUE(cells.contains("sd_1021") && cells.contains("sd_093")) << name;
        EXPECT_FALSE(references.contains("sd_017") || references.contains("sd_018") || references.contains("sd_1811"))
            << name << ": no reference for the row total, the examinations or row 18";
    }
    // S_Dos has exactly two fields beyond the common cells and S_Dosn has none, so code that
    // serves both tables cannot count on sd_1751 and sd_1752.
    EXPECT_EQ(fieldsStartingWith(tableNamed("S_Dos"), "sd_").mid(136), (QByteArrayList {"sd_1751", "sd_1752"}));
    EXPECT_EQ(fieldsStartingWith(tableNamed("S_Dosn"), "sd_").size(), 136);

    const QByteArrayList typical = fieldsStartingWith(tableNamed("s_dosr"), "sd_");
    // 9 rows of 3 columns. The column is a single digit here, so sd_011 is row 01, column 1.
    ASSERT_EQ(typical.size(), 27);
    EXPECT_EQ(typical.mid(0, 4), (QByteArrayList {"sd_011", "sd_012", "sd_013", "sd_021"}));
    EXPECT_EQ(typical.last(), "sd_093");
}

TEST(Layouts, RadionuclideCellsAreRowsByColumns)
{
    for (const char* name : {"Dos3_3", "Dos3_3r", "dos3_q7"}) {
        // The prefix is a single letter, so any other field of these tables whose name began with
        // "r" would be counted as a cell and break the 90, which is 10 rows of columns 03 to 11.
        const QByteArrayList cells = fieldsStartingWith(tableNamed(name), "r");
        ASSERT_EQ(cells.size(), 90) << name;
        EXPECT_EQ(cells.mid(0, 10),
            (QByteArrayList {
                "r01_03", "r01_04", "r01_05", "r01_06", "r01_07", "r01_08", "r01_09", "r01_10", "r01_11", "r02_03"}))
            << name;
        EXPECT_EQ(cells.last(), "r10_11") << name;
    }
    const QByteArrayList means = fieldsStartingWith(tableNamed("Sr_33"), "r");
    // 10 rows of 4 columns, numbered from 01 here and not from 03 as in the tables above.
    ASSERT_EQ(means.size(), 40);
    EXPECT_EQ(means.mid(0, 5), (QByteArrayList {"r01_01", "r01_02", "r01_03", "r01_04", "r02_01"}));
    EXPECT_EQ(means.last(), "r10_04");
    // Dos3_3 keeps one record for an organisation and year, with no dose kind, which is why its
    // startup key is only year and cod. Dos3_3r does have the field typ.
    EXPECT_EQ(tableNamed("Dos3_3").field("typ"), nullptr);
}

TEST(Layouts, PatientsTableHasItsEightySevenCounts)
{
    const TableLayout& patients = tableNamed("Pat_2");
    const QByteArrayList procedures = fieldsStartingWith(patients, "pp");
    const QByteArrayList examinations = fieldsStartingWith(patients, "is");
    // The columns stop at different rows. By the last rows sampled below, the procedures have 8
    // rows in columns 11 and 12, 16 in 21 and 22, 4 in column 3, 9 in column 4 and 2 in column 5:
    // 16 + 32 + 4 + 9 + 2 = 63. The examinations have 8 + 16 = 24, and together that makes 87.
    EXPECT_EQ(procedures.size() + examinations.size(), 87);
    EXPECT_EQ(examinations.size(), 24);
    for (const char* name : {"pp0111", "pp0812", "pp0121", "pp1622", "pp013", "pp043", "pp014", "pp094", "pp015",
             "pp025", "is011", "is081", "is012", "is162"}) {
        EXPECT_NE(patients.field(name), nullptr) << name;
    }
    // Each name lies one row past the end of its column: pp043 exists, pp053 does not.
    for (const char* name : {"pp0911", "pp053", "pp104", "pp035", "is091", "is172"}) {
        EXPECT_EQ(patients.field(name), nullptr) << name;
    }
}

// Whole digits before the point of a number field.
int wholeDigits(const Field& field)
{
    // The length counts every character of the stored number, the point included: length 14 with 6
    // decimals leaves 14 - 6 - 1 = 7 digits. Without decimals no point is stored. A minus sign
    // would take one of these places.
    return field.decimals == 0 ? field.length : field.length - field.decimals - 1;
}

TEST(Layouts, NumbersHoldARegionsSumsAndCollectiveDosesKeepSixDecimals)
{
    struct Case
    {
        const char* table;
        QByteArray prefix;
    };
    // The prefix picks the dose fields of each table; it differs from table to table and leaves
    // counts and keys out of the check.
    const Case collectiveDoses[] = {
        {"Dos3_2", "dd"},
        {"Dos3_2r", "dd"},
        {"dos3_r2", "dd_"},
        {"dos3_r2i", "dd_"},
        {"Met_DosF", "fkd_"},
        {"Met_DsFT", "fkd_"},
        {"met_rep3", "fkd_"},
        {"met_repw", "fkd_"},
    };
    for (const Case& c : collectiveDoses) {
        const TableLayout& table = tableNamed(c.table);
        for (const QByteArray& name : fieldsStartingWith(table, c.prefix)) {
            // The name was just taken from this same table, so the lookup finds it.
            const Field& field = *table.field(name);
            EXPECT_GE(field.decimals, 6) << c.table << "." << name.toStdString();
            // Together with the six decimals and the point this asks for a length of at least 13,
            // enough for 999999.999999.
            EXPECT_GE(wholeDigits(field), 6) << c.table << "." << name.toStdString();
        }
    }
    for (const char* name : {"r10_07", "r10_10"}) {
        EXPECT_GE(tableNamed("Dos3_3r").field(name)->decimals, 6) << name;
    }
    for (const char* name : {"sum_dos", "fsd41"}) {
        EXPECT_GE(tableNamed("met_repw").field(name)->decimals, 6) << name;
    }
    EXPECT_GE(tableNamed("rep_1").field("fsd41")->decimals, 6);

    // A region's procedures: tens of millions a year, summed over years by no one.
    for (const char* name : {"pp188", "pp0111"}) {
        const Field& field = *tableNamed("Dos3_1r").field(name);
        EXPECT_EQ(field.decimals, 0) << name;
        // Ten digits reach 9,999,999,999, far above the yearly figure for one region.
        EXPECT_GE(wholeDigits(field), 10) << name;
    }
    EXPECT_GE(wholeDigits(*tableNamed("Dos3_3r").field("r10_06")), 10);
    EXPECT_GE(wholeDigits(*tableNamed("met_repw").field("sum_pr")), 10);
    // Reference doses of a few microsievert keep their digits.
    EXPECT_GE(tableNamed("S_Dos").field("sd_1321")->decimals, 3);
    // These two are exact, unlike the minimums above: more decimals would fail as well as fewer.
    EXPECT_EQ(tableNamed("Sr_33").field("r10_04")->decimals, 3);
    EXPECT_EQ(tableNamed("rep_1").field("fsd12")->decimals, 2);
}

// Guards texts that are copied or joined into another table: a dBase text field has a fixed width,
// so a target narrower than its source could not hold the longest value.
TEST(Layouts, PrintHeaderTakesWhatItsSourcesHold)
{
    const TableLayout& header = tableNamed("dos3_0p");
    for (const char* sourceName : {"Comm_Q7", "Comm_SF3"}) {
        const TableLayout& source = tableNamed(sourceName);
        for (const Field& field : header.fields) {
            // Only fields that both tables have by name are compared; those that exist in the
            // header alone are passed over.
            if (const Field* same = source.field(field.name)) {
                EXPECT_GE(field.length, same->length) << sourceName << "." << field.name.toStdString();
            }
        }
    }
    // The longest address the print can join: each part followed by ", ", the house last.
    for (const char* sourceName : {"Comm_Q7", "Comm_SF3"}) {
        const TableLayout& source = tableNamed(sourceName);
        int longest = 0;
        for (const char* part : {"index", "region", "district", "city", "street"}) {
            // Adds up the full widths, not typical values, with 2 for the separator after each of
            // the five parts, 10 in all.
            longest += source.field(part)->length + 2;
        }
        longest += source.field("house")->length;
        EXPECT_LE(longest, header.field("adres")->length) << sourceName;
    }
    // The register report's district and name fit their joined column.
    const TableLayout& report = tableNamed("met_rep3");
    // The 3 is room for what stands between the two parts: a district of 40 and a name of 60 would
    // need a d_s of at least 103.
    EXPECT_GE(report.field("d_s")->length, report.field("distr")->length + 3 + report.field("s_name")->length);
}

TEST(Layouts, CatalogueFlagsEmptyTheBanksDataAndMergeOnlyItsRecords)
{
    // The expected flags of one table: del is compared with emptiedForCleanBank and copy with
    // mergedFromCopy.
    struct Case
    {
        const char* table;
        bool del;
        bool copy;
    };
    // Three groups: records that are both emptied and merged, tables that are emptied but not
    // merged, and reference tables with the catalogue itself, which are neither.
    const Case cases[] = {
        {"All_Org2", true, true},
        {"Comm_Q7", true, true},
        {"Dos3_1", true, true},
        {"Dos3_3r", true, true},
        {"Pat_2", true, true},
        {"Comm_SF3", true, true},
        {"All_Year", true, true},
        {"serv_Q7", true, false},
        {"serv", true, false},
        {"Met_DosF", true, false},
        {"dos3_r2", true, false},
        {"tab1_err", true, false},
        {"f_tabQ7", false, false},
        {"SRF", false, false},
        {"S_Dosn", false, false},
        {"class_ww", false, false},
    };
    for (const Case& c : cases) {
        const TableLayout& table = tableNamed(c.table);
        EXPECT_EQ(table.emptiedForCleanBank, c.del) << c.table;
        EXPECT_EQ(table.mergedFromCopy, c.copy) << c.table;
    }
    for (const TableLayout& table : allTables()) {
        // Holds for the whole bank, not just the rows above: a table merged from a copy must also
        // be one that is emptied. Of the four combinations only del false with copy true fails.
        EXPECT_TRUE(table.emptiedForCleanBank || !table.mergedFromCopy) << table.name.toStdString();
    }
}

}  // namespace
}  // namespace voskel::data
