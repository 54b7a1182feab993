// A received file whose member's header disagrees with its records is refused
// naming the member; a member of other widths than ours is read as it is.

#include "dbf_support.h"
#include "exchange/transfer_file.h"
#include "platform/program_folder.h"
#include "shell/service_tables.h"
#include "support/installation.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace voskel::exchange {
namespace {

using dbf::test::snapshot;
using dbf::test::take;

// The same folder of members is packed twice, once whole and once after four header bytes of
// comm_q7 are changed. Both archives go through openTransferFile, so the refusal can come from the
// record count alone.
TEST(ReceivedMembers, AHeaderThatLeavesOutARecordIsRefusedAndOtherWidthsAreRead)
{
    test::NewWorkspace installation;
    take(shell::storeRegistration(*installation.bank, {u"77"_s, u"05"_s, u"Москва"_s, u"77005"_s}));
    (void)take(shell::stampServiceTable(*installation.bank));
    // QFile::copy below takes serv.dbf as it lies on disk, so the bank lets go of its tables
    // first.
    installation.bank->closeAll();
    test::TempFolder place;

    // A file of two organisations, its comm_q7 of a sibling's widths: a name of 30 characters.
    const QString members = place.file(u"members/tmp/"_s);
    ASSERT_TRUE(QFile::copy(installation.dataFile(u"serv.dbf"_s), members + u"serv.dbf"_s));
    {
        auto folder = take(dbf::Database::open(members));
        dbf::Transaction change(*folder);
        dbf::Table* organisations = take(folder->create(u"comm_q7"_s,
            {{"year", dbf::FieldType::Character, 4, 0}, {"cod", dbf::FieldType::Character, 12, 0},
                {"s_name", dbf::FieldType::Character, 30, 0}}));
        for (const QString& code : {u"77001mp00005"_s, u"77002mp00005"_s}) {
            const dbf::Rec record = take(organisations->append());
            test::storeFields(*organisations, record, {{"year", u"2021"_s}, {"cod", code}, {"s_name", u"Больница"_s}});
        }
        take(change.commit());
    }
    // 7za gets the relative name tmp and runs in the members folder, so the members lie under tmp
    // in the archive. The lambda returns a value, which rules out ASSERT inside it.
    const auto archive = [&](const QString& name) {
        const QString path = place.file(name);
        EXPECT_EQ(test::run(u"7za"_s, {u"a"_s, u"-mx=1"_s, path, u"tmp"_s}, place.file(u"members"_s)).exitCode, 0);
        return path;
    };
    const QString whole = archive(u"whole.7z"_s);
    {
        QFile organisations(members + u"comm_q7.dbf"_s);
        // A DBF header keeps its record count in bytes 4 to 7, lowest byte first. ReadWrite keeps
        // the rest of the file, where WriteOnly would empty it.
        ASSERT_TRUE(organisations.open(QIODevice::ReadWrite) && organisations.seek(4));
        organisations.write(QByteArray("\x01\x00\x00\x00", 4));  // one record of two
    }
    const QString countShort = archive(u"short.7z"_s);
    // Taken before either archive is opened and compared at the end, so it shows that neither the
    // accepted file nor the refused one changes the bank.
    const auto bankBefore = snapshot(installation.folder.dataFolder());

    {
        TransferFile read = take(openTransferFile(installation.workspace, whole));
        ASSERT_EQ(read.organisations().size(), 2u);
        EXPECT_EQ(read.organisations()[1].code, u"77002mp00005"_s);
    }
    const Result<TransferFile> refused = openTransferFile(installation.workspace, countShort);
    // Has to stop the test: error() may be read only when the result holds no value.
    ASSERT_FALSE(refused) << "the second organisation is lost without a word";
    const QString& why = refused.error().message;
    EXPECT_TRUE(why.contains(nativePath(countShort))) << why.toStdString();
    EXPECT_TRUE(why.contains(u"comm_q7.dbf"_s)) << why.toStdString();
    EXPECT_TRUE(why.contains(u"заголовок называет 1 запись, а в файле за ними еще"_s)) << why.toStdString();
    EXPECT_EQ(snapshot(installation.folder.dataFolder()), bankBefore);
}

}  // namespace
}  // namespace voskel::exchange
