// Reading the archiver's technical listing: which entries are plain files,
// their sizes, and the encrypted mark.

#include "platform/archiver.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace voskel {
namespace {

TEST(ArchiveListing, ReadsEachEntryAndMarksAllButPlainFiles)
{
    // The block above the long line of dashes describes the archive itself, so nine Path lines
    // must give eight entries. The capital D marks a folder, while the lower-case d of dbf/device
    // makes it neither folder nor plain file. The hard link and the Anti entry have no attributes
    // at all and are told by their own lines.
    const QString listing
        = u"Listing archive: in.7z\r\n"
          u"--\r\nPath = in.7z\r\nType = 7z\r\n\r\n"
          u"----------\r\n"
          u"Path = dbf\r\nSize = 0\r\nAttributes = D drwxr-xr-x\r\n\r\n"
          u"Path = dbf/Dos3_1.dbf\r\nSize = 1234\r\nAttributes = A -rw-r--r--\r\nEncrypted = -\r\n\r\n"
          u"Path = tmp\\serv.fpt\r\nSize = 99999999999999999999\r\nAttributes = A\r\n\r\n"
          u"Path = dbf/link.dbf\r\nSize = 4\r\nAttributes = A lrwxrwxrwx\r\n\r\n"
          u"Path = dbf/hard.dbf\r\nSize = 4\r\nHard Link = dbf/Dos3_1.dbf\r\n\r\n"
          u"Path = dbf/gone.dbf\r\nSize = 0\r\nAnti = +\r\n\r\n"
          u"Path = dbf/device\r\nSize = 0\r\nAttributes = d\r\n\r\n"
          u"Path = secret.dbf\r\nSize = -5\r\nEncrypted = +\r\n"_s;
    const std::optional<QList<ListedEntry>> entries = parseListing(listing);
    ASSERT_TRUE(entries);

    struct Expected
    {
        QString path;
        qint64 size;
        bool isFolder;
        bool isPlainFile;
        bool encrypted;
    };
    // 99999999999999999999 does not fit in 64 bits. Reported as the largest value, it exceeds any
    // lower limit it is compared with; -5 is treated alike.
    const qint64 most = std::numeric_limits<qint64>::max();
    const std::vector<Expected> expected {
        {u"dbf"_s, 0, true, false, false}, {u"dbf/Dos3_1.dbf"_s, 1234, false, true, false},
        {u"tmp\\serv.fpt"_s, most, false, true, false},  // a size past counting is not small
        {u"dbf/link.dbf"_s, 4, false, false, false}, {u"dbf/hard.dbf"_s, 4, false, false, false},
        {u"dbf/gone.dbf"_s, 0, false, false, false}, {u"dbf/device"_s, 0, false, false, false},
        {u"secret.dbf"_s, most, false, true, true},  // nor is a negative one
    };
    // Fatal, because the loop indexes the entries by the expected count.
    ASSERT_EQ(entries->size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const ListedEntry& got = (*entries)[qsizetype(i)];
        SCOPED_TRACE(expected[i].path.toStdString());
        EXPECT_EQ(got.entry.path, expected[i].path);
        EXPECT_EQ(got.entry.size, expected[i].size);
        EXPECT_EQ(got.entry.isFolder, expected[i].isFolder);
        EXPECT_EQ(got.entry.isPlainFile, expected[i].isPlainFile);
        EXPECT_EQ(got.encrypted, expected[i].encrypted);
    }
}

TEST(ArchiveListing, AListingWithoutItsLineOfDashesGivesNothing)
{
    // Text without the line gives no list at all, while a listing with the line and no entries
    // after it gives an empty list. Bare \n line ends are read as well as \r\n.
    EXPECT_FALSE(parseListing(u"Path = a.dbf\nSize = 1\n"_s));
    EXPECT_TRUE(parseListing(u"--\nPath = a.7z\n----------\n"_s)->isEmpty());
}

}  // namespace
}  // namespace voskel
