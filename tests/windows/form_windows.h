#pragma once
// What the tests of the form's windows share: a new installation with its bank
// open, records put into it as another writer would, an outside reader of what
// lies on disk, and keys pressed as a user presses them.

#include "core/dbf_support.h"
#include "support/installation.h"
#include "tables/main_table_records.h"
#include "tables/radionuclide_table.h"
#include "ui/number_grid.h"
#include "windows/dialogue.h"
#include "workbench/patients_table.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>

namespace voskel::test {

using namespace Qt::Literals::StringLiterals;
using dbf::test::take;

inline const QString organisationCode = u"77001m000003"_s;
inline const QString exitCaption = u"В ы &х о д"_s;

/// A new installation with its bank open and the context of one organisation-year.
struct Installation : NewWorkspace
{

    /// The context the list of organisations sets for the organisation in `year`.
    Installation& choose(const QString& year, bool editable)
    {
        context.gnYearW = year;
        context.gcCodPr = organisationCode;
        context.gcStrF = year + organisationCode;
        context.glYearE = editable;
        context.sh_name = u"Поликлиника 1 "_s;
        context.name_W1 = u"Поликлиника 1      "_s + year + u" год"_s;
        return *this;
    }

    [[nodiscard]] tables::FormOwner owner() const
    {
        return tables::FormOwner::organisation(context.gnYearW, organisationCode);
    }

    /// Makes the pair and stores counts ("pp" fields) and doses ("dd" fields) as given.
    void putPair(tables::DoseKind kind, const std::map<QByteArray, Decimal>& cells)
    {
        take(tables::createMissingPair(*bank, owner(), kind));
        for (const auto& [field, value] : cells) {
            const int row = field.mid(2, 2).toInt();
            const QByteArray code = field.mid(4);
            int column = 0;
            while (QByteArray(tables::columnCodes[static_cast<std::size_t>(column)]) != code) {
                ++column;
            }
            if (field.startsWith("pp")) {
                take(tables::storeCount(*bank, owner(), kind, row, column, value));
            } else {
                take(tables::storeDose(*bank, owner(), kind, row, column, value));
            }
        }
    }

    /// Makes the radionuclide record and stores its cells ("r01_03").
    void putRadionuclide(const std::map<QByteArray, Decimal>& cells)
    {
        take(tables::createRadionuclideRecord(*bank, owner()));
        for (const auto& [field, value] : cells) {
            take(
                tables::storeRadionuclideCell(*bank, owner(), field.mid(1, 2).toInt(), field.mid(4, 2).toInt(), value));
        }
    }

    /// Makes the patients record and stores its counts.
    void putPatients(const std::map<QByteArray, Decimal>& counts)
    {
        (void)take(workbench::openPatientsRecord(*bank, owner()));
        for (const auto& [field, value] : counts) {
            take(workbench::storePatientCount(*bank, owner(), field, value));
        }
    }

    /// Fields of the organisation-year's record in a table (of dose kind `kind` where
    /// the table has one) as the outside reader finds them on disk: "pp0111=10 dd0111=0.25".
    /// Fields of several tables may be asked at once; "-" when there is no record.
    [[nodiscard]] QString onDisk(const QStringList& tables, const QString& kind, const QStringList& fields) const
    {
        const QString script = uR"(
import sys, os, dbfread
folder, year, code, kind, tables = sys.argv[1:6]
found = {}
for wanted in tables.split(','):
    name = next(f for f in os.listdir(folder) if f.lower() == wanted.lower() + '.dbf')
    for record in dbfread.DBF(os.path.join(folder, name)):
        record = {k.lower(): v for k, v in record.items()}
        if record['year'] == year and record['cod'] == code and record.get('typ', kind) == kind:
            found.update(record)
print(' '.join('%s=%s' % (f, found.get(f, '-')) for f in sys.argv[6:]))
)"_s;
        const ProcessOutput output = dbf::test::python(script,
            QStringList {folder.dataFolder(), context.gnYearW, organisationCode, kind, tables.join(u',')} + fields);
        EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
        return output.out.trimmed();
    }

    /// The files of the form's tables (the organisations' main tables, radionuclide
    /// table and patients table) as they lie on disk.
    [[nodiscard]] std::map<QString, QByteArray> formTables() const
    {
        const QStringList tables {u"dos3_1"_s, u"dos3_2"_s, u"dos3_3"_s, u"pat_2"_s};
        std::map<QString, QByteArray> files;
        for (const auto& [name, content] : dbf::test::snapshot(folder.dataFolder())) {
            if (tables.contains(QFileInfo(name).completeBaseName().toLower())) {
                files[name] = content;
            }
        }
        EXPECT_EQ(files.size(), 4u) << "the tables are there to compare";
        return files;
    }
};

/// Types on the number pad where the focus is, each figure closed by the pad's Enter;
/// an empty figure just moves on.
inline void typeOnPad(const QStringList& figures)
{
    for (const QString& figure : figures) {
        for (const QChar key : figure) {
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1(), Qt::KeypadModifier);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    }
}

/// `count` presses of the pad's Enter: cells left as they are.
inline QStringList skip(int count)
{
    return QStringList(count, QString());
}

/// Presses Alt with a Cyrillic access key where the focus of `window` is.
inline void pressAccessKey(QWidget& window, QChar letter)
{
    QTest::sendKeyEvent(
        QTest::Click, focused(window), Qt::Key(letter.toUpper().unicode()), QString(letter), Qt::AltModifier);
}

inline ui::NumberGrid* grid(const QWidget& window, const QString& name)
{
    return control<ui::NumberGrid>(window, name);
}

/// The warning window with its two lines, closed by its exit button.
inline ui::ScriptStep expectWarning(const QString& firstLine, const QString& secondLine)
{
    return ui::expectWindow([firstLine, secondLine](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), u"Предупреждение"_s);
        QStringList texts;
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            texts.append(label->text());
        }
        EXPECT_EQ(texts, (QStringList {u"Внимание!"_s, firstLine, secondLine}));
        button(window, workbenchExit)->click();
    });
}

inline ui::ScriptStep expectHighMeanDoses()
{
    return expectWarning(
        u"Выделенные красным цветом величины средних доз могут быть завышены!"_s, u"Проверьте исходные данные."_s);
}

inline ui::ScriptStep expectProceduresDisagree()
{
    return expectWarning(u"Несоответствие количества процедур и исследований!"_s, u"Поля выделены красным цветом!"_s);
}

/// A click into a cell, then keys typed on the number pad (after End where asked) or a
/// text pasted by Ctrl+V, then the pad's Enter. A message of the cell comes before Enter.
struct CellEntry
{
    int row;
    int column;
    QString keys {};
    QString pasted {};
    bool fromEnd = false;
};

inline void enterIntoCells(const ui::NumberGrid& grid, const QList<CellEntry>& entries)
{
    for (const CellEntry& entry : entries) {
        QTest::mouseClick(grid.cell(entry.row, entry.column), Qt::LeftButton);
        if (entry.fromEnd) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        }
        for (const QChar key : entry.keys) {
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1(), Qt::KeypadModifier);
        }
        if (!entry.pasted.isEmpty()) {
            QApplication::clipboard()->setText(entry.pasted);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
            QCoreApplication::processEvents();  // the refusal of a paste is told once the cell is itself again
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    }
}

/// What a count of twelve digits says of a figure too long for it.
inline ui::ScriptStep expectCountTooLong()
{
    return ui::expectNotice({u"Количество не помещается в ячейку: в ней не более 12 цифр."_s});
}

/// What a dose of seven digits before the point and seven after says of a figure too long for it.
inline ui::ScriptStep expectDoseTooLong()
{
    return ui::expectNotice(
        {u"Число не помещается в ячейку: до точки в ней не более 7 цифр, после точки - не более 7 цифр."_s});
}

/// What a cell says of a pasted text that is no number.
inline ui::ScriptStep expectPastedNoNumber(const QString& pasted)
{
    QStringList lines {u"Вставленный текст - не число: \"%1\"."_s.arg(pasted)};
    if (pasted.contains(u' ')) {
        lines.append(u"Пробелы внутри числа не ставятся."_s);
    }
    return ui::expectNotice(lines);
}

/// The texts of one column of a grid, top to bottom.
inline QStringList columnTexts(const ui::NumberGrid& grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid.rowCount(); ++row) {
        const ui::NumberCell* cell = grid.cell(row, column);
        texts.append(cell ? cell->text().trimmed() : u"-"_s);
    }
    return texts;
}

}  // namespace voskel::test
