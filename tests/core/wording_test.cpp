// The wording of messages: nouns agreed with their counts, and sentences
// ended once, in the rule and in the messages of the table layer.

#include "dbf_support.h"
#include "platform/wording.h"

#include <QDir>
#include <QFile>
#include <limits>

namespace voskel {
namespace {

using dbf::test::take;
using namespace Qt::Literals::StringLiterals;

// The last two digits choose the form: 11 to 14 take the third, otherwise a last digit of 1 takes
// the first, 2 to 4 the second and the rest the third. So 101 gives "запись" but 111 gives
// "записей". The sign plays no part: -23 agrees as 23 does.
TEST(Wording, ANounAgreesWithEveryCount)
{
    // The lowest qint64 has no positive counterpart, so a rule that negates the count first would
    // overflow on the last row.
    const struct
    {
        qint64 count;
        QString named;  ///< nominative forms
        QString ofCount;  ///< after "из", genitive forms
    } cases[] = {
        {0, u"0 записей"_s, u"столбцов"_s},
        {1, u"1 запись"_s, u"столбца"_s},
        {2, u"2 записи"_s, u"столбцов"_s},
        {4, u"4 записи"_s, u"столбцов"_s},
        {5, u"5 записей"_s, u"столбцов"_s},
        {11, u"11 записей"_s, u"столбцов"_s},
        {12, u"12 записей"_s, u"столбцов"_s},
        {14, u"14 записей"_s, u"столбцов"_s},
        {21, u"21 запись"_s, u"столбца"_s},
        {22, u"22 записи"_s, u"столбцов"_s},
        {25, u"25 записей"_s, u"столбцов"_s},
        {101, u"101 запись"_s, u"столбца"_s},
        {111, u"111 записей"_s, u"столбцов"_s},
        {112, u"112 записей"_s, u"столбцов"_s},
        {1'000'000, u"1000000 записей"_s, u"столбцов"_s},
        {-1, u"-1 запись"_s, u"столбца"_s},
        {-23, u"-23 записи"_s, u"столбцов"_s},
        {std::numeric_limits<qint64>::min(), u"-9223372036854775808 записей"_s, u"столбцов"_s},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(counted(entry.count, u"запись", u"записи", u"записей").toStdString(), entry.named.toStdString());
        // After "из" there are only two forms, singular for 1, 21 or 101 and plural for the rest,
        // so the plural is passed twice. The noun alone would not tell which row failed, hence the
        // count in the failure text.
        EXPECT_EQ(
            agreedNoun(entry.count, u"столбца", u"столбцов", u"столбцов").toStdString(), entry.ofCount.toStdString())
            << entry.count;
    }
}

// A closing point or exclamation mark is kept, a closing bracket still needs a point after it, and
// an empty text becomes a lone point.
TEST(Wording, ASentenceEndsWithOnePoint)
{
    const struct
    {
        QString text;
        QString ended;
    } cases[] = {
        {u"файла нет"_s, u"файла нет."_s},
        {u"неизвестного вида (байт версии 0x83)."_s, u"неизвестного вида (байт версии 0x83)."_s},
        {u"Сократите его!"_s, u"Сократите его!"_s},
        {u"(байт версии 0x00)"_s, u"(байт версии 0x00)."_s},
        {QString(), u"."_s},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(endedSentence(entry.text).toStdString(), entry.ended.toStdString());
    }
}

/// The table layer's messages quote counts of records, bytes and characters.
TEST(Wording, TheTableLayerAgreesEachNounWithItsCount)
{
    const voskel::test::TempFolder folder;
    {
        // This scope ends the first database before the file is patched below, so the later open
        // reads the changed header afresh.
        auto database = take(dbf::Database::open(folder.path()));
        {
            // The widths select the noun forms in the messages: 1 and 21 call for "знак", 2 for
            // "знака".
            dbf::Transaction change(*database);
            (void)take(database->create(u"narrow"_s,
                {{"C", dbf::FieldType::Character, 1, 0}, {"N", dbf::FieldType::Numeric, 2, 0},
                    {"W", dbf::FieldType::Character, 21, 0}}));
            take(change.commit());
        }
        // This transaction is never committed, so the appended record does not reach the file and
        // the table still holds none when its size is checked below.
        dbf::Transaction change(*database);
        dbf::Table* table = take(database->table(u"narrow"_s));
        const dbf::Rec record = take(table->append());
        const QString path = QDir::toNativeSeparators(table->path());
        const struct
        {
            Result<> refused;
            QString message;
        } cases[] = {
            {table->setText(record, 0, u"ab"_s), u"Текст «ab» длиннее, чем поле C таблицы %1 (1 знак)."_s.arg(path)},
            {table->setText(record, 2, QString(22, u'ж')),
                u"Текст «%1» длиннее, чем поле W таблицы %2 (21 знак)."_s.arg(QString(22, u'ж'), path)},
            {table->setNumber(record, 1, Decimal::whole(123)),
                u"Число 123 не помещается в поле N таблицы %1 (2 знака, 0 после точки)."_s.arg(path)},
            {table->setRaw(record, 0, "abc"), u"Нельзя записать 3 байта в поле C таблицы %1 длиной 1."_s.arg(path)},
        };
        for (const auto& entry : cases) {
            ASSERT_FALSE(entry.refused);
            EXPECT_EQ(entry.refused.error().message.toStdString(), entry.message.toStdString());
        }
    }
    // The header's record count says 1 of a table that holds none: a header of
    // 32 × 4 + 1 = 129 bytes and the end mark make 130, where 129 + 25 are needed.
    const QString file = QDir(folder.path()).filePath(u"narrow.dbf"_s);
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.seek(4);
    // The count is four bytes, lowest first. The explicit length keeps the zero bytes, at the
    // first of which QByteArray would otherwise stop.
    damaged.write(QByteArray("\x01\x00\x00\x00", 4));
    damaged.close();
    auto database = take(dbf::Database::open(folder.path()));
    // Opening the folder succeeds; the damage is reported when the table is asked for. One record
    // takes 25 bytes: a deletion mark and fields of 1, 2 and 21.
    const auto opened = database->table(u"narrow"_s);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message.toStdString(),
        u"Таблица %1 повреждена: заголовок называет 1 запись, а в файле 130 байт вместо 154."_s
            .arg(QDir::toNativeSeparators(file))
            .toStdString());
}

}  // namespace
}  // namespace voskel
