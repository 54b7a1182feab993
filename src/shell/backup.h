#pragma once
// Backups of the data folder: the manual backup archive/Arch_Q7.7z, the daily
// archive written at exit, and the restore from the manual backup.

#include "platform/result.h"

#include <QString>
#include <QStringList>

namespace voskel {
class Archiver;
class ProgramFolder;
}  // namespace voskel

namespace voskel::shell {

/// The manual backup: archive/Arch_Q7.7z of the data folder's tables, memo
/// files and templates, replacing an earlier one only once it is whole.
/// Gives the archive's full native path.
[[nodiscard]] Result<QString> makeBackup(const ProgramFolder& folder, const Archiver& archiver);

/// The daily archive archive/YYMMDD.7z, named after the start date `idates`
/// (YYYYMMDD); gives its full native path.
[[nodiscard]] Result<QString> writeDailyArchive(
    const ProgramFolder& folder, const Archiver& archiver, const QString& idates);

/// The manual backup to restore from: Arch_Q7.7z in the archive folder in any
/// letter case, the newest of several spellings; empty when there is none.
[[nodiscard]] QString findManualBackup(const ProgramFolder& folder);

/// Puts the data folder back from `archive`: only the tables, memo files and
/// templates that lie in its dbf folder are taken, every table must open, an
/// archive whose such member is a link, folder or device, or whose entry leads
/// out of its folder, is refused naming it, and they replace their namesakes all together or not at all, made durable
/// before the old folder goes. Where dbf/ is a link, the folder it names is
/// replaced and the link stays. The folder keeps its owner, group and mode;
/// the files and folders the archive does not hold stay, with their times,
/// except the table layer's own. No table may be open. Gives the lines that
/// name what could not be kept (pipes, sockets, devices; the folder's owner),
/// empty when everything was.
[[nodiscard]] Result<QStringList> restoreBackup(
    const ProgramFolder& folder, const Archiver& archiver, const QString& archive);

/// Finishes or undoes a restore that a kill interrupted while it swapped the
/// data folder; run at start before anything opens a table.
[[nodiscard]] Result<> recoverInterruptedRestore(const ProgramFolder& folder);

}  // namespace voskel::shell
