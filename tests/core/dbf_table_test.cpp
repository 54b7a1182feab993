// Tables judged by readers and writers we did not write, damaged headers,
// refused values, letter case of names and pack.

#include "dbf_support.h"
#include "platform/dbf/disk.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

namespace voskel::dbf::test {
namespace {

// The widths add up to 65 bytes; with the deletion flag a record has 66. The header has 32 bytes,
// six descriptors of 32 and a terminator, 225 in all. The damage test's byte offsets rest on both
// figures, so a field added or resized here means working them out again.
const Layout personLayout = {
    {"NAME", FieldType::Character, 30, 0},
    {"DOSE", FieldType::Numeric, 14, 6},
    {"COUNT", FieldType::Numeric, 8, 0},
    {"SHARE", FieldType::Numeric, 4, 2},
    {"OK", FieldType::Logical, 1, 0},
    {"DAY", FieldType::Date, 8, 0},
};

struct Person
{
    QString name;
    Decimal dose;
    Decimal count;
    Decimal share;
    bool ok;
    QDate day;
    bool deleted;
};

// Fields are looked up by lower-case names though the layout has capitals, so this leans on
// `fieldIndex` ignoring case. A refused value throws out of `take` and ends the test with the
// record half filled.
void appendPerson(Table& table, const Person& person)
{
    const Rec record = take(table.append());
    take(table.setText(record, *table.fieldIndex("name"), person.name));
    take(table.setNumber(record, *table.fieldIndex("dose"), person.dose));
    take(table.setNumber(record, *table.fieldIndex("count"), person.count));
    take(table.setNumber(record, *table.fieldIndex("share"), person.share));
    take(table.setLogical(record, *table.fieldIndex("ok"), person.ok));
    take(table.setDate(record, *table.fieldIndex("day"), person.day));
    table.setDeleted(record, person.deleted);
}

QJsonObject judged(const voskel::test::ProcessOutput& output)
{
    // EXPECT rather than ASSERT, because the function returns a value. A script that dies before
    // printing leaves no JSON, so the object comes back empty and the comparisons after it fail as
    // well; its stderr shows why.
    EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
    return QJsonDocument::fromJson(output.out.toUtf8()).object();
}

TEST(DbfTable, DbfreadReadsWhatWeWrite)
{
    voskel::test::TempFolder folder;
    auto database = take(Database::open(folder.path()));
    {
        Transaction change(*database);
        Table* table = take(database->create(u"people"_s, personLayout));
        appendPerson(*table,
            {u"Иванов Ёжик «№1»"_s, Decimal(10005, 4), Decimal::whole(12), Decimal(5, 1), true, QDate(2024, 2, 29),
                false});
        appendPerson(*table, {u"Удалённая"_s, Decimal(-5, 1), {}, {}, false, {}, true});
        // The second argument counts decimals: 1234561234567 with 7 is 123456.1234567, which DOSE
        // rounds to 123456.123457. 99999999 fills all 8 places of COUNT, and -0.5 fits the 4
        // places of SHARE only as "-.50".
        appendPerson(*table,
            {u"Петров"_s, Decimal(1234561234567, 7), Decimal::whole(99999999), Decimal(-5, 1), false,
                QDate(1999, 12, 31), false});
        take(change.commit());
    }
    // dbfread yields live records from the table itself and the others from `deleted`. `repr`
    // turns the fractions into text, so they are compared digit for digit instead of as JSON
    // doubles.
    const auto output = python(uR"(
import json, sys
from dbfread import DBF
t = DBF(sys.argv[1])
row = lambda r: [r['NAME'], repr(r['DOSE']), r['COUNT'], repr(r['SHARE']), r['OK'], str(r['DAY'])]
print(json.dumps({'encoding': t.encoding, 'live': [row(r) for r in t], 'deleted': [row(r) for r in t.deleted]}))
)"_s,
        {folder.path() + u"/people.dbf"_s});
    const QJsonObject read = judged(output);
    EXPECT_EQ(read[u"encoding"_s].toString(), u"cp1251"_s);
    const QJsonArray expectedLive = {
        QJsonArray {u"Иванов Ёжик «№1»"_s, u"1.0005"_s, 12, u"0.5"_s, true, u"2024-02-29"_s},
        QJsonArray {u"Петров"_s, u"123456.123457"_s, 99999999, u"-0.5"_s, false, u"1999-12-31"_s},
    };
    EXPECT_EQ(read[u"live"_s].toArray(), expectedLive);
    // Empty numbers come back as 0 and 0.0, so zeros are written as digits; dbfread gives None for
    // a blank number field, as it does for the blank date.
    const QJsonArray expectedDeleted = {QJsonArray {u"Удалённая"_s, u"-0.5"_s, 0, u"0.0"_s, false, u"None"_s}};
    EXPECT_EQ(read[u"deleted"_s].toArray(), expectedDeleted);
}

TEST(DbfTable, ReadsTablesThatPythonDbfWrites)
{
    voskel::test::TempFolder folder;
    const auto written = python(uR"(
import dbf, datetime, decimal, os, sys
os.chdir(sys.argv[1])
t = dbf.Table('vfp.dbf', 'amount N(12,3); name C(30); note M; qty I; price Y; ratio B; ok L; day D',
              dbf_type='vfp', codepage='cp1251')
t.open(dbf.READ_WRITE)
t.append((decimal.Decimal('-1.250'), 'Иванов Ёж', 'Длинное примечание ' * 20, 5, decimal.Decimal('12.3456'),
          2.5, True, datetime.date(2024, 1, 31)))
t.append((decimal.Decimal('7'), 'удалённая', '', -3, decimal.Decimal('0'), 0.1, False, None))
dbf.delete(t[1])
t.close()
t = dbf.Table('FP866.DBF', 'note M; name C(12); n N(5,1)', dbf_type='fp', codepage='cp866')
t.open(dbf.READ_WRITE)
t.append(('Примечание в DOS', 'Щука ёж', decimal.Decimal('3.5')))
t.close()
)"_s,
        {folder.path()});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();

    auto database = take(Database::open(folder.path()));
    Table* vfp = take(database->table(u"VFP"_s));
    ASSERT_EQ(vfp->recordCount(), 2u);
    EXPECT_EQ(vfp->codePage(), CodePage::Cp1251);
    EXPECT_FALSE(vfp->isDeleted(0));
    EXPECT_TRUE(vfp->isDeleted(1));
    const int amount = take(vfp->requireField("Amount"));
    // Written as -1.250 with three decimals and compared with -125 / 100: the trailing zero of the
    // stored text must not matter.
    EXPECT_EQ(vfp->number(0, amount), Decimal(-125, 2));
    EXPECT_EQ(vfp->text(0, take(vfp->requireField("name"))), u"Иванов Ёж"_s);
    // Each repeat ends in a space; the last one is gone on reading, as trailing spaces are, hence
    // `trimmed`.
    EXPECT_EQ(vfp->text(0, take(vfp->requireField("note"))), u"Длинное примечание "_s.repeated(20).trimmed());
    EXPECT_EQ(vfp->text(1, take(vfp->requireField("note"))), QString());
    const int qty = take(vfp->requireField("qty"));
    EXPECT_EQ(vfp->number(0, qty), Decimal::whole(5));
    EXPECT_EQ(vfp->number(1, qty), Decimal::whole(-3));
    EXPECT_EQ(vfp->number(0, take(vfp->requireField("price"))), Decimal(123456, 4));
    const int ratio = take(vfp->requireField("ratio"));
    EXPECT_EQ(vfp->number(0, ratio), Decimal(25, 1));
    // 0.1 has no exact double, so reading has to turn the stored binary value into the short
    // decimal and not into its long expansion.
    EXPECT_EQ(vfp->number(1, ratio), Decimal(1, 1));
    EXPECT_TRUE(vfp->logical(0, take(vfp->requireField("ok"))));
    EXPECT_EQ(vfp->date(0, take(vfp->requireField("day"))), QDate(2024, 1, 31));
    EXPECT_TRUE(vfp->date(1, take(vfp->requireField("day"))).isNull());

    Table* dos = take(database->table(u"fp866"_s));
    EXPECT_EQ(dos->codePage(), CodePage::Cp866);
    EXPECT_EQ(dos->text(0, take(dos->requireField("name"))), u"Щука ёж"_s);
    EXPECT_EQ(dos->text(0, take(dos->requireField("note"))), u"Примечание в DOS"_s);
    EXPECT_EQ(dos->number(0, take(dos->requireField("n"))), Decimal(35, 1));

    // A change keeps the table's kind and its other fields; the memo goes into its .fpt.
    {
        Transaction change(*database);
        // Record 1 is the deleted one and had an empty memo; the write must give it a text and
        // leave the deletion flag set, which the reread prints as True.
        take(vfp->setText(1, take(vfp->requireField("note")), u"Новое примечание"_s));
        take(vfp->setNumber(1, ratio, Decimal(-75, 2)));
        take(dos->setText(0, take(dos->requireField("name")), u"Ёрш"_s));
        take(change.commit());
    }
    database->closeAll();
    const auto reread = python(uR"(
import dbf, sys, os
os.chdir(sys.argv[1])
t = dbf.Table('vfp.dbf'); t.open()
print(t.version, t[1].note.strip(), t[1].ratio, t[0].note.strip()[:10], dbf.is_deleted(t[1]))
t = dbf.Table('FP866.DBF'); t.open()
print(t.codepage.name, t[0].name.strip(), t[0].note.strip())
)"_s,
        {folder.path()});
    ASSERT_EQ(reread.exitCode, 0) << reread.err.toStdString();
    // The first ten characters of record 0's memo show that a neighbour's memo outlived the write.
    // Likewise the record of the cp866 table has a new name beside its old note.
    EXPECT_EQ(reread.out, u"Visual Foxpro Новое примечание -0.75 Длинное пр True\ncp866 Ёрш Примечание в DOS\n"_s);
}

TEST(DbfTable, DamagedHeaderIsRefusedNamingTheTable)
{
    struct Damage
    {
        const char* what;
        std::function<void(QByteArray&)> apply;
    };
    // The test table as FoxPro writes it, with `area` bytes after its 225 bytes of descriptors.
    const auto withBacklinkArea = [](int area) {
        // `area` is captured by value because the returned function is called after this one has
        // ended.
        return [area](QByteArray& file) {
            file[0] = 0x30;
            file.insert(225, area, '\0');
            // The header length is little-endian in bytes 8 and 9: for 263 it is 225 + 263 = 488 =
            // 0x01E8, so 0xE8 and then 0x01. The area is inserted as well, so the records still
            // begin where the length says.
            file[8] = char((225 + area) & 0xFF);
            file[9] = char((225 + area) >> 8);
        };
    };
    // The undamaged file has 225 + 2 × 66 = 357 bytes and an end mark. Cutting 40 leaves 318,
    // short of the second record; a count of 50 would need 225 + 3300 = 3525; 0x7F in byte 9 makes
    // the header 32,737 bytes long. With a count of 1 a full record and the mark are left over.
    // Byte 208 is the width of DAY, the sixth descriptor, and byte 48 that of NAME, which at 29
    // makes the fields one byte less than the record.
    const std::vector<Damage> damages = {
        {"shorter than a header", [](QByteArray& file) { file.truncate(20); }},
        {"records cut off", [](QByteArray& file) { file.chop(40); }},
        {"record count lying", [](QByteArray& file) { file[4] = 50; }},
        {"header length past the end", [](QByteArray& file) { file[9] = 0x7F; }},
        {"fields longer than the record", [](QByteArray& file) { file[10] = 5; }},
        {"unknown version", [](QByteArray& file) { file[0] = 0x02; }},
        {"date field of another width", [](QByteArray& file) { file[32 * 6 + 16] = 6; }},
        {"a whole record past the count", [](QByteArray& file) { file[4] = 1; }},
        {"header a byte longer than its descriptors", [](QByteArray& file) { file[8] = char(file[8] + 1); }},
        {"a field narrower, the record as long", [](QByteArray& file) { file[32 + 16] = 29; }},
        {"a FoxPro header a byte past its backlink area, the byte not padding",
            [&](QByteArray& file) {
                withBacklinkArea(263)(file);
                // Here the length alone grows, from 488 to 489, so the extra byte is the first
                // record's deletion flag, a space and not NUL.
                file[8] = char(file[8] + 1);
            }},
    };
    // What real writers leave after the records: an end mark or not, and the
    // bytes of a record never finished.
    const std::vector<Damage> allowed = {
        {"no end mark", [](QByteArray& file) { file.chop(1); }},
        {"a FoxPro header with its backlink area", withBacklinkArea(263)},
        {"a header padded with NUL bytes",
            [](QByteArray& file) {
                // Unlike the longer header among the damages, these two bytes are really inserted,
                // so the length of 227 ends exactly where record 0 begins.
                file.insert(225, 2, '\0');
                file[8] = char(file[8] + 2);
            }},
        {"half a record before the end mark", [](QByteArray& file) { file.insert(file.size() - 1, 33, ' '); }},
        {"half a record and no end mark",
            [](QByteArray& file) {
                // The end mark goes first: 65 bytes are one short of a record, and with the mark
                // still there 66 would follow the last record, as many as a whole one.
                file.chop(1);
                file.append(65, ' ');
            }},
    };
    voskel::test::TempFolder folder;
    {
        auto database = take(Database::open(folder.path()));
        Transaction change(*database);
        Table* table = take(database->create(u"good"_s, personLayout));
        appendPerson(*table, {u"А"_s, {}, {}, {}, true, {}, false});
        appendPerson(*table, {u"Б"_s, {}, {}, {}, true, {}, false});
        take(change.commit());
    }
    QFile good(folder.path() + u"/good.dbf"_s);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray pristine = good.readAll();

    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        QByteArray bytes = pristine;
        damage.apply(bytes);
        QFile bad(folder.path() + u"/Bad.DBF"_s);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write(bytes);
        bad.close();
        auto database = take(Database::open(folder.path()));
        const auto opened = database->table(u"bad"_s);
        ASSERT_FALSE(opened);
        // The table is asked for as "bad", but the message must give the file's own spelling,
        // Bad.DBF, with its folder.
        EXPECT_TRUE(opened.error().message.contains(QDir::toNativeSeparators(bad.fileName())))
            << opened.error().message.toStdString();
    }
    for (const Damage& leftover : allowed) {
        SCOPED_TRACE(leftover.what);
        QByteArray bytes = pristine;
        leftover.apply(bytes);
        QFile kept(folder.path() + u"/kept.dbf"_s);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
        kept.write(bytes);
        kept.close();
        // A new database each round: one kept from the round before would still have the table
        // open, with the earlier bytes.
        auto database = take(Database::open(folder.path()));
        const Table* table = take(database->table(u"kept"_s));
        ASSERT_EQ(table->recordCount(), 2u);
        // The last record is the telling one: a header length or record length misread by even a
        // byte would shift its name.
        EXPECT_EQ(table->text(1, *table->fieldIndex("name")), u"Б"_s);
    }
}

TEST(DbfTable, NumberFieldsHoldTheirTextRightAligned)
{
    voskel::test::TempFolder folder;
    auto database = take(Database::open(folder.path()));
    Transaction change(*database);
    struct Case
    {
        int length;
        int decimals;
        Decimal value;
        QByteArray stored;
    };
    // Values round half away from zero: -0.005 becomes -0.01 and 2.5 becomes 3. The zero before
    // the point is given up when the width requires it: 0.5 is "0.50" in four places and ".50" in
    // three. INT64_MIN fills its 20 places, sign included.
    const std::vector<Case> cases = {
        {6, 2, Decimal(125, 1), " 12.50"},
        {6, 2, Decimal(-5, 3), " -0.01"},
        {6, 2, Decimal(), "  0.00"},
        {3, 2, Decimal(5, 1), ".50"},
        {4, 2, Decimal(-5, 1), "-.50"},
        {4, 2, Decimal(5, 1), "0.50"},
        {5, 0, Decimal::whole(-42), "  -42"},
        {5, 0, Decimal(25, 1), "    3"},
        {20, 0, Decimal(INT64_MIN, 0), "-9223372036854775808"},
        {10, 7, Decimal(1234567, 7), " 0.1234567"},
        {12, 3, Decimal(-1000001, 0), "-1000001.000"},
    };
    Layout layout;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        layout.push_back(
            {"N" + QByteArray::number(qsizetype(i)), FieldType::Numeric, cases[i].length, cases[i].decimals});
    }
    Table* table = take(database->create(u"texts"_s, layout));
    const Rec record = take(table->append());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].stored.toStdString());
        take(table->setNumber(record, int(i), cases[i].value));
        EXPECT_EQ(table->raw(record, int(i)), cases[i].stored);
    }
}

TEST(DbfTable, ValueThatDoesNotFitIsRefusedAndNothingChanges)
{
    voskel::test::TempFolder folder;
    auto database = take(Database::open(folder.path()));
    Transaction change(*database);
    Table* table = take(database->create(u"fit"_s,
        {{"N", FieldType::Numeric, 6, 2}, {"I", FieldType::Integer, 4, 0}, {"Y", FieldType::Currency, 8, 0},
            {"C", FieldType::Character, 5, 0}}));
    const Rec record = take(table->append());
    struct NumberCase
    {
        int field;
        Decimal value;
        bool fits;
    };
    // In six places with two decimals 999.99 just fits; -999.99 and 1000.00 need seven. The
    // integer field ends at 2^31 - 1. Currency keeps four decimals in 64 bits: INT64_MAX with
    // three would have to be multiplied by 10, which overflows, while -1234.56789 merely rounds to
    // -1234.5679.
    const std::vector<NumberCase> numbers = {
        {0, Decimal(99999, 2), true},
        {0, Decimal(-99999, 2), false},
        {0, Decimal::whole(1000), false},
        {0, Decimal(-9999, 2), true},
        {0, Decimal(-5, 3), true},
        {1, Decimal::whole(2147483647), true},
        {1, Decimal::whole(2147483648), false},
        {2, Decimal(INT64_MAX, 3), false},
        {2, Decimal(-123456789, 5), true},
    };
    for (const NumberCase& number : numbers) {
        SCOPED_TRACE(number.value.toString());
        const QByteArray before = table->raw(record, number.field);
        const auto stored = table->setNumber(record, number.field, number.value);
        EXPECT_EQ(bool(stored), number.fits);
        if (number.fits) {
            // Field 2 is the currency one, with four decimals. Rounding to two does nothing to the
            // integer field's accepted value, which is whole.
            EXPECT_EQ(table->number(record, number.field), number.value.rounded(number.field == 2 ? 4 : 2))
                << table->raw(record, number.field).toStdString();
        } else {
            EXPECT_EQ(table->raw(record, number.field), before);
            EXPECT_TRUE(stored.error().message.contains(u"fit.dbf"_s)) << stored.error().message.toStdString();
        }
    }
    struct TextCase
    {
        QString value;
        bool fits;
    };
    // The width counts bytes of a one-byte code page, so five Cyrillic letters fill the field.
    // Trailing spaces beyond it are dropped, while a sixth visible character is refused. The euro
    // sign is in cp1251; the omega and the emoji are not.
    const std::vector<TextCase> texts = {
        {u"Ёжик"_s, true},
        {u"Ёжики"_s, true},
        {u"Ёжики   "_s, true},
        {u"Ёжики!"_s, false},
        {u"Ω"_s, false},
        {u"€"_s, true},
        {u"a😀"_s, false},
    };
    // A known value to start from. After that `before` is the last accepted text, so the final
    // refusal in the list must leave "€" in place.
    take(table->setText(record, 3, u"старт"_s));
    for (const TextCase& text : texts) {
        SCOPED_TRACE(text.value.toStdString());
        const QString before = table->text(record, 3);
        const auto stored = table->setText(record, 3, text.value);
        EXPECT_EQ(bool(stored), text.fits);
        EXPECT_EQ(table->text(record, 3), text.fits ? text.value.trimmed() : before);
    }
    const auto refused = table->setText(record, 3, u"aΩ"_s);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().message.contains(u"Ω"_s)) << refused.error().message.toStdString();
}

TEST(DbfTable, NamesAreFoundWhateverTheirCaseAndReplacingLeavesOneFile)
{
    voskel::test::TempFolder folder;
    auto database = take(Database::open(folder.path()));
    makeTable(*database, u"DOS3_1.DBF"_s, {{"YEAR", FieldType::Character, 4, 0}});
    database->closeAll();

    Table* table = take(database->table(u"Dos3_1"_s));
    EXPECT_EQ(table->path(), folder.path() + u"/DOS3_1.DBF"_s);
    EXPECT_EQ(take(database->table(u"dos3_1.dbf"_s)), table);
    EXPECT_FALSE(database->table(u"Dos3_2"_s));

    // Creates over the open table under another spelling. The file keeps its first name; on a
    // case-sensitive file system a second one beside it would show up in the listing.
    makeTable(*database, u"dos3_1"_s, {{"YEAR", FieldType::Character, 4, 0}, {"COD", FieldType::Character, 12, 0}});
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList {u"DOS3_1.DBF"_s});
    // `table` was fetched before the replacement: the same object must serve on, now with the new
    // layout.
    EXPECT_EQ(table->layout().size(), 2u);
}

TEST(DbfTable, MebibytesOfAppendedRecordsArePackedAndWrittenInOrder)
{
    // Records of 66 bytes numbered 0 to 40,004 in COUNT, the first five
    // committed, the rest appended in one change, those divisible by 7 deleted
    // (5,715): 34,290 stay, their numbers summing to 800,180,010 - 114,294,285.
    voskel::test::TempFolder folder;
    auto database = take(Database::open(folder.path()));
    Table* table = makeTable(*database, u"many"_s, personLayout);
    const int count = *table->fieldIndex("count");
    const auto appendNumbered = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const Rec record = take(table->append());
            take(table->setNumber(record, count, Decimal::whole(i)));
        }
    };
    {
        Transaction change(*database);
        appendNumbered(0, 5);
        take(change.commit());
    }
    {
        Transaction change(*database);
        appendNumbered(5, 40005);
        // Until the pack a record's number equals its COUNT, so steps of 7 mark just the multiples
        // of 7, record 0 of the committed five included.
        for (Rec record = 0; record < table->recordCount(); record += 7) {
            table->setDeleted(record, true);
        }
        take(table->pack());
        take(change.commit());
    }
    // Count and sum would also come out right with the records written in the wrong order; the
    // pairwise comparison catches that.
    const auto output = python(uR"(
import sys
from dbfread import DBF
t = list(DBF(sys.argv[1]))
n = [r['COUNT'] for r in t]
print(len(n), sum(n), n[:3], n[-2:], all(a < b for a, b in zip(n, n[1:])))
)"_s,
        {table->path()});
    EXPECT_EQ(output.out, u"34290 685885725 [1, 2, 3] [40003, 40004] True\n"_s) << output.err.toStdString();
}

TEST(DbfTable, PackRemovesDeletedRecordsAndWithNoneDeletedWritesNothing)
{
    voskel::test::TempFolder folder;
    auto database = take(Database::open(folder.path()));
    Table* table = nullptr;
    {
        Transaction change(*database);
        table = take(database->create(u"packed"_s, personLayout));
        for (int i = 0; i < 6; ++i) {
            appendPerson(*table, {u"Запись %1"_s.arg(i), Decimal::whole(i), {}, {}, false, {}, i == 1 || i == 4});
        }
        take(change.commit());
    }
    {
        Transaction change(*database);
        take(table->pack());
        take(change.commit());
    }
    ASSERT_EQ(table->recordCount(), 4u);
    const std::vector<QString> expected = {u"Запись 0"_s, u"Запись 2"_s, u"Запись 3"_s, u"Запись 5"_s};
    for (Rec record = 0; record < 4; ++record) {
        EXPECT_EQ(table->text(record, 0), expected[record]);
        EXPECT_FALSE(table->isDeleted(record));
    }
    const auto output = python(uR"(
import sys
from dbfread import DBF
t = DBF(sys.argv[1])
print(len(t), len(t.deleted), ','.join(r['NAME'] for r in t))
)"_s,
        {table->path()});
    EXPECT_EQ(output.out, u"4 0 Запись 0,Запись 2,Запись 3,Запись 5\n"_s) << output.err.toStdString();

    const auto before = snapshot(folder.path());
    {
        // The first write attempted would fail and every later one too, so `fired` staying false
        // shows that the commit tried none. The snapshot alone would miss a rewrite with the same
        // bytes.
        disk::FaultInjection everyWriteFails(1, disk::FaultInjection::Mode::FailFromThenOn);
        Transaction change(*database);
        take(table->pack());
        take(change.commit());
        EXPECT_FALSE(everyWriteFails.fired());
    }
    EXPECT_EQ(snapshot(folder.path()), before);
}

/// Records moved by a transaction, with changes before and after the move.
struct Moves
{
    const char* name;
    // Run twice on the same table, first dropped and then committed, so it must rely on nothing
    // but the six starting records and keep no state of its own.
    std::function<void(Table&)> change;
    QStringList afterwards;  ///< the names, "-" marking a record deleted
};

/// The names of a table's records, "-" before a deleted one's.
QStringList namesOf(const Table& table)
{
    QStringList names;
    for (Rec record = 0; record < table.recordCount(); ++record) {
        names.push_back((table.isDeleted(record) ? u"-"_s : QString()) + table.text(record, 0));
    }
    return names;
}

void rename(Table& table, Rec record, const QString& name)
{
    take(table.setText(record, 0, name));
}

void appendNamed(Table& table, const QString& name)
{
    rename(table, take(table.append()), name);
}

TEST(DbfTable, MovedRecordsReadAsTheyAreWrittenAndADroppedChangeLeavesThemAsBefore)
{
    const QStringList before {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s};
    const Moves cases[] = {
        {"a changed record packed forward",
            [](Table& table) {
                rename(table, 3, u"D"_s);
                table.setDeleted(1, true);
                take(table.pack());
            },
            {u"a"_s, u"c"_s, u"D"_s, u"e"_s, u"f"_s}},
        {"appended after a pack and packed again",
            [](Table& table) {
                // After the first pack the numbers are b 0, c 1, d 2, e 3, f 4, and g is appended
                // as 5; so 1 renames c and 3 deletes e.
                table.setDeleted(0, true);
                take(table.pack());
                appendNamed(table, u"g"_s);
                rename(table, 1, u"C"_s);
                table.setDeleted(3, true);
                take(table.pack());
            },
            {u"b"_s, u"C"_s, u"d"_s, u"f"_s, u"g"_s}},
        {"kept backwards, a changed one among them, then appended",
            [](Table& table) {
                rename(table, 4, u"E"_s);
                // The old numbers are given in their new order: 5, 4, 2, 0 makes f, E, c, a.
                // Deleting 0 then marks f, which stays in the table as no pack follows.
                table.keepOnly({5, 4, 2, 0});
                appendNamed(table, u"g"_s);
                table.setDeleted(0, true);
            },
            {u"-f"_s, u"E"_s, u"c"_s, u"a"_s, u"g"_s}},
        {"kept, then packed",
            [](Table& table) {
                appendNamed(table, u"g"_s);
                // Gives g, d, b, c, so deleting 1 takes away d, and an appended record comes to
                // stand before the file's own.
                table.keepOnly({6, 3, 1, 2});
                table.setDeleted(1, true);
                take(table.pack());
            },
            {u"g"_s, u"b"_s, u"c"_s}},
        {"appended, changed and packed with the records before them, then appended again",
            [](Table& table) {
                // g and h become 6 and 7. Deleting 2 and 7 removes a committed record and an
                // appended one, so G moves from 6 to 5 and i is appended as 6.
                appendNamed(table, u"g"_s);
                appendNamed(table, u"h"_s);
                rename(table, 6, u"G"_s);
                table.setDeleted(2, true);
                table.setDeleted(7, true);
                take(table.pack());
                appendNamed(table, u"i"_s);
            },
            {u"a"_s, u"b"_s, u"d"_s, u"e"_s, u"f"_s, u"G"_s, u"i"_s}},
        {"emptied and filled again, then packed",
            [](Table& table) {
                // The new records take numbers 0 to 2, which belonged to a, b and c; the pack must
                // move the new ones.
                take(table.zap());
                for (const QString& name : {u"x"_s, u"y"_s, u"z"_s}) {
                    appendNamed(table, name);
                }
                table.setDeleted(0, true);
                take(table.pack());
            },
            {u"y"_s, u"z"_s}},
    };
    for (const Moves& moves : cases) {
        SCOPED_TRACE(moves.name);
        voskel::test::TempFolder folder;
        auto database = take(Database::open(folder.path()));
        Table* table = makeTable(*database, u"moved"_s, {{"NAME", FieldType::Character, 10, 0}});
        {
            Transaction change(*database);
            for (const QString& name : before) {
                appendNamed(*table, name);
            }
            take(change.commit());
        }
        {
            // Goes out of scope without a commit, which must undo the moves, the appends and the
            // deletion marks alike.
            Transaction dropped(*database);
            moves.change(*table);
            EXPECT_EQ(namesOf(*table), moves.afterwards);
        }
        EXPECT_EQ(namesOf(*table), before);
        {
            Transaction change(*database);
            moves.change(*table);
            take(change.commit());
        }
        EXPECT_EQ(namesOf(*table), moves.afterwards);
        // Until here the names may come from memory; after closing they have to be read from the
        // committed file.
        database->closeAll();
        EXPECT_EQ(namesOf(*take(database->table(u"moved"_s))), moves.afterwards);
    }
}

}  // namespace
}  // namespace voskel::dbf::test
