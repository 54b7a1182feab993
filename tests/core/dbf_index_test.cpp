// Orders over tables: key order in code page 1251, seek, keeping up with
// changes, and index files that are never trusted blindly.

#include "dbf_support.h"
#include "platform/dbf/code_page.h"
#include "platform/dbf/index.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>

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

// Many changes with no read between them, more than the order shifts for one
// by one, leave it to be sorted when next read: then, and as changes go on one
// by one again, it is what a rebuild gives.
TEST_F(DbfIndex, KeepsUpWithManyChangesUnreadAsARebuildWould)
{
    const Index index = take(Index::build(*table, {"YEAR", "NAME"}));
    Transaction change(*database);
    for (int i = 0; i < 300; ++i) {
        const QString name = QString::number((i * 7919) % 1000);
        switch (i % 3) {
        case 0:
            appendKeyed(*table, i % 2 == 0 ? u"2021"_s : u"2024"_s, name);
            break;
        case 1:
            take(table->setText(Rec(i) % table->recordCount(), 1, name));
            break;
        default:
            table->setDeleted(Rec(i * 31) % table->recordCount(), i % 4 == 0);
            break;
        }
    }
    const auto rebuilt = [&] { return orderOf(take(Index::build(*table, {"YEAR", "NAME"}))); };
    EXPECT_EQ(orderOf(index), rebuilt());
    EXPECT_EQ(index.seek(u"2024"_s),
        std::optional<int>(
            int(std::ranges::count_if(rebuilt(), [&](Rec record) { return table->text(record, 0) < u"2024"_s; }))));
    for (Rec record = 0; record < 20; ++record) {
        take(table->setText(record, 0, u"2020"_s));
        EXPECT_EQ(orderOf(index), rebuilt());
    }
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

TEST_F(DbfIndex, AnIndexFileIsWrittenAgainOnlyWhenItDoesNotHoldTheOrder)
{
    const QString path = folder.path() + u"/keyed.idx"_s;
    const Index index = take(Index::build(*table, {"YEAR", "NAME"}));
    take(index.saveUnlessHeld(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray written = file.readAll();
    // The records close the file, four bytes each, most significant first.
    EXPECT_EQ(written.right(24), QByteArray::fromHex("000000010000000200000003000000040000000000000006"));

    const QDateTime long_ago(QDate(2001, 1, 1), QTime(0, 0));
    ASSERT_TRUE(file.setFileTime(long_ago, QFileDevice::FileModificationTime));
    file.close();
    take(index.saveUnlessHeld(path));
    EXPECT_EQ(QFileInfo(path).lastModified(), long_ago) << "a file that holds the order is left alone";

    QByteArray falseOrder = written;
    std::swap(falseOrder[falseOrder.size() - 1], falseOrder[falseOrder.size() - 5]);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(falseOrder);
    file.close();
    take(index.saveUnlessHeld(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), written);
}

/// Keys of many widths, made of few letters so that long runs of keys share
/// their first bytes, letters of both halves of the code page among them,
/// ordered as the file holds them and as a change leaves them.
TEST(DbfIndexOrder, KeysOfEveryWidthAreInTheOrderOfTheirBytes)
{
    const QString letters = u" 0aAzЁАЯая"_s;
    for (const int width : {3, 8, 9, 16, 17, 23, 24, 25, 40}) {
        SCOPED_TRACE(width);
        voskel::test::TempFolder folder;
        auto database = take(Database::open(folder.path()));
        // The key joins two fields, so that it crosses a field's end.
        const int first = width / 2;
        // Wide records, so that a table is read in more than one piece of a mebibyte.
        Layout layout {{"FIRST", FieldType::Character, first, 0}, {"SECOND", FieldType::Character, width - first, 0}};
        for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
            layout.push_back({name, FieldType::Character, 254, 0});
        }
        Table* table = take(database->create(u"wide"_s, layout));
        std::vector<std::pair<QByteArray, Rec>> expected;
        {
            Transaction change(*database);
            std::uint32_t seed = 12345;
            for (Rec record = 0; record < 1000; ++record) {
                QString text;
                for (int at = 0; at < width; ++at) {
                    seed = seed * 1103515245 + 12345;
                    // Mostly the first letter, so that keys part late.
                    const auto pick = (seed >> 16) % 64;
                    text += pick < 54 ? letters[0] : letters[pick % letters.size()];
                }
                take(table->append());
                take(table->setText(record, 0, text.left(first)));
                take(table->setText(record, 1, text.mid(first)));
                if (record % 17 == 5) {
                    table->setDeleted(record, true);
                } else {
                    expected.emplace_back(*encode(text, CodePage::Cp1251), record);
                }
            }
            take(change.commit());
        }
        std::sort(expected.begin(), expected.end());
        std::vector<Rec> order;
        for (const auto& [key, record] : expected) {
            order.push_back(record);
        }
        for (const KeySource source : {KeySource::Mapping, KeySource::File}) {
            EXPECT_EQ(orderOf(take(Index::build(*table, {"FIRST", "SECOND"}, source))), order);
        }
        Transaction change(*database);
        take(table->setText(5, 2, u"изменена"_s));
        EXPECT_EQ(orderOf(take(Index::build(*table, {"FIRST", "SECOND"}, KeySource::File))), order)
            << "read through the change";
    }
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
