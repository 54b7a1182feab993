/*
 * Runs the program make_data_folder as a separate process and judges it by its exit code, its
 * error text and the files it leaves. In the first test a Python script reads the finished folder
 * back with dbfread, so the tables are checked by a reader independent of this code base. The
 * other two tests give the maker input it must refuse, and check that it says why and leaves no
 * new file behind. Every input and output lives in a temporary folder; the resources in the source
 * tree are only read.
 */
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::test {
namespace {

/// The maker, built beside the tests in the build tree.
QString makerProgram()
{
    // On Linux /proc/self/exe is a link to the running binary, so the result does not depend on
    // the working directory: from /build/tests/core_tests it leads to
    // /build/tools/make_data_folder.
    const std::filesystem::path tests = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    return QString::fromStdString((tests.parent_path() / "tools" / "make_data_folder").string());
}

QString resources(const QString& folder)
{
    // cleanPath resolves the ".." parts in the text of the path: with test data in
    // /src/tests/data, the folder "reference" gives /src/resources/reference.
    return QDir::cleanPath(QStringLiteral(VOSKEL_TEST_DATA) + u"/../../resources/"_s + folder);
}

ProcessOutput makeDataFolder(
    const QString& output, const QString& templates, const QString& reference = resources(u"reference"_s))
{
    // The maker takes its arguments by position: output, templates, reference. It puts the tables
    // in the subfolder dbf of the output, which is where the tests look.
    return run(makerProgram(), {output, templates, reference});
}

/// A templates folder of two reports, one named like a table, and a note that is no template.
void writeTemplates(const TempFolder& templates)
{
    // tab1_err.sab shares its stem with the table tab1_err.dbf. The judge wants both in the
    // catalogue, so entries must be told apart by extension as well as name.
    for (const QString& name : {u"R_31.sab"_s, u"tab1_err.sab"_s, u"README.md"_s}) {
        QFile file(templates.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each file carries its own name in its content, so two templates swapped in copying would
        // fail the judge's byte comparison. The file is closed at the end of each round, before
        // the maker runs.
        file.write(u"<report name=\"%1\">Форма №3-ДОЗ</report>\n"_s.arg(name).toUtf8());
    }
}

// Judged by dbfread: the tables as another reader sees them.
const char* const freshFolderJudge = R"(
import csv, os, sys
from dbfread import DBF

folder, reference, templates = sys.argv[1:4]

def table(name):
    path = os.path.join(folder, name + '.dbf')
    with open(path, 'rb') as f:
        head = f.read(32)
    assert head[0] == 0x03 and head[29] == 0xC9, (name, head[0], head[29])
    dbf = DBF(path, encoding='cp1251', char_decode_errors='strict', lowernames=True)
    return dbf, list(dbf)

def csv_rows(name):
    with open(os.path.join(reference, name), encoding='utf-8', newline='') as f:
        return list(csv.DictReader(f))

# Reference tables hold their CSV files row for row, in cp1251.
for name in ('SRF', 'Okrug', 'class_ww'):
    _, records = table(name)
    expected = csv_rows(name + '.csv')
    assert [dict(r) for r in records] == expected, (name, records[:3], expected[:3])
_, srf = table('SRF')
regions = {r['ind_t']: r['name_t'] for r in srf}
assert regions['77'] == 'Москва' and regions['78'] == 'Санкт-Петербург', regions
assert regions['01'] == 'Республика Адыгея' and regions['92'] == 'Севастополь', regions
with open(os.path.join(folder, 'SRF.dbf'), 'rb') as f:
    assert 'Санкт-Петербург'.encode('cp1251') in f.read()

# Reference doses: one record, the listed values, every other number 0.
listed = {}
for row in csv_rows('doses.csv'):
    for name in row['tables'].split():
        listed.setdefault(name, {})[row['field']] = float(row['mSv'])
for name in ('S_Dos', 'S_Dosn', 's_dosr'):
    dbf, records = table(name)
    assert len(records) == 1, (name, len(records))
    for field in dbf.fields:
        value = records[0][field.name]
        want = listed[name].get(field.name, 0.0)
        assert value is not None and abs(value - want) < 1e-9, (name, field.name, value, want)
    assert set(listed[name]) <= set(f.name for f in dbf.fields), name

# The catalogue lists every file of the folder, and only those.
_, catalogue = table('f_tabQ7')
catalogued = {r['file_n'].strip() + '.' + r['file_e'].strip(): r for r in catalogue}
assert len(catalogued) == len(catalogue), 'a file catalogued twice'
present = set(os.listdir(folder))
assert set(catalogued) == present, (set(catalogued) ^ present)
for name in os.listdir(templates):
    if name.endswith('.sab'):
        with open(os.path.join(templates, name), 'rb') as a, open(os.path.join(folder, name), 'rb') as b:
            assert a.read() == b.read(), name
flags = {name: (r['del'], r['copy']) for name, r in catalogued.items()}
assert flags['Dos3_1.dbf'] == (True, True) and flags['serv_Q7.dbf'] == (True, False), flags
assert flags['SRF.dbf'] == (False, False) and flags['f_tabQ7.dbf'] == (False, False), flags
assert flags['R_31.sab'] == (False, False) and 'tab1_err.sab' in flags and 'tab1_err.dbf' in flags, flags

# Every other table starts empty.
filled = {'SRF', 'Okrug', 'class_ww', 'S_Dos', 'S_Dosn', 's_dosr', 'f_tabQ7'}
for name in catalogued:
    stem, extension = name.rsplit('.', 1)
    if extension == 'dbf' and stem not in filled:
        assert table(stem)[1] == [], stem
print('ok')
)";

TEST(FreshDataFolder, ReadersFindTheReferenceDataAndEveryCataloguedFile)
{
    const TempFolder templates;
    writeTemplates(templates);
    const TempFolder output;
    const ProcessOutput made = makeDataFolder(output.path(), templates.path());
    // Fatal, because without a finished folder the judge has nothing to read; the maker's own
    // error text becomes the message.
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    // The order must match the script's unpacking of sys.argv[1:4]: folder, reference, templates.
    const ProcessOutput judged = runPython(
        QString::fromUtf8(freshFolderJudge), {output.path() + u"/dbf"_s, resources(u"reference"_s), templates.path()});
    // A failed Python assert ends the script with a nonzero code and a traceback on its error
    // output, which shows the offending table and values here.
    EXPECT_EQ(judged.exitCode, 0) << judged.err.toStdString();
    // The script prints ok as its last statement, so this shows that it ran to its end.
    EXPECT_EQ(judged.out.trimmed(), u"ok"_s);
}

TEST(FreshDataFolder, NeverWritesOverAFolderThatHoldsTables)
{
    const TempFolder output;
    QFile bank(output.file(u"dbf/Dos3_1.dbf"_s));
    ASSERT_TRUE(bank.open(QIODevice::WriteOnly));
    bank.write("a bank's table");
    // Closing puts the bytes on disk before the maker starts, and lets the same object be opened
    // again for reading below.
    bank.close();

    const ProcessOutput made = makeDataFolder(output.path(), resources(u"templates"_s));
    EXPECT_NE(made.exitCode, 0);
    EXPECT_TRUE(made.err.contains(QDir::toNativeSeparators(output.path() + u"/dbf"_s))) << made.err.toStdString();
    // The list must hold this one name: a maker that refused only after writing some tables would
    // fail here.
    EXPECT_EQ(QDir(output.path() + u"/dbf"_s).entryList(QDir::Files), QStringList {u"Dos3_1.dbf"_s});
    ASSERT_TRUE(bank.open(QIODevice::ReadOnly));
    // The name alone would not show a table emptied or rewritten, so the content is read back too.
    EXPECT_EQ(bank.readAll(), "a bank's table");
}

TEST(FreshDataFolder, RefusesADoseThatNoTableHolds)
{
    const TempFolder reference;
    // Works on a copy, so that the extra row below never reaches the reference data of the source
    // tree.
    for (const QString& name : QDir(resources(u"reference"_s)).entryList({u"*.csv"_s}, QDir::Files)) {
        ASSERT_TRUE(QFile::copy(resources(u"reference/"_s + name), reference.file(name)));
    }
    QFile doses(reference.file(u"doses.csv"_s));
    ASSERT_TRUE(doses.open(QIODevice::Append));
    // The text brings no line break of its own in front, so doses.csv must end with one for this
    // to be a separate row. The table named exists and only the field does not, so the error has
    // to name sd_1911.
    doses.write("S_Dosn,sd_1911,1.0,a row the table does not have\n");
    doses.close();

    const TempFolder output;
    const ProcessOutput made = makeDataFolder(output.path(), resources(u"templates"_s), reference.path());
    EXPECT_NE(made.exitCode, 0);
    EXPECT_TRUE(made.err.contains(u"sd_1911"_s)) << made.err.toStdString();
    // A dbf folder that was never made and one that is empty both give an empty list, so either
    // outcome passes.
    EXPECT_EQ(QDir(output.path() + u"/dbf"_s).entryList(QDir::Files), QStringList {}) << "a half-made folder";
}

}  // namespace
}  // namespace voskel::test
