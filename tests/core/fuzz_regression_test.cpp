// Every input kept from fuzzing, and the seeds the fuzzers start from, fed
// again through the fuzzers' own entry points: a crash, a sanitizer finding
// or a listing that does not hold together fails the test.

#include "../../fuzz/fuzz_inputs.h"
#include "support/fixture.h"

#include <QDirIterator>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel {
namespace {

/// The kept inputs of one fuzz target.
QStringList keptInputs(const QString& target)
{
    QStringList files;
    QDirIterator found(u"%1/fuzz/%2"_s.arg(QString::fromUtf8(VOSKEL_TEST_DATA), target), QDir::Files);
    while (found.hasNext()) {
        files.append(found.next());
    }
    files.sort();
    return files;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(FuzzRegression, TableReaderSurvivesEveryKeptInput)
{
    const QStringList inputs = keptInputs(u"table_reader"_s);
    ASSERT_FALSE(inputs.isEmpty());
    const test::TempFolder folder;
    for (const QString& input : inputs) {
        SCOPED_TRACE(input.toStdString());
        fuzz::readTableInput(contentOf(input), folder.path());
    }
}

TEST(FuzzRegression, ArchiveListingHoldsTogetherForEveryKeptInput)
{
    const QStringList inputs = keptInputs(u"archive_listing"_s);
    ASSERT_FALSE(inputs.isEmpty());
    for (const QString& input : inputs) {
        EXPECT_TRUE(fuzz::readListingInput(contentOf(input))) << input.toStdString();
    }
}

TEST(FuzzRegression, TemplateReaderSurvivesEveryKeptInput)
{
    const QStringList inputs = keptInputs(u"template_reader"_s);
    ASSERT_FALSE(inputs.isEmpty());
    const test::TempFolder folder;
    for (const QString& input : inputs) {
        SCOPED_TRACE(input.toStdString());
        fuzz::readTemplateInput(contentOf(input), folder.path());
    }
}

}  // namespace
}  // namespace voskel
