#pragma once
// Whose form a main table or radionuclide table belongs to, its dose kind and
// the layout of its year: one description serves the organisation and the region.

#include <QString>

namespace voskel::tables {

/// Dose kind of a main table: `typ` "1" calculated doses (tables 1000 and
/// 1100 of the form), "2" measured doses (tables 2000 and 2100).
enum class DoseKind { Calculated, Measured };

/// The stored `typ` of a dose kind: "1" or "2".
[[nodiscard]] QString doseKindCode(DoseKind kind);

/// The row titles and reference mean doses of a reporting year: old before
/// 2013, new from 2013 on.
enum class FormLayout { Old, New };

/// The layout of a reporting year given as four characters of text.
[[nodiscard]] FormLayout formLayoutOf(const QString& year);

/// The owner of a form's records in one year: an organisation (Dos3_1,
/// Dos3_2, Dos3_3 under its 12-character registration code) or the region
/// (Dos3_1r, Dos3_2r, Dos3_3r under the 5-character installation code). The
/// code is matched exactly, over its whole length.
struct FormOwner
{
    enum class Side { Organisation, Region };

    Side side = Side::Organisation;
    QString year;  ///< reporting year, four characters
    QString code;  ///< registration code of the organisation, or installation code

    [[nodiscard]] static FormOwner organisation(QString year, QString registrationCode);
    [[nodiscard]] static FormOwner region(QString year, QString installationCode);

    [[nodiscard]] bool isRegion() const { return side == Side::Region; }
    [[nodiscard]] FormLayout layout() const { return formLayoutOf(year); }
    /// "Dos3_1" or "Dos3_1r": the count records of the main tables.
    [[nodiscard]] QString countTable() const;
    /// "Dos3_2" or "Dos3_2r": the dose records of the main tables.
    [[nodiscard]] QString doseTable() const;
    /// "Dos3_3" or "Dos3_3r": the radionuclide records.
    [[nodiscard]] QString radionuclideTable() const;
};

}  // namespace voskel::tables
