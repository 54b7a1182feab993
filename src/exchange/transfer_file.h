#pragma once
// The transfer file: a 7z archive of dBASE tables stored under "tmp\", which
// carries Form No. 3-DOZ between installations of this program, the federal
// bank's program and three sibling programs; and the opening of a chosen one.

#include "platform/dbf/table.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace voskel {
struct Workspace;
namespace dbf {
class Database;
}
}  // namespace voskel

namespace voskel::exchange {

/// The folder that every member of a transfer file is stored under.
inline constexpr auto memberFolder = u"tmp";

/// Member names, exactly as this program's writers store them; readers find them whatever their letter case.
namespace member {
inline constexpr auto serv = u"serv.dbf";
inline constexpr auto registration = u"serv_q7.dbf";
inline constexpr auto organisations = u"comm_q7.dbf";  ///< organisations in files of VOSKEL and PELSUN
inline constexpr auto foreignOrganisations = u"common.dbf";  ///< organisations in files of ZOKA, NUVAK, NUVEL
inline constexpr auto counts = u"Dos3_1.dbf";
inline constexpr auto doses = u"Dos3_2.dbf";
inline constexpr auto radionuclides = u"Dos3_3.dbf";
inline constexpr auto patients = u"Pat_2.dbf";
inline constexpr auto responsible = u"comm_SF3.dbf";
inline constexpr auto regionCounts = u"Dos3_1r.dbf";
inline constexpr auto regionDoses = u"Dos3_2r.dbf";
inline constexpr auto regionRadionuclides = u"Dos3_3r.dbf";
inline constexpr auto passport = u"Met_DsFT.dbf";
}  // namespace member

/// The program that wrote a transfer file, known by the beginning of its id.
enum class Sender { Voskel, Pelsun, Zoka, Nuvak, Nuvel };

/// The sender whose id the trimmed `programId` begins with, letter case
/// counting, tried in the order of the enum; nothing for any other id.
[[nodiscard]] std::optional<Sender> senderOf(const QString& programId);

/// The label shown for a sender: "VOSKEL", "PELSUN", "ZOKA", "NUVAK", "NUVEL".
[[nodiscard]] QString senderLabel(Sender sender);

/// The member that holds a sender's organisations: comm_q7.dbf or common.dbf.
[[nodiscard]] QString organisationMemberOf(Sender sender);

/// Whether a sender's files of several organisations keep their own codes
/// (VOSKEL, PELSUN) rather than taking this region's (ZOKA, NUVAK, NUVEL).
[[nodiscard]] bool keepsOwnCodes(Sender sender);

/// How many organisations a file holds, which decides its way of input.
enum class FileKind { NoOrganisation, OneOrganisation, SeveralOrganisations };

/// One organisation of the file's organisation member, a record not marked deleted.
struct FileOrganisation
{
    dbf::Rec record = 0;  ///< in the member
    QString year;  ///< as stored, trailing blanks removed
    QString code;  ///< cod, as stored, trailing blanks removed
    QString shortName;  ///< s_name trimmed at both ends; empty when the member lacks the field
    QString fullName;  ///< name, trailing blanks removed; empty when the member lacks the field
};

/// A chosen transfer file, opened: its members extracted into a staging folder
/// of its own in tmp/ and open there as scratch tables, which the inputs may
/// change. The staging folder is deleted when the object ends.
class TransferFile
{
public:
    TransferFile(TransferFile&&) noexcept;
    TransferFile& operator=(TransferFile&&) noexcept;
    ~TransferFile();

    /// A file without a "tmp\serv.dbf" or with an id that no sender has: the
    /// caller shows the foreign-file notice and ends. It holds no members.
    [[nodiscard]] bool isForeign() const { return !sender_; }

    [[nodiscard]] Sender sender() const { return *sender_; }
    [[nodiscard]] QString label() const { return senderLabel(*sender_); }
    [[nodiscard]] const QString& version() const { return version_; }  ///< ver of serv.dbf, trimmed
    /// "Информация передана программой VOSKEL  версия 6.43".
    [[nodiscard]] QString programMessage() const;

    /// The organisations of the sender's organisation member, in stored order,
    /// records marked deleted left out.
    [[nodiscard]] const std::vector<FileOrganisation>& organisations() const { return organisations_; }
    [[nodiscard]] FileKind kind() const;
    /// The year of the first organisation, four digits; empty when there is none.
    [[nodiscard]] const QString& year() const { return year_; }

    /// The member of that name (see `member`), whatever its letter case in the
    /// archive, or nullptr when the file lacks it; a damaged table is a failure
    /// that names it.
    [[nodiscard]] Result<dbf::Table*> member(const QString& name);
    /// Like member(), for a member that the caller cannot go without: its
    /// absence is a failure that names the member and the file.
    [[nodiscard]] Result<dbf::Table*> requireMember(const QString& name);
    /// The sender's organisation member, which every opened file has.
    [[nodiscard]] dbf::Table& organisationMember();

    /// The scratch database over the staging folder, for changes to members.
    [[nodiscard]] dbf::Database& members() { return *members_; }
    [[nodiscard]] const QString& stagingFolder() const { return stagingFolder_; }
    /// The file as the user chose it, for messages.
    [[nodiscard]] const QString& sourcePath() const { return sourcePath_; }

private:
    friend Result<TransferFile> openTransferFile(Workspace& workspace, const QString& path);
    TransferFile();
    void release();

    QString sourcePath_;
    QString stagingFolder_;
    std::unique_ptr<dbf::Database> members_;
    std::optional<Sender> sender_;
    QString version_;
    QString year_;
    std::vector<FileOrganisation> organisations_;
};

/// Opens the transfer file at `path`: lists it, extracts the plain .dbf tables
/// and .fpt memo files stored directly under "tmp\" (nothing of other folders
/// or endings) into an empty staging folder of tmp/, reads the sender from
/// serv.dbf and the organisations from the sender's member.
/// A file that is no whole 7z archive, is encrypted, lists more than the
/// archiver allows or the disk holds, holds an entry whose path leaves its
/// folder or a member that is a link, folder or device, whose organisation
/// member is missing or lacks `year` or `cod`, whose tables are damaged or
/// lack their memo files, or whose year is not four digits, is refused with a
/// message that names it and the entry; nothing of it stays.
[[nodiscard]] Result<TransferFile> openTransferFile(Workspace& workspace, const QString& path);

/// Whether `year` is four digits, as every key of the bank begins.
[[nodiscard]] bool isFourDigitYear(const QString& year);

/// The text of a field by name in a member of another program's layout:
/// empty when the member lacks the field.
[[nodiscard]] QString textByName(const dbf::Table& table, dbf::Rec record, QByteArrayView field);

}  // namespace voskel::exchange
