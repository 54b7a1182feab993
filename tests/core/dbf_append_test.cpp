// Appending by field name, and a table replaced by its upgrade in one step.

#include "dbf_support.h"
#include "platform/dbf/append_records.h"

namespace voskel::dbf::test {
namespace {

// Set against newLayout, each field is a case of its own: names differ in letter case and order,
// OLD has no counterpart, and PP, FLAG, DAY and SUMMA change type.
const Layout oldLayout = {{"COD", FieldType::Character, 12, 0}, {"YEAR", FieldType::Character, 4, 0},
    {"PP", FieldType::Numeric, 7, 0}, {"OLD", FieldType::Character, 5, 0}, {"FLAG", FieldType::Logical, 1, 0},
    {"DAY", FieldType::Date, 8, 0}, {"SUMMA", FieldType::Character, 8, 0}};
// No source field is called new, so it shows what a field without a source is given.
const Layout newLayout = {{"year", FieldType::Character, 4, 0}, {"cod", FieldType::Character, 12, 0},
    {"pp", FieldType::Integer, 4, 0}, {"new", FieldType::Numeric, 3, 0}, {"flag", FieldType::Character, 1, 0},
    {"day", FieldType::Character, 8, 0}, {"summa", FieldType::Numeric, 6, 2}};

// Writes by position, so the table must have oldLayout. SUMMA is taken as text, which lets a test
// store a figure that the numeric field of the target cannot hold.
void appendOld(Table& table, const QString& cod, std::int64_t pp, const QString& summa, bool deleted = false)
{
    const Rec record = take(table.append());
    take(table.setText(record, 0, cod));
    take(table.setText(record, 1, u"2023"_s));
    take(table.setNumber(record, 2, Decimal::whole(pp)));
    take(table.setText(record, 3, u"потом"_s));
    take(table.setLogical(record, 4, true));
    take(table.setDate(record, 5, QDate(2023, 12, 31)));
    take(table.setText(record, 6, summa));
    table.setDeleted(record, deleted);
}

// The second of the three source records is deleted and is not carried, so record 1 of the target
// comes from record 2 of the source.
TEST(DbfAppend, CarriesValuesByNameConvertingTypes)
{
    voskel::test::TempFolder folder;
    auto database = take(Database::open(folder.path()));
    Transaction change(*database);
    Table* source = take(database->create(u"old"_s, oldLayout));
    appendOld(*source, u"77m001p00001"_s, 1234567, u"12,5"_s);
    appendOld(*source, u"77m002p00001"_s, 5, u""_s, true);
    appendOld(*source, u"77m003p00001"_s, -8, u"-0.25"_s);
    Table* target = take(database->create(u"new"_s, newLayout));

    take(appendRecords(*target, *source));
    ASSERT_EQ(target->recordCount(), 2u);
    EXPECT_EQ(target->text(0, 1), u"77m001p00001"_s);
    EXPECT_EQ(target->text(1, 1), u"77m003p00001"_s);
    EXPECT_EQ(target->text(0, 0), u"2023"_s);
    EXPECT_EQ(target->number(0, 2), Decimal::whole(1234567));
    EXPECT_EQ(target->number(1, 2), Decimal::whole(-8));
    // The raw bytes are compared because number() would give zero for blanks and for a written 0
    // alike.
    EXPECT_EQ(target->raw(0, 3), QByteArray("   "));
    EXPECT_EQ(target->text(0, 4), u"T"_s);
    EXPECT_EQ(target->text(0, 5), u"20231231"_s);
    // The text "12,5" has a decimal comma and arrives as 12.50, that is 1250 with two decimals. A
    // numeric field holding a comma is refused, but text being converted may have one.
    EXPECT_EQ(target->number(0, 6), Decimal(1250, 2));
    EXPECT_EQ(target->number(1, 6), Decimal(-25, 2));
}

// The first source record fits and the second does not, so the target must also give up a record
// it could take. The record it held before has to stay, which shows that it goes back to its
// earlier state and is not simply emptied.
TEST(DbfAppend, ValueThatDoesNotFitAppendsNothing)
{
    voskel::test::TempFolder folder;
    auto database = take(Database::open(folder.path()));
    Transaction change(*database);
    Table* source = take(database->create(u"old"_s, oldLayout));
    appendOld(*source, u"77m001p00001"_s, 1, u"1"_s);
    // With two decimals 1000 becomes 1000.00, seven characters for a field of six.
    appendOld(*source, u"77m002p00001"_s, 2, u"1000"_s);
    Table* target = take(database->create(u"new"_s, newLayout));
    const Rec earlier = take(target->append());
    take(target->setText(earlier, 1, u"раньше"_s));

    const auto appended = appendRecords(*target, *source);
    ASSERT_FALSE(appended);
    EXPECT_TRUE(appended.error().message.contains(u"Запись 2"_s)) << appended.error().message.toStdString();
    EXPECT_EQ(target->recordCount(), 1u);
    EXPECT_EQ(target->text(earlier, 1), u"раньше"_s);

    // Here the types themselves have no conversion, a number into a logical field, so even the
    // figure 1 is refused.
    Table* logical = take(database->create(u"logical"_s, {{"PP", FieldType::Logical, 1, 0}}));
    EXPECT_FALSE(appendRecords(*logical, *source));
    EXPECT_EQ(logical->recordCount(), 0u);
}

TEST(DbfAppend, ANumberFieldThatHoldsNoNumberAppendsNothingWhetherCopiedConvertedOrWrittenAsText)
{
    voskel::test::TempFolder folder;
    auto database = take(Database::open(folder.path()));
    Transaction change(*database);
    Table* source = take(database->create(u"old"_s, oldLayout));
    appendOld(*source, u"77m001p00001"_s, 1, u"1"_s);
    appendOld(*source, u"77m002p00001"_s, 2, u"2"_s);
    // Seven bytes for a field of seven. The damage sits in the second record, so a good one goes
    // before it.
    take(source->setRaw(1, 2, "  12ab "));
    // One target for each way a number can travel: copied as bytes into a field of the same shape,
    // converted to another shape, or written out as text.
    const std::pair<QString, Layout> targets[] = {
        {u"same"_s, {{"PP", FieldType::Numeric, 7, 0}}},  // copied as stored
        {u"wider"_s, {{"PP", FieldType::Numeric, 10, 2}}},
        {u"text"_s, {{"PP", FieldType::Character, 10, 0}}},
    };
    for (const auto& [name, layout] : targets) {
        SCOPED_TRACE(name.toStdString());
        Table* target = take(database->create(name, layout));
        const auto appended = appendRecords(*target, *source);
        if (appended) {
            ADD_FAILURE() << "the damaged field was carried as «" << target->raw(1, 0).toStdString() << "»";
            continue;
        }
        EXPECT_TRUE(appended.error().message.contains(u"поле PP записи 2 хранит «12ab», а не число"_s))
            << appended.error().message.toStdString();
        EXPECT_EQ(target->recordCount(), 0u);
    }
    // The upgrade of a table of the bank keeps such bytes as they stand where a field of the same
    // shape takes them, so that the damage stays as it was, named by the steps that read it.
    Table* kept = take(database->create(u"kept"_s, {{"PP", FieldType::Numeric, 7, 0}}));
    // AsStored lifts the check just for fields of the same shape. The bytes arrive unchanged and
    // still fail checkedNumber, so the copy neither repairs nor hides the damage.
    take(appendRecords(*kept, *source, CopiedNumbers::AsStored));
    ASSERT_EQ(kept->recordCount(), 2u);
    EXPECT_EQ(kept->raw(1, 0), "  12ab ");
    EXPECT_FALSE(kept->checkedNumber(1, 0).has_value());
    EXPECT_FALSE(appendRecords(
        *take(database->create(u"wider2"_s, {{"PP", FieldType::Numeric, 10, 2}})), *source, CopiedNumbers::AsStored)
                     .has_value())
        << "a field converted is read as a number, and refused";
}

/// A figure with more decimals than the target's field is refused, not rounded.
TEST(DbfAppend, AFigureWithMoreDecimalsThanItsFieldAppendsNothingWhetherConvertedOrReadFromText)
{
    voskel::test::TempFolder folder;
    auto database = take(Database::open(folder.path()));
    Transaction change(*database);
    // The same figure comes once from a number and once from text, since the two are read in
    // different ways. Two decimals could hold 1.235 only after rounding.
    const std::pair<Layout, QByteArray> sources[] = {
        {{{"DD", FieldType::Numeric, 10, 3}}, "     1.235"},
        {{{"DD", FieldType::Character, 10, 0}}, "1.235     "},
    };
    // Numbers the table names, from1 and into1, then from2 and into2, because both pairs are made
    // in one folder.
    int made = 0;
    for (const auto& [layout, stored] : sources) {
        SCOPED_TRACE(stored.toStdString());
        Table* source = take(database->create(u"from%1"_s.arg(++made), layout));
        take(source->setRaw(take(source->append()), 0, stored));
        Table* target = take(database->create(u"into%1"_s.arg(made), {{"DD", FieldType::Numeric, 6, 2}}));
        const auto appended = appendRecords(*target, *source);
        if (appended) {
            ADD_FAILURE() << "1.235 was stored as «" << target->raw(0, 0).toStdString() << "»";
            continue;
        }
        EXPECT_EQ(target->recordCount(), 0u);
    }
}

/// A data folder with a table and its upgrade file, as an update ships it.
std::unique_ptr<Database> folderWithUpgrade(const QString& folder, const Layout& upgradeLayout)
{
    auto database = take(Database::open(folder));
    {
        Transaction change(*database);
        // Named in capitals with its extension, while upgrade() asks for Dos3_1 and a test for
        // dos3_1, so finding a table must not depend on letter case.
        Table* old = take(database->create(u"DOS3_1.DBF"_s, oldLayout));
        appendOld(*old, u"77m001p00001"_s, 1234567, u"1"_s);
        appendOld(*old, u"77m002p00001"_s, 2, u"2"_s, true);
        appendOld(*old, u"77m003p00001"_s, 3, u"3"_s);
        take(database->create(u"Dos3_1n"_s, upgradeLayout));
        // A table outside the upgrade, there to show that the replacement leaves its neighbours
        // alone.
        appendOld(*take(database->create(u"other"_s, oldLayout)), u"x"_s, 0, u""_s);
        take(change.commit());
    }
    // The tables are closed after the commit, so the tests start from the files and not from
    // tables still open.
    database->closeAll();
    return database;
}

/// The table upgrade: the upgrade file, emptied, takes the old table's records
/// and then its place.
Result<> upgrade(Database& database)
{
    // Emptying, appending and replacing share one transaction, committed last. Leaving early on a
    // refused value skips the commit, and the emptying is undone along with the rest. The old
    // table must be read before replace() gives its place away.
    Transaction change(database);
    Table* upgraded = take(database.table(u"Dos3_1n"_s));
    take(upgraded->zap());
    if (auto appended = appendRecords(*upgraded, *take(database.table(u"Dos3_1"_s))); !appended) {
        return appended;
    }
    take(database.replace(u"Dos3_1"_s, *upgraded));
    return change.commit();
}

TEST(DbfReplace, UpgradeTakesTheOldRecordsAndLeavesOneFile)
{
    voskel::test::TempFolder folder;
    auto database = folderWithUpgrade(folder.path(), newLayout);
    take(upgrade(*database));

    QStringList files = QDir(folder.path()).entryList(QDir::Files);
    // The upgraded table takes over the old file's name, capitals included, and Dos3_1n is gone.
    EXPECT_EQ(files, (QStringList {u"DOS3_1.DBF"_s, u"other.dbf"_s}));
    // Makes the checks below read the replaced file again instead of a table left open by the
    // upgrade.
    database->closeAll();
    Table* table = take(database->table(u"dos3_1"_s));
    EXPECT_EQ(table->layout().size(), newLayout.size());
    ASSERT_EQ(table->recordCount(), 2u);
    EXPECT_EQ(table->number(0, take(table->requireField("pp"))), Decimal::whole(1234567));
    EXPECT_EQ(table->text(1, take(table->requireField("cod"))), u"77m003p00001"_s);
    EXPECT_FALSE(table->fieldIndex("old"));
}

TEST(DbfReplace, UpgradeThatCannotTakeAValueLeavesBothFilesAsTheyWere)
{
    Layout narrow = newLayout;
    // Three characters cannot hold 1234567, the figure of the first record, so the upgrade fails
    // after the upgrade file was emptied but before the replacement.
    narrow[2] = {"pp", FieldType::Numeric, 3, 0};
    voskel::test::TempFolder folder;
    auto database = folderWithUpgrade(folder.path(), narrow);
    const auto before = snapshot(folder.path());

    EXPECT_FALSE(upgrade(*database));
    EXPECT_EQ(snapshot(folder.path()), before);
    // Three counts the deleted record too. The same Database object still serves the old table
    // after the failed upgrade.
    EXPECT_EQ(take(database->table(u"Dos3_1"_s))->recordCount(), 3u);
}

}  // namespace
}  // namespace voskel::dbf::test
