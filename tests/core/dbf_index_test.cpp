// Orders over tables: key order in code page 1251, seek, keeping up with
// changes, and index files that are never trusted blindly.

#include "dbf_support.h"
#include "platform/dbf/index.h"

namespace voskel::dbf::test {
namespace {

const Layout keyedLayout = {{"YEAR", FieldType::Character, 4, 0}, {"NAME", FieldType::Character, 6, 0}};

Rec appendKeyed(Table& table, const QString& year, const QString& name)
{
    const Rec record = take(table.append());
    take(table.setText(record, 0, year));
    take(table.setText(record, 1, name));
    return record;
}

std::vector<Rec> orderOf(const Index& index)
{
    std::vector<Rec> records;
    for (int position = 0; position < index.size(); ++position) {
        records.push_back(index.record(position));
    }
    return records;
}

class DbfIndex : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database = take(Database::open(folder.path()));
        Transaction change(*database);
        table = take(database->create(u"keyed"_s, keyedLayout));
        appendKeyed(*table, u"2023"_s, u"Яблоко"_s);  // 0
        appendKeyed(*table, u"2022"_s, u"Арбуз"_s);  // 1
        appendKeyed(*table, u"2023"_s, u"Ёлка"_s);  // 2: Ё is 0xA8, before А in 1251
        appendKeyed(*table, u"2023"_s, u"Арбуз"_s);  // 3
        appendKeyed(*table, u"2023"_s, u"Арбуз"_s);  // 4: equal keys keep physical order
        appendKeyed(*table, u"2023"_s, u"Бахча"_s);  // 5, deleted
        table->setDeleted(5, true);
        appendKeyed(*table, u"2023"_s, u"арбуз"_s);  // 6: small letters after capitals
        take(change.commit());
    }

    voskel::test::TempFolder folder;
    std::unique_ptr<Database> database;
    Table* table = nullptr;
};

TEST_F(DbfIndex, OrdersByTheStoredBytesAndSeeksLikeDbase)
{
    const Index index = take(Index::build(*table, {"year", "NAME"}));
    EXPECT_EQ(orderOf(index), (std::vector<Rec> {1, 2, 3, 4, 0, 6}));
    EXPECT_EQ(index.key(0).toByteArray(),
        take(Index::build(*table, {"year"})).key(0).toByteArray() + QByteArray("\xC0\xF0\xE1\xF3\xE7 "));

    struct Seek
    {
        QString prefix;
        std::optional<int> position;
    };
    const std::vector<Seek> seeks = {
        {u"2023"_s, 1},
        {u"2023Арбуз"_s, 2},
        {u"2023Ар"_s, 2},
        {u"2022"_s, 0},
        {QString(), 0},
        {u"2023Б"_s, std::nullopt},
        {u"2024"_s, std::nullopt},
        {u"2023Арбуз  "_s, std::nullopt},
        {u"2023Ω"_s, std::nullopt},
    };
    for (const Seek& seek : seeks) {
        SCOPED_TRACE(seek.prefix.toStdString());
        EXPECT_EQ(index.seek(seek.prefix), seek.position);
    }
}

TEST_F(DbfIndex, KeepsUpWithChangesAsARebuildWould)
{
    Index index = take(Index::build(*table, {"YEAR", "NAME"}));
    Transaction change(*database);
    appendKeyed(*table, u"2022"_s, u"Вишня"_s);  // 7
    take(table->setText(0, 1, u"Абрико"_s));
    table->setDeleted(3, true);
    table->setDeleted(5, false);
    EXPECT_EQ(orderOf(index), (std::vector<Rec> {1, 7, 2, 0, 4, 5, 6}));
    EXPECT_EQ(orderOf(index), orderOf(take(Index::build(*table, {"YEAR", "NAME"}))));

    take(table->pack());
    EXPECT_EQ(orderOf(index), orderOf(take(Index::build(*table, {"YEAR", "NAME"}))));
    EXPECT_EQ(index.size(), 7);
}

TEST_F(DbfIndex, IndexFileThatIsMissingStaleOrFalseIsRebuilt)
{
    const QString path = folder.path() + u"/keyed.idx"_s;
    const std::vector<Rec> truth = {1, 2, 3, 4, 0, 6};
    EXPECT_EQ(orderOf(take(Index::open(*table, {"YEAR", "NAME"}, path))), truth);
    ASSERT_TRUE(QFile::exists(path));

    // The same stamp over a false order: the order is checked, not believed.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    std::swap(bytes[bytes.size() - 1], bytes[bytes.size() - 5]);
    file.seek(0);
    file.write(bytes);
    file.close();
    EXPECT_EQ(orderOf(take(Index::open(*table, {"YEAR", "NAME"}, path))), truth);

    // A change to the table makes the file stale.
    {
        Transaction change(*database);
        appendKeyed(*table, u"2021"_s, u"Дыня"_s);
        take(change.commit());
    }
    const Index reopened = take(Index::open(*table, {"YEAR", "NAME"}, path));
    EXPECT_EQ(reopened.record(0), 7u);
    EXPECT_EQ(reopened.size(), 7);
}

TEST(DbfIndexCodePage, DosTableIsOrderedAsCodePage1251)
{
    voskel::test::TempFolder folder;
    const auto made = python(uR"(
import dbf, sys, os
os.chdir(sys.argv[1])
t = dbf.Table('dos.dbf', 'name C(6); note M', dbf_type='fp', codepage='cp866')
t.open(dbf.READ_WRITE)
for name in ('Яма', 'Ёж', 'ёж', 'Арка'):
    t.append((name, ''))
t.close()
)"_s,
        {folder.path()});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    auto database = take(Database::open(folder.path()));
    Table* table = take(database->table(u"dos"_s));
    const Index index = take(Index::build(*table, {"name"}));
    EXPECT_EQ(orderOf(index), (std::vector<Rec> {1, 2, 3, 0}));
    EXPECT_EQ(index.seek(u"Яма"_s), 3);
}

}  // namespace
}  // namespace voskel::dbf::test
