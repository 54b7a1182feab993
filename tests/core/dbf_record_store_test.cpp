// The record store of an open table, set against a plain list of records:
// after every step each record shows what the list holds, the store keeps its
// rules, and a commit in place writes every record that differs from the file.

#include "platform/dbf/record_store.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace voskel::dbf::test {
namespace {

/// Records of 4 KiB: 256 stand in one appended block.
constexpr int recordLength = 4096;
// Record r begins at 32 + r × 4096, so record 1 stands at 4128. The header bytes are filler that
// the checks do not compare.
constexpr int headerLength = 32;
constexpr Rec fileRecords = 300;

QByteArray recordOf(const QByteArray& tag)
{
    QByteArray bytes = tag;
    bytes.append(recordLength - tag.size(), '.');
    return bytes;
}

/// The store over a file of `fileRecords` records "f0", "f1", ..., and the
/// list of records it should show.
struct Fixture
{
    // Stays as the constructor built it: `fileRecord` compares against it, and `store.map` points
    // into its bytes.
    QByteArray file;
    /// Where the file's blocks written past its end stand, as its mapping would.
    std::vector<char> pastEnd = std::vector<char>(std::size_t(2000) * recordLength);
    RecordStore store;
    std::vector<QByteArray> expected;

    Fixture()
    {
        file = QByteArray(headerLength, 'h');
        for (Rec r = 0; r < fileRecords; ++r) {
            expected.push_back(recordOf("f" + QByteArray::number(r)));
            file.append(expected.back());
        }
        // Taken after the last append, since growing the array can move its bytes and leave an
        // earlier pointer dangling.
        store.map = reinterpret_cast<const uchar*>(file.constData());
        store.headerLength = headerLength;
        store.recordLength = recordLength;
        store.committedCount = fileRecords;
        store.count = fileRecords;
    }

    void change(Rec record, const QByteArray& tag)
    {
        std::memcpy(store.changeable(record), recordOf(tag).constData(), recordLength);
        expected[record] = recordOf(tag);
    }
    // A failed assertion here leaves `append` alone; the step goes on and the checks after it
    // still run. Each call numbers its tags from 0, so append(5, "m") adds "m0" to "m4".
    void append(Rec records, const QByteArray& tag)
    {
        for (Rec i = 0; i < records; ++i) {
            const Rec record = store.appendRecord();
            ASSERT_EQ(record, expected.size());
            const QByteArray bytes = recordOf(tag + QByteArray::number(i));
            std::memcpy(store.changeable(record), bytes.constData(), recordLength);
            expected.push_back(bytes);
        }
    }
    /// Writes every block due past the file's end there, as a table does.
    void writeDueBlocks()
    {
        while (AppendedBlock* due = store.blockDueForFile()) {
            // `pastEnd` starts where `file` ends. A block whose first record is 556 stands at 32 +
            // 556 × 4096 = 2,277,408; less the file's 1,228,832 bytes that is 1,048,576.
            const qint64 at = store.offsetOf(*due) - file.size();
            std::memcpy(pastEnd.data() + at, due->held.constData(), std::size_t(due->held.size()));
            // The pointer goes into `pastEnd`, so that vector is sized once and must not grow. The
            // bytes are copied before `held` is emptied, and a block may not have both:
            // `brokenRule` objects to that.
            due->inFile = pastEnd.data() + at;
            due->held = QByteArray();
        }
    }
    void dropFrom(Rec first)
    {
        store.dropRecordsFrom(first);
        expected.resize(first);
    }
    // `records` are numbers from before the call, in the order they should stand afterwards:
    // keepFrom(5, {7, 9}) leaves records 0 to 4, then the old 7 as 5 and the old 9 as 6.
    void keepFrom(Rec first, const std::vector<Rec>& records)
    {
        store.keepFrom(first, records);
        // Built beside the old list, because a reversed order still reads records whose places are
        // already filled.
        std::vector<QByteArray> next(expected.begin(), expected.begin() + first);
        for (const Rec record : records) {
            next.push_back(expected[record]);
        }
        expected = std::move(next);
    }
    void zap()
    {
        // The changes and the count go, but `file` still holds 300 records, so the first appends
        // that follow take numbers the file has bytes for.
        store.forgetRecordChanges();
        store.count = 0;
        expected.clear();
    }

    QByteArray fileRecord(Rec record) const
    {
        return file.mid(headerLength + qint64(record) * recordLength, recordLength);
    }
};

using Step = std::function<void(Fixture&)>;

struct Case
{
    const char* name;
    std::vector<Step> steps;
};

/// Every other record of `from` up to `to`, and then `to` itself.
std::vector<Rec> everyOther(Rec from, Rec to)
{
    std::vector<Rec> records;
    for (Rec r = from; r < to; r += 2) {
        records.push_back(r);
    }
    // With `to - from` odd the last two are neighbours: everyOther(0, 299) ends in 298, 299. With
    // it even the spacing holds to the end: everyOther(300, 800) gives 251 records.
    records.push_back(to);
    return records;
}

const std::vector<Case> cases = {
    {"changes of the file's records",
        {[](Fixture& f) { f.change(0, "a"); }, [](Fixture& f) { f.change(299, "b"); },
            [](Fixture& f) { f.change(0, "c"); }}},
    {"appends over several blocks, then a change among them and a drop within the second block",
        {[](Fixture& f) { f.append(600, "n"); }, [](Fixture& f) { f.change(310, "x"); },
            [](Fixture& f) { f.dropFrom(fileRecords + 400); }, [](Fixture& f) { f.append(5, "m"); }}},
    {"appends written past the file's end, changed there, dropped into a written block and appended again",
        {[](Fixture& f) { f.append(1000, "n"); }, [](Fixture& f) { f.writeDueBlocks(); },
            [](Fixture& f) { f.change(fileRecords + 3, "x"); }, [](Fixture& f) { f.dropFrom(fileRecords + 300); },
            [](Fixture& f) { f.append(300, "m"); }, [](Fixture& f) { f.writeDueBlocks(); },
            [](Fixture& f) { f.keepFrom(fileRecords - 2, everyOther(fileRecords, fileRecords + 500)); }}},
    {"a drop below the file's end, then appends",
        {[](Fixture& f) { f.change(10, "a"); }, [](Fixture& f) { f.dropFrom(5); },
            [](Fixture& f) { f.append(20, "n"); }}},
    {"a zap, then appends below and past the file's end",
        {[](Fixture& f) { f.change(3, "a"); }, [](Fixture& f) { f.zap(); }, [](Fixture& f) { f.append(350, "z"); },
            [](Fixture& f) { f.change(100, "b"); }}},
    {"a pack of changed and appended records, then appends and changes",
        {[](Fixture& f) { f.append(300, "n"); }, [](Fixture& f) { f.change(7, "a"); },
            [](Fixture& f) { f.keepFrom(5, everyOther(7, 550)); }, [](Fixture& f) { f.append(3, "m"); },
            [](Fixture& f) { f.change(6, "b"); }, [](Fixture& f) { f.change(0, "c"); }}},
    {"two packs, a drop and a reversal",
        {[](Fixture& f) { f.keepFrom(0, everyOther(0, 299)); }, [](Fixture& f) { f.append(4, "n"); },
            [](Fixture& f) { f.keepFrom(2, everyOther(3, 150)); }, [](Fixture& f) { f.dropFrom(50); },
            [](Fixture& f) {
                std::vector<Rec> reversed;
                // Testing before the decrement yields 49 down to 0 and stops there; a test of `r
                // >= 0` could not fail if `Rec` is unsigned.
                for (Rec r = 50; r-- > 0;) {
                    reversed.push_back(r);
                }
                f.keepFrom(0, reversed);
            }}},
};

TEST(DbfRecordStore, ShowsWhatTheStepsLeftKeepsItsRulesAndWritesWhatDiffers)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        for (std::size_t s = 0; s < c.steps.size(); ++s) {
            SCOPED_TRACE(testing::Message() << "after step " << s + 1);
            c.steps[s](f);
            const RecordStore& store = f.store;
            ASSERT_EQ(store.brokenRule().toStdString(), "");
            ASSERT_EQ(store.count, f.expected.size());
            const std::vector<Rec> written = store.recordsToWrite();
            // Checked first because the binary search below gives meaningless answers on an
            // unsorted list.
            ASSERT_TRUE(std::is_sorted(written.begin(), written.end()));
            for (Rec r = 0; r < store.count; ++r) {
                ASSERT_EQ(QByteArray(store.record(r), recordLength), f.expected[r]) << "record " << r;
                // A commit in place writes the appended blocks and these records.
                const bool differs = r >= fileRecords || f.fileRecord(r) != f.expected[r];
                // Checked in one direction: a listed record that equals the file's passes. A
                // record can differ by moving alone: once a pack has moved 9 to 6, number 6 no
                // longer matches the file's record 6.
                if (differs && !store.inAppendedBlock(r)) {
                    EXPECT_TRUE(std::binary_search(written.begin(), written.end(), r)) << "record " << r;
                }
            }
        }
    }
}

TEST(DbfRecordStore, NamesTheRuleItBreaks)
{
    const std::vector<std::pair<const char*, Step>> broken = {
        {"a changed record past the table's end", [](Fixture& f) { f.store.changed[fileRecords] = recordOf("x"); }},
        {"a changed record of the wrong length", [](Fixture& f) { f.store.changed[1] = QByteArray("x"); }},
        {"an appended record in no block", [](Fixture& f) { ++f.store.count; }},
        {"a block written past the file's end and held as well",
            [](Fixture& f) {
                // 600 records fill two blocks of 256 and put 88 in a third, so the front block is
                // full by the time the due ones are written.
                f.append(600, "n");
                f.writeDueBlocks();
                f.store.appended.front().held = recordOf("x");
            }},
        {"a block shorter than its records",
            [](Fixture& f) {
                f.append(3, "n");
                f.store.appended.back().held.chop(1);
            }},
        {"a moved record that the file does not hold",
            [](Fixture& f) {
                // The call gives `moved` its value, which the next line dereferences; 300 is one
                // past the file's last record, 299.
                f.keepFrom(0, {1, 2});
                (*f.store.moved)[0] = fileRecords;
            }},
        {"a moved table whose count its moves do not name",
            [](Fixture& f) {
                f.keepFrom(0, {1, 2});
                f.store.count = 3;
            }},
    };
    for (const auto& [name, spoil] : broken) {
        SCOPED_TRACE(name);
        Fixture f;
        spoil(f);
        // Any broken rule passes; the name labels a failure and is not compared with what
        // `brokenRule` says.
        EXPECT_FALSE(f.store.brokenRule().isEmpty());
    }
}

}  // namespace
}  // namespace voskel::dbf::test
