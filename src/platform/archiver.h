#pragma once
// 7z archives for backups and transfer files, made and read by the 7za
// program run as a child process.

#include "platform/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace voskel {

/// The most an archive from outside may unpack to.
inline constexpr qint64 archiveSizeLimit = qint64(2) << 30;

/// One entry of an archive as the archiver lists it.
struct ArchiveEntry
{
    QString path;  ///< as stored: "dbf/Dos3_1.dbf", or "tmp\serv.dbf" from some writers
    qint64 size = 0;  ///< unpacked bytes
    bool isFolder = false;
    bool isPlainFile = false;  ///< neither a folder nor a link, device or other special entry
};

/// An entry of the archiver's technical listing and whether it is encrypted.
struct ListedEntry
{
    ArchiveEntry entry;
    bool encrypted = false;
};

/// Reads the archiver's technical listing ("l -slt"): a block about the
/// archive, a line of dashes, then one block of "Key = Value" lines per entry.
/// Nothing when the line of dashes is missing.
[[nodiscard]] std::optional<QList<ListedEntry>> parseListing(const QString& output);

/// What an archive from outside may give: plain files lying directly in one
/// folder of it and bearing one of the expected endings.
struct ExtractionRule
{
    QString folder;  ///< "dbf", "tmp", or empty for the top; any letter case or separator
    QStringList endings;  ///< ".dbf", ".fpt", ".sab"; any letter case
    qint64 sizeLimit = archiveSizeLimit;  ///< the most the whole archive may list
    /// Refuses the archive, naming the entry, where one would otherwise be
    /// left in it unseen: an entry whose path leaves its folder ("..", a path
    /// from the root), or an entry of the folder and endings that is not a
    /// plain file (a link, folder, device or pipe).
    bool refuseStrayEntries = false;
};

/// A member taken out of an archive into the staging folder.
struct TakenMember
{
    QString memberPath;  ///< its path in the archive
    QString stagedPath;  ///< the extracted file: the staging folder and the member's file name
};

/// Deletes the temporary archives that killed runs of Archiver::create left
/// in `folder`: those of `archiveName` only, or of every name when it is empty.
[[nodiscard]] Result<> removeUnfinishedArchives(const QString& folder, const QString& archiveName = {});

/// The 7za program. Every run has its standard input closed and a dummy
/// password, so nothing waits for an answer, and its exit status and product
/// are both judged.
class Archiver
{
public:
    /// Finds 7za in the program folder, then in the folders of `searchPath`
    /// (written as the PATH variable is).
    [[nodiscard]] static Result<Archiver> find(
        const QString& programFolder, const QString& searchPath = qEnvironmentVariable("PATH"));

    [[nodiscard]] const QString& program() const { return program_; }

    /// Writes a new archive of `members`, paths or masks ("dbf/*.dbf",
    /// "dbf\*.fpt") relative to `workingFolder`, matched whatever their letter
    /// case and stored as "dbf/DOS3_1.DBF". The archive is written under a
    /// temporary name beside `archivePath` and takes its place only when it
    /// is whole and holds every file meant, so a failure leaves an earlier
    /// archive as it was. A named file that is missing, or masks that match
    /// no file at all, are a failure. `archivePath` is written exactly as
    /// given, letter case included.
    [[nodiscard]] Result<> create(
        const QString& archivePath, const QString& workingFolder, const QStringList& members) const;

    /// The entries of a 7z archive, read from its table of contents. An
    /// archive that is damaged there, cut short, not a 7z archive or
    /// encrypted is refused; damage inside the packed data shows only when
    /// the archive is extracted.
    [[nodiscard]] Result<QList<ArchiveEntry>> list(const QString& archivePath) const;

    /// Extracts into the empty `stagingFolder` the members that `rule`
    /// allows, and nothing else: no folders, links, "..", absolute paths,
    /// other folders or endings. An archive whose listed size passes the
    /// rule's limit or the free disk, that holds a stray entry where the rule
    /// refuses them, or that holds an allowed member twice
    /// (listed twice, or names differing only in letter case), is refused;
    /// so is one whose extraction fails, a member whose name the disk cannot
    /// take named, and the staging folder is then left empty. Gives the
    /// members taken, possibly none; the caller moves them into place.
    [[nodiscard]] Result<QList<TakenMember>> extractSafely(
        const QString& archivePath, const ExtractionRule& rule, const QString& stagingFolder) const;

private:
    explicit Archiver(QString program)
        : program_(std::move(program))
    {
    }
    QString program_;
};

}  // namespace voskel
