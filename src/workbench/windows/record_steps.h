#pragma once
// The steps around the table editors: finding the owner-year's records, making the
// missing ones where the year allows, running the editor and deleting what it left
// empty. One piece for the organisation's workbench and the region's hub; they
// differ only in what they say.

#include "tables/form_owner.h"

#include <QStringList>

namespace voskel {
struct Workspace;
}

namespace voskel::workbench {

/// What the steps tell and ask an owner's user.
struct RecordStepTexts
{
    QStringList noCalculatedPair;  ///< read-only year, no calculated count record
    QStringList measuredQuestion;  ///< editable year, no measured count record: make it?
    QStringList noMeasuredPair;  ///< no measured count record, and none made
    QStringList radionuclideQuestion;  ///< editable year, no radionuclide record: make it?
    QStringList noRadionuclideRecord;  ///< no radionuclide record, and none made
    /// The hub tells of a missing record with itself hidden, the workbench over itself.
    bool hidesToTellOfNoRecord = false;
};

/// The workbench's texts for an organisation.
[[nodiscard]] RecordStepTexts organisationStepTexts();

/// The hub's texts for the region in a year.
[[nodiscard]] RecordStepTexts regionStepTexts(const QString& year);

// Each step hides the window in front from the editor's start until the message of
// an empty record deleted after it has been answered.

/// Calculated doses: in an editable year the missing records of the pair are made
/// without a question; the main-table editor runs; an editable pair left without
/// examinations is deleted with its message.
void enterCalculatedDoses(Workspace& workspace, const tables::FormOwner& owner, const RecordStepTexts& texts);

/// Measured doses: a missing count record is made after a question in an editable
/// year, a missing dose record beside an existing count record in any year; the
/// editor runs; an editable pair left empty is deleted with its message.
void enterMeasuredDoses(Workspace& workspace, const tables::FormOwner& owner, const RecordStepTexts& texts);

/// The radionuclide table: a missing record is made after a question in an editable
/// year; the editor runs; an editable record left without examinations is deleted
/// with its message.
void enterRadionuclideTable(Workspace& workspace, const tables::FormOwner& owner, const RecordStepTexts& texts);

}  // namespace voskel::workbench
