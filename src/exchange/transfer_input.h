#pragma once
// The receipt of a transfer file into the bank: the one organisation of a file
// under a code made here (In_oF3), the organisations of a file of several
// under their own codes (In_WY5, In_NUVAK3), and the year list afterwards.
//
// Every input enters, in one transaction, the organisation-years that it
// registers, and of the file's form and patients records only those of these
// organisation-years, the first of each key: nothing of an organisation that
// is not medical, not listed in the file's organisation member, or already
// registered reaches the bank, and the input says how many records it left
// out and under which codes. A text that another program keeps wider than the
// bank's field is shortened to it and named, never cut in silence.

#include "platform/result.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace voskel::dbf {
class Database;
}

namespace voskel::exchange {

class TransferFile;

/// Whether a registration code's profile letter, its sixth character, is
/// exactly the small letter "m" of a medical organisation.
[[nodiscard]] bool isMedical(const QString& code);

/// The code with its first two characters made `regionCode`, the other ten kept.
[[nodiscard]] QString inRegion(const QString& code, const QString& regionCode);

/// The refusal of a one-organisation file whose organisation is not medical.
[[nodiscard]] QStringList notMedicalMessage(const QString& shortName);

/// The organisation of a one-organisation file as the input window enters it.
struct ArrivingOrganisationEntry
{
    QString code;  ///< c_Codnew, made here
    QString shortName;  ///< c_sN as edited
    QString fullName;  ///< c_N as edited
    QDate entered;  ///< the start date of the program run, date_in
};

/// In_oF3's input: the file's one organisation into Comm_Q7 and All_Org2 (not
/// archived, entered on `entry.entered`) under the new code and the names
/// edited, with the file's Dos3_1, Dos3_2, Dos3_3 and Pat_2 records of its
/// year and code, all or none. A blank short name, a name longer than the
/// bank's field, or a code that the year already registers, is refused.
/// Gives what the user is to be told beside the success: the other texts that
/// were shortened to the bank's fields and the records of the file left out;
/// nothing when there is neither.
[[nodiscard]] Result<QStringList> enterOneOrganisation(
    dbf::Database& bank, TransferFile& file, const ArrivingOrganisationEntry& entry);

/// What the input of several organisations came to, and its message.
struct SeveralOrganisationsInput
{
    bool entered = false;
    QStringList message;
    QStringList years;  ///< of the organisation-years entered, each once, in ascending order
};

/// "Информация за 2024 год введена в VOSKEL!", or for several years
/// "Информация за 2023 и 2024 годы введена в VOSKEL!".
[[nodiscard]] QString enteredYearsMessage(const QStringList& years);

/// In_WY5 (files of VOSKEL and PELSUN, codes kept, only from this region
/// `regionCode`) or In_NUVAK3 (ZOKA, NUVAK, NUVEL: codes brought into this
/// region, only medical organisations registered): every organisation the file
/// registers with its records, all or none. A file with an organisation record
/// whose year is not four digits or whose code is not twelve Latin letters and
/// digits, or with an organisation that the bank already registers in its
/// year, or that it holds twice, enters nothing and says which. The message of
/// an input names every year entered, the organisations whose texts were
/// shortened to the bank's fields, and counts and names the records of the
/// file left out; the receipt adds each year entered to the year list.
[[nodiscard]] Result<SeveralOrganisationsInput> enterSeveralOrganisations(
    dbf::Database& bank, TransferFile& file, const QString& regionCode);

/// Adds `year` to the year list All_Year when the list lacks it; true when added.
[[nodiscard]] Result<bool> addToYearList(dbf::Database& bank, const QString& year);
/// Adds those of `years` that the year list lacks, in one change; gives them in the order given.
[[nodiscard]] Result<QStringList> addToYearList(dbf::Database& bank, const QStringList& years);

}  // namespace voskel::exchange
