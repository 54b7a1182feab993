// A bank with one damaged table, as a failing disk, a hand edit or another
// program leaves it: the start names the table and what is wrong and offers
// only the restore, the correction refuses a damaged key, and neither changes
// a byte of the bank.

#include "data/layouts.h"
#include "platform/program_folder.h"
#include "program.h"
#include "shell/correction.h"
#include "shell/service_tables.h"
#include "shell/windows/correction_window.h"
#include "shell/year_list.h"
#include "support/installation.h"
#include "windows/dialogue.h"

#include <QDir>
#include <QFile>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

namespace {

using dbf::test::snapshot;
using dbf::test::take;

// Builds a small valid bank, spoils one table, then runs either Program::start or
// shell::correctDatabase under a scripted dialogue that accepts just the expected notice. Most
// damage is done to raw bytes, at offsets the helpers work out from the table's own header; the
// width test rebuilds a table through the database instead. Where a refusal is expected, the files
// are compared with a snapshot taken after the damage and before the run, so the damage itself
// belongs to the baseline.
const QString restoreAdvice = u"Необходимо провести операцию ВОССТАНОВЛЕНИЯ"_s;

/// A registered bank of region 77, department 05, with three organisations of
/// 2021 whose count records hold 100, 432 and 398 in row 01, column 11.
struct SmallBank : test::NewWorkspace
{
    SmallBank()
    {
        // The installation code 77005 is the region 77 followed by the department 05. The
        // registration cases below spoil one of these three values and expect the mismatch or the
        // bad digit to be named.
        take(shell::storeRegistration(*bank, {u"77"_s, u"05"_s, u"Москва"_s, u"77005"_s}));
        (void)take(shell::stampServiceTable(*bank));
        // Without this the start could add missing years itself, and the comparison of bytes would
        // fail for a reason other than the damage.
        take(shell::completeYearList(*bank, QDate::currentDate().year()));  // what the start would add
        const std::pair<QString, QString> organisations[]
            = {{u"77001mp00005"_s, u"100"_s}, {u"77002mp00005"_s, u"432"_s}, {u"77003mp00005"_s, u"398"_s}};
        for (const auto& [code, films] : organisations) {
            appendRegisterRow(u"All_Org2"_s, {{"year", u"2021"_s}, {"cod", code}, {"s_name", u"Поликлиника"_s}});
            appendRecord(u"Comm_Q7"_s, {{"year", u"2021"_s}, {"cod", code}, {"s_name", u"Поликлиника"_s}});
            appendRecord(u"Dos3_1"_s, {{"year", u"2021"_s}, {"cod", code}, {"typ", u"1"_s}, {"pp0111", films}});
        }
        // The tests go on to edit and read the files directly, so the bank lets go of its tables
        // first.
        bank->closeAll();
    }

    /// The data folder's files but the index files, which every start rebuilds and every exit deletes.
    [[nodiscard]] std::map<QString, QByteArray> bankFiles() const
    {
        auto files = snapshot(folder.dataFolder());
        std::erase_if(files, [](const auto& file) { return file.first.endsWith(u".idx"_s, Qt::CaseInsensitive); });
        return files;
    }

    [[nodiscard]] QString native(const QString& fileName) const { return nativePath(dataFile(fileName)); }

    /// Changes the bytes of a file of the data folder.
    void damage(const QString& fileName, const std::function<void(QByteArray&)>& change) const
    {
        // Reads the whole file, lets the callback change the bytes in memory and writes them back.
        // A failed ASSERT here leaves only this method, not the test that called it, though the
        // test still counts as failed.
        QFile file(dataFile(fileName));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        change(bytes);
        // Reading moved the position to the end and resize does not bring it back; without the
        // seek the bytes would land behind a gap.
        ASSERT_TRUE(file.resize(0) && file.seek(0));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
};

/// The offset of a field's descriptor in a table's header.
int descriptorOf(const QByteArray& table, const char* field)
{
    // A DBF header is 32 bytes, then one descriptor of 32 bytes per field, closed by 0x0D. The
    // name stands first in its descriptor and ends at a zero byte, so qstricmp can compare it in
    // place, ignoring case. Callers add 11 to reach the type and 16 to reach the length.
    for (int at = 32; at + 32 <= table.size() && table[at] != 0x0D; at += 32) {
        if (qstricmp(table.constData() + at, field) == 0) {
            return at;
        }
    }
    // ASSERT macros need a function returning void, so the failure is recorded and 0 handed back.
    ADD_FAILURE() << "no field " << field;
    return 0;
}

/// The offset of a field of a record (1-based, as the messages count).
int fieldOf(const QByteArray& table, int record, const char* field)
{
    // Both lengths are stored low byte first. The casts matter where char is signed: 2178 is
    // stored as 0x82 0x08, and 0x82 would otherwise widen to a negative number.
    const int headerLength = static_cast<unsigned char>(table[8]) | (static_cast<unsigned char>(table[9]) << 8);
    const int recordLength = static_cast<unsigned char>(table[10]) | (static_cast<unsigned char>(table[11]) << 8);
    // Starts at 1 because the deletion mark takes the first byte of a record.
    int offset = 1;
    for (int at = 32; table[at] != 0x0D; at += 32) {
        if (qstricmp(table.constData() + at, field) == 0) {
            // Records count from 1: with records of 86 bytes, record 3 starts 172 bytes after the
            // header.
            return headerLength + (record - 1) * recordLength + offset;
        }
        offset += static_cast<unsigned char>(table[at + 16]);
    }
    ADD_FAILURE() << "no field " << field;
    return 0;
}

// Overwrites the record count in bytes 4 to 7, low byte first, and leaves the records as they are,
// so that header and file disagree.
void setCount(QByteArray& table, quint32 count)
{
    for (int i = 0; i < 4; ++i) {
        table[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    }
}

int layoutWidth(const char* table, const char* field)
{
    // Takes the width from the program's own layout, so the expected messages follow it. Table and
    // field must exist there, as neither result is tested for null.
    return data::findTable(QString::fromLatin1(table))->field(field)->length;
}

TEST(DamagedBank, TheStartNamesTheDamagedTableOffersOnlyTheRestoreAndChangesNothing)
{
    const int countWidth = layoutWidth("Dos3_1", "pp0111");
    // The numbers follow from three records per table. A count of 2 leaves 1 x 2178 bytes over; a
    // count of 0 leaves 3 x 86 = 258. The header of 183 fields is 32 + 183 x 32 + 1 = 5889, or
    // 0x1701, so a low byte of 0x02 makes it 5890. Cutting cod from 12 to 11 brings the fields,
    // deletion mark included, to 85 of 86.
    const struct
    {
        const char* what;
        QString file;
        std::function<void(QByteArray&)> damage;
        QString reason;  ///< after the table's path
    } cases[] = {
        {"a count smaller than the records", u"Dos3_1.dbf"_s, [](QByteArray& t) { setCount(t, 2); },
            u"заголовок называет 2 записи, а в файле за ними еще 2178 байт, не меньше записи длиной 2178."_s},
        {"a count of none", u"All_Org2.dbf"_s, [](QByteArray& t) { setCount(t, 0); },
            u"заголовок называет 0 записей, а в файле за ними еще 258 байт, не меньше записи длиной 86."_s},
        {"a header a byte longer than its descriptors", u"Dos3_1.dbf"_s, [](QByteArray& t) { t[8] = 0x02; },
            u"длина заголовка 5890 не равна длине описания 183 полей (5889)."_s},
        {"a field narrower than the record leaves room for", u"All_Org2.dbf"_s,
            [](QByteArray& t) { t[descriptorOf(t, "cod") + 16] = 11; }, u"поля занимают 85 байт записи длиной 86."_s},
        {"a field of another type than ours", u"Dos3_1.dbf"_s,
            [](QByteArray& t) { t[descriptorOf(t, "pp0111") + 11] = 'C'; },
            u"поле pp0111 типа C длиной %1, а должно быть типа N длиной %1."_s.arg(countWidth)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallBank bank;
        bank.damage(c.file, c.damage);
        const auto before = bank.bankFiles();
        {
            test::Dialogue dialogue({ui::expectNotice({u"Нарушена целостность базы данных !"_s, QString(),
                u"Таблица %1 повреждена: %2"_s.arg(bank.native(c.file), c.reason), QString(), restoreAdvice})});
            // Program and dialogue end with this block, so the files are compared after the
            // program has gone, and whatever it does on leaving is covered too.
            Program program(bank.folder);
            ASSERT_TRUE(program.start());
            EXPECT_TRUE(program.context().gM11) << "the menu offers more than the restore";
        }
        EXPECT_TRUE(bank.bankFiles() == before) << "the bank changed";
    }
}

TEST(DamagedBank, AFieldOfAnotherWidthIsDamageOnlyWhenNoUpgradeBringsIt)
{
    // Comm_SF3 made anew with a code one character short, its header whole.
    const int codeWidth = layoutWidth("Comm_SF3", "cod");
    // Going through the database keeps header, descriptors and record length in agreement, so only
    // the comparison with the expected layout can find the short code. The width is changed in a
    // local copy of the layout, and the database is closed when the lambda returns.
    const auto narrowCode = [codeWidth](const SmallBank& bank, const QString& name) {
        dbf::Layout layout = data::findTable(u"Comm_SF3"_s)->fields;
        for (dbf::Field& field : layout) {
            if (field.name == "cod") {
                field.length = codeWidth - 1;
            }
        }
        auto database = take(dbf::Database::open(bank.folder.dataFolder()));
        dbf::Transaction change(*database);
        (void)take(database->create(name, layout));
        take(change.commit());
    };
    {
        SmallBank bank;
        narrowCode(bank, u"Comm_SF3"_s);
        const auto before = bank.bankFiles();
        test::Dialogue dialogue({ui::expectNotice({u"Нарушена целостность базы данных !"_s, QString(),
            u"Таблица %1 повреждена: поле cod типа C длиной %2, а должно быть типа C длиной %3."_s
                .arg(bank.native(u"Comm_SF3.dbf"_s))
                .arg(codeWidth - 1)
                .arg(codeWidth),
            QString(), restoreAdvice})});
        Program program(bank.folder);
        ASSERT_TRUE(program.start());
        EXPECT_TRUE(program.context().gM11);
        EXPECT_TRUE(bank.bankFiles() == before) << "the bank changed";
    }
    // An older table beside an upgrade file of our layout: the check follows the upgrade and finds it whole.
    SmallBank bank;
    {
        // The same narrow table must now pass, because CommsF3n with the full layout lies beside
        // it. The start is expected to report a finished upgrade and leave gM11 false, the
        // opposite of the case above.
        auto database = take(dbf::Database::open(bank.folder.dataFolder()));
        dbf::Transaction change(*database);
        (void)take(database->create(u"CommsF3n"_s, data::findTable(u"Comm_SF3"_s)->fields));
        take(change.commit());
    }
    narrowCode(bank, u"Comm_SF3"_s);
    test::Dialogue dialogue({ui::expectNotice({u"Обновление информационных файлов успешно завершено!"_s})});
    Program program(bank.folder);
    ASSERT_TRUE(program.start());
    EXPECT_FALSE(program.context().gM11);
}

TEST(DamagedBank, TheStartNamesADamagedRegistrationOrCatalogueRecord)
{
    // Replaces exactly the field's width in record 1, so nothing behind it shifts and the zero
    // bytes are the only damage.
    const auto zeroBytes = [](const char* field, int width) {
        return [field, width](QByteArray& t) { t.replace(fieldOf(t, 1, field), width, QByteArray(width, '\0')); };
    };
    // Region 77 becomes 7Z and department 05 becomes a blank and a 5, so each fails the test for
    // two digits. In the catalogue, zero bytes and blanks have to give different reasons, and the
    // notice must carry the number of the record that was hit, 1 or 2.
    const struct
    {
        const char* what;
        QString file;
        std::function<void(QByteArray&)> damage;
        QStringList notice;  ///< with the table's path as %1
    } cases[] = {
        {"an installation code of zero bytes", u"serv_Q7.dbf"_s, zeroBytes("codpr", 5),
            {u"Не удалось прочитать регистрацию программы."_s, u" "_s,
                u"Таблица %1 повреждена: поле codpr (код установки) не 77005, как дают код региона и номер отделения."_s}},
        {"a region code of a letter", u"serv_Q7.dbf"_s, [](QByteArray& t) { t[fieldOf(t, 1, "ind_t") + 1] = 'Z'; },
            {u"Не удалось прочитать регистрацию программы."_s, u" "_s,
                u"Таблица %1 повреждена: поле ind_t (код региона) не из двух цифр."_s}},
        {"a department of one digit", u"serv_Q7.dbf"_s, [](QByteArray& t) { t[fieldOf(t, 1, "ind_d")] = ' '; },
            {u"Не удалось прочитать регистрацию программы."_s, u" "_s,
                u"Таблица %1 повреждена: поле ind_d (номер отделения) не из двух цифр."_s}},
        {"a catalogued name of zero bytes", u"f_tabQ7.dbf"_s, zeroBytes("file_n", 20),
            {u"Нарушена целостность базы данных !"_s, QString(),
                u"Запись 1 каталога %1 повреждена: в поле file_n нулевые байты."_s, QString(), restoreAdvice}},
        {"a catalogued name of blanks", u"f_tabQ7.dbf"_s,
            [](QByteArray& t) { t.replace(fieldOf(t, 2, "file_n"), 20, QByteArray(20, ' ')); },
            {u"Нарушена целостность базы данных !"_s, QString(),
                u"Запись 2 каталога %1 повреждена: поле file_n пусто."_s, QString(), restoreAdvice}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallBank bank;
        bank.damage(c.file, c.damage);
        const auto before = bank.bankFiles();
        {
            // The table of cases is const and the path differs with each bank, so %1 is filled in
            // on a copy.
            QStringList notice = c.notice;
            notice.replaceInStrings(u"%1"_s, bank.native(c.file));
            test::Dialogue dialogue({ui::expectNotice(notice)});
            Program program(bank.folder);
            ASSERT_TRUE(program.start());
            EXPECT_TRUE(program.context().gM11) << "the menu offers more than the restore";
            EXPECT_NE(program.context().gcCodPr, u"     "_s);
        }
        EXPECT_TRUE(bank.bankFiles() == before) << "the bank changed";
    }
}

TEST(DamagedBank, TheCorrectionNamesADamagedKeyAndDropsNothing)
{
    // The replacement is as long as the bytes given, so they must fit the field: at most 12 for
    // cod and 4 for year.
    const auto put = [](int record, const char* field, QByteArray bytes) {
        return [=](QByteArray& t) { t.replace(fieldOf(t, record, field), bytes.size(), bytes); };
    };
    // The expected byte is the first bad one in the field. The code with zero bytes inside needs
    // its length of 12 spelled out, as a C string would end at the first zero. Its last digits are
    // written as \x30\x30\x35 because plain digits after \0 would be read as part of an octal
    // escape.
    const struct
    {
        const char* what;
        QString file;
        std::function<void(QByteArray&)> damage;
        QString reason;  ///< after the table's path
    } cases[] = {
        {"a letter of another alphabet in a code", u"All_Org2.dbf"_s, put(2, "cod", "\xCD"),
            u"в записи 2 поле cod содержит недопустимый байт 0xCD."_s},
        {"zero bytes in a code", u"All_Org2.dbf"_s, put(3, "cod", QByteArray("77003mp\0\0\x30\x30\x35", 12)),
            u"в записи 3 поле cod содержит недопустимый байт 0x00."_s},
        {"a code of zero bytes in the general data", u"Comm_Q7.dbf"_s, put(1, "cod", QByteArray(12, '\0')),
            u"в записи 1 поле cod содержит недопустимый байт 0x00."_s},
        {"a code of zero bytes in the counts", u"Dos3_1.dbf"_s, put(2, "cod", QByteArray(12, '\0')),
            u"в записи 2 поле cod содержит недопустимый байт 0x00."_s},
        {"a year of zero bytes", u"Dos3_1.dbf"_s, put(3, "year", QByteArray(4, '\0')),
            u"в записи 3 поле year содержит недопустимый байт 0x00."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallBank bank;
        bank.damage(c.file, c.damage);
        const auto before = bank.bankFiles();
        test::Dialogue dialogue({ui::expectNotice({u"Коррекция базы данных НЕ проведена!"_s, QString(),
            u"Таблица %1 повреждена: %2"_s.arg(bank.native(c.file), c.reason)})});
        shell::correctDatabase(bank.workspace);
        // Closes the tables the correction may have opened before their files are read for the
        // comparison.
        bank.bank->closeAll();
        EXPECT_TRUE(bank.bankFiles() == before) << "the bank changed";
    }
}

}  // namespace
