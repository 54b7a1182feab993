/*
 * Runs the steps that open the calculated, measured and radionuclide tables of one owner-year.
 * Each step looks for its record, makes it where the year and the user's answer allow, opens the
 * editor with the other windows hidden, and afterwards, in an editable year, removes a record left
 * empty. Organisations and regions share these steps and differ only in the RecordStepTexts passed
 * in. A failure of the bank before the editor is told to the user and ends the step.
 */
#include "workbench/windows/record_steps.h"

#include "shell/context.h"
#include "shell/workspace.h"
#include "tables/main_table_records.h"
#include "tables/radionuclide_table.h"
#include "tables/windows/main_table_editor.h"
#include "tables/windows/radionuclide_editor.h"
#include "ui/message_box.h"
#include "ui/modal_runner.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace voskel::workbench {

namespace {

using tables::DoseKind;

/// After the editor of an editable year: the message of a pair deleted for being empty.
void deleteEmptyPair(Workspace& workspace, const tables::FormOwner& owner, DoseKind kind)
{
    // A read-only year keeps its records, empty or not.
    if (!workspace.context.glYearE) {
        return;
    }
    // Three outcomes: an error, which is told; no value, when there is nothing to report; or the
    // lines of a message, shown as they are. Hence the double dereference below.
    const Result<std::optional<QStringList>> deleted = tables::deleteEmptyPair(workspace.bank, owner, kind);
    if (!deleted) {
        ui::tellFailure(u"Пустая таблица не удалена."_s, deleted.error());
    } else if (*deleted) {
        ui::SayOk(**deleted);
    }
}

/// Tells that a step found no record and made none: over the window, or with it hidden.
void tellNoRecord(const RecordStepTexts& texts, const QStringList& message)
{
    // Declared outside the `if` so that the hiding lasts until the message has been answered;
    // inside it, the windows would come back before SayOk.
    std::optional<ui::HiddenWhileStepRuns> hidden;
    if (texts.hidesToTellOfNoRecord) {
        hidden.emplace();
    }
    ui::SayOk(message);
}

}  // namespace

RecordStepTexts organisationStepTexts()
{
    const QString question = u"Вносить данные в текущем сеансе?"_s;
    const QString nothing = u"Информации по данному вопросу в базе данных НЕТ."_s;
    // Filled by position: the calculated message, then question and message for the measured
    // doses, then the same for radionuclides. The entries are all lists of lines, so a swapped
    // pair would compile and show the wrong text.
    return {
        {u"Информации по данному вопросу в базе данных нет!"_s},
        {u"Информации об измеренных дозах облучения в базе НЕТ."_s, question},
        {nothing},
        {u"Информации о радионуклидных исследованиях в базе НЕТ."_s, question},
        {nothing},
    };
}

RecordStepTexts regionStepTexts(const QString& year)
{
    // For the year "2021" this gives "2021 год.", which heads the messages about a missing record
    // but not the questions.
    const QString heading = year + u" год."_s;
    const QString question = u"Будете вводить данные?"_s;
    const QString noMeasured = u"В базе данных нет информации по измеренным дозам!"_s;
    const QString noRadionuclide = u"В базе данных нет информации по радионуклидным исследованиям!"_s;
    // Same positions as in organisationStepTexts, with one value more: the closing `true` makes
    // tellNoRecord hide the windows while its message is up.
    return {
        {heading, QString(), u"В базе данных нет информации по рассчитанным дозам!"_s},
        {noMeasured, QString(), question},
        {heading, QString(), noMeasured},
        {noRadionuclide, QString(), question},
        {heading, QString(), noRadionuclide},
        true,
    };
}

void enterCalculatedDoses(Workspace& workspace, const tables::FormOwner& owner, const RecordStepTexts& texts)
{
    // Calculated doses need no question: in an editable year a missing pair is simply made. A
    // read-only year makes nothing and can therefore end at the message below.
    if (workspace.context.glYearE) {
        if (const Result<bool> made = tables::createMissingPair(workspace.bank, owner, DoseKind::Calculated); !made) {
            ui::tellFailure(u"Таблица рассчитанных доз не заведена."_s, made.error());
            return;
        }
    }
    // Looked up after the creation, so that a pair just made is found as well.
    const Result<tables::PairRecords> pair = tables::findPair(workspace.bank, owner, DoseKind::Calculated);
    if (!pair) {
        ui::tellFailure(u"Таблица рассчитанных доз не прочитана."_s, pair.error());
        return;
    }
    if (!pair->count) {
        tellNoRecord(texts, texts.noCalculatedPair);
        return;
    }
    // Lives to the end of the function, so the message about a deleted empty pair also appears
    // before the windows return.
    const ui::HiddenWhileStepRuns hidden;
    tables::showMainTableEditor(workspace, owner, DoseKind::Calculated);
    deleteEmptyPair(workspace, owner, DoseKind::Calculated);
}

void enterMeasuredDoses(Workspace& workspace, const tables::FormOwner& owner, const RecordStepTexts& texts)
{
    const Result<tables::PairRecords> pair = tables::findPair(workspace.bank, owner, DoseKind::Measured);
    if (!pair) {
        ui::tellFailure(u"Таблица измеренных доз не прочитана."_s, pair.error());
        return;
    }
    if (!pair->count) {
        // The year is tested first, so a read-only year is never asked. That case and the answer
        // no end alike: the message is shown and no record is made.
        if (!workspace.context.glYearE || !ui::SayYN(texts.measuredQuestion)) {
            tellNoRecord(texts, texts.noMeasuredPair);
            return;
        }
        if (const Result<bool> made = tables::createMissingPair(workspace.bank, owner, DoseKind::Measured); !made) {
            ui::tellFailure(u"Таблица измеренных доз не заведена."_s, made.error());
            return;
        }
    } else if (!pair->dose) {
        // The count record alone cannot be shown: its dose record is made, in any year.
        if (const Result<> made = tables::createMissingDoseRecord(workspace.bank, owner, DoseKind::Measured); !made) {
            ui::tellFailure(u"Таблица измеренных доз не заведена."_s, made.error());
            return;
        }
    }
    const ui::HiddenWhileStepRuns hidden;
    tables::showMainTableEditor(workspace, owner, DoseKind::Measured);
    // A pair made above on the user's yes goes through this too, so opening the editor and
    // entering nothing need not leave an empty pair behind.
    deleteEmptyPair(workspace, owner, DoseKind::Measured);
}

void enterRadionuclideTable(Workspace& workspace, const tables::FormOwner& owner, const RecordStepTexts& texts)
{
    const Result<std::optional<dbf::Rec>> record = tables::findRadionuclideRecord(workspace.bank, owner);
    // Two layers: the Result tells whether the reading worked, the optional inside whether a
    // record exists. They are tested in that order, as the inner one can be read only after
    // success.
    if (!record) {
        ui::tellFailure(u"Таблица радионуклидных исследований не прочитана."_s, record.error());
        return;
    }
    if (!*record) {
        // The same rule as for measured doses: only an editable year asks, and only a yes makes
        // the record.
        if (!workspace.context.glYearE || !ui::SayYN(texts.radionuclideQuestion)) {
            tellNoRecord(texts, texts.noRadionuclideRecord);
            return;
        }
        if (const Result<> made = tables::createRadionuclideRecord(workspace.bank, owner); !made) {
            ui::tellFailure(u"Таблица радионуклидных исследований не заведена."_s, made.error());
            return;
        }
    }
    const ui::HiddenWhileStepRuns hidden;
    tables::showRadionuclideEditor(workspace, owner);
    // The radionuclide table is a single record, not a pair, so it has its own deletion instead of
    // deleteEmptyPair, under the same condition of an editable year.
    if (!workspace.context.glYearE) {
        return;
    }
    const Result<std::optional<QStringList>> deleted = tables::deleteEmptyRadionuclideRecord(workspace.bank, owner);
    if (!deleted) {
        ui::tellFailure(u"Пустая таблица не удалена."_s, deleted.error());
    } else if (*deleted) {
        ui::SayOk(**deleted);
    }
}

}  // namespace voskel::workbench
