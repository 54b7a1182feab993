/*
 * Carries out the disk steps of the table code, each returning a Result whose failure text names
 * the path. Writing, flushing, resizing, removing, renaming and changing rights first ask
 * injectedFailure(), so a FaultInjection can make the Nth step fail before it reaches the disk.
 * The steps that read errno clear it first and read it straight after the call, since a later call
 * may overwrite it; whyNotWritten() or whyNotChanged() then turns the code into words. The
 * injection and the immovable paths are globals of the process without a lock.
 */
#include "platform/dbf/disk.h"

#include "platform/dbf/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace voskel::dbf::disk {
namespace {

// State behind FaultInjection, kept here because the disk steps are free functions that are given
// no such object.
struct Injection
{
    bool active = false;
    int failAt = 0;
    int seen = 0;
    FaultInjection::Mode mode = FaultInjection::Mode::FailOnce;
    bool fired = false;
};

Injection injection;

/// The files that Immovable keeps where they are, by their absolute paths.
QStringList immovable;

bool isImmovable(const QString& path)
{
    // Paths are compared as absolute text. The check for an empty list comes first, so an ordinary
    // run doesn't resolve the path.
    return !immovable.isEmpty() && immovable.contains(QFileInfo(path).absoluteFilePath());
}

/// Counts one operation; true when the injection makes it fail.
bool injectedFailure()
{
    if (!injection.active) {
        return false;
    }
    ++injection.seen;
    // `seen` already includes this step, so counting starts at 1. With failAt 3, steps 1 and 2
    // pass and step 3 fails; step 4 passes again, except under FailFromThenOn, where it and later
    // ones fail too.
    const bool hit = injection.mode == FaultInjection::Mode::FailFromThenOn ? injection.seen >= injection.failAt
                                                                            : injection.seen == injection.failAt;
    if (!hit) {
        return false;
    }
    if (injection.mode == FaultInjection::Mode::EndProcess) {
        // Ends at once, with no destructors run and no QFile buffers written out, so the files
        // stay as a killed process would leave them.
        std::_Exit(FaultInjection::endStatus);
    }
    injection.fired = true;
    return true;
}

Result<> injectedError(const QString& what, const QString& path)
{
    return fail(u"%1 %2: отказ записи на диск"_s.arg(what, native(path)));
}

/// The causes of a failure that every step with a file shares, in words.
std::optional<QString> sharedCause(int systemError)
{
    switch (systemError) {
    case ENOSPC:
        return u"на диске не хватает места"_s;
#ifdef EDQUOT
    case EDQUOT:
        return u"исчерпана дисковая квота пользователя"_s;
#endif
    case EROFS:
        return u"диск доступен только для чтения"_s;
    case EIO:
        return u"ошибка ввода-вывода диска"_s;
    default:
        return std::nullopt;
    }
}

/// Why an opening for writing, a write, a flush or a size change failed,
/// given the system's error code read right after it. The common causes are
/// said in words: a short write leaves Qt with no error of its own, "unknown"
/// to it, and Qt's own texts are not in the user's language.
QString whyNotWritten(const QFile& file, int systemError)
{
    if (systemError == EACCES || systemError == EPERM) {
        return u"нет права записи"_s;
    }
    // A code without words here, such as the 0 left by a short write, falls back to Qt's own text.
    return sharedCause(systemError).value_or(file.errorString());
}

}  // namespace

// Serves the steps that change a file as a whole rather than its bytes. A code it has no words for
// is shown as its number.
QString whyNotChanged(int systemError)
{
    switch (systemError) {
    case EACCES:
    case EPERM:
        return u"нет права изменить файл или папку"_s;
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return u"файл занят другой программой"_s;
    case ENOENT:
        return u"файл не найден"_s;
    case EEXIST:
        return u"на этом месте уже есть файл или папка"_s;
    case ENOTEMPTY:
        return u"на этом месте уже есть непустая папка"_s;
    case EXDEV:
        return u"файлы лежат на разных дисках"_s;
    default:
        return sharedCause(systemError).value_or(u"ошибка системы %1"_s.arg(systemError));
    }
}

Result<> openForWriting(QFile& file, const QString& path)
{
    file.setFileName(path);
    errno = 0;
    // ReadWrite creates a missing file and keeps the content of an existing one; WriteOnly alone
    // would empty it. Opening isn't counted by the injection.
    if (!file.open(QIODevice::ReadWrite)) {
        const int systemError = errno;
        return fail(u"Не удалось открыть для записи файл %1: %2"_s.arg(native(path), whyNotWritten(file, systemError)));
    }
    return ok();
}

Result<> write(QFile& file, qint64 offset, QByteArrayView bytes)
{
    if (injectedFailure()) {
        return injectedError(u"Не удалось записать файл"_s, file.fileName());
    }
    errno = 0;
    // QFile buffers, so success may mean only that the bytes were accepted: a full disk can first
    // show in flush(). After a failure part of the bytes may be in the file.
    if (!file.seek(offset) || file.write(bytes.data(), bytes.size()) != bytes.size()) {
        const int systemError = errno;
        return fail(
            u"Не удалось записать файл %1: %2"_s.arg(native(file.fileName()), whyNotWritten(file, systemError)));
    }
    return ok();
}

Result<> flush(QFile& file, bool durable)
{
    if (injectedFailure()) {
        return injectedError(u"Не удалось сохранить на диске файл"_s, file.fileName());
    }
    errno = 0;
    // Qt's buffer must reach the system first, since fsync knows nothing of bytes still held in
    // QFile. Without `durable` the step ends there, and a power cut may still lose the data.
    bool flushed = file.flush();
#ifdef Q_OS_WIN
    flushed = flushed && (!durable || FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))));
#else
    flushed = flushed && (!durable || ::fsync(file.handle()) == 0);
#endif
    if (!flushed) {
        const int systemError = errno;
        return fail(u"Не удалось сохранить на диске файл %1: %2"_s.arg(
            native(file.fileName()), whyNotWritten(file, systemError)));
    }
    return ok();
}

Result<> resize(QFile& file, qint64 size)
{
    if (injectedFailure()) {
        return injectedError(u"Не удалось изменить размер файла"_s, file.fileName());
    }
    errno = 0;
    if (!file.resize(size)) {
        const int systemError = errno;
        return fail(u"Не удалось изменить размер файла %1: %2"_s.arg(
            native(file.fileName()), whyNotWritten(file, systemError)));
    }
    return ok();
}

Result<> remove(const QString& path)
{
    if (injectedFailure()) {
        return injectedError(u"Не удалось удалить файл"_s, path);
    }
    QFile file(path);
    // For an immovable path EPERM is set by hand and the test below stops before file.remove(), so
    // the refusal reads like a real one.
    errno = isImmovable(path) ? EPERM : 0;
    if (errno != 0 || !file.remove()) {
        const int systemError = errno;
        return fail(u"Не удалось удалить файл %1: %2"_s.arg(native(path), whyNotChanged(systemError)));
    }
    return ok();
}

Result<> rename(const QString& from, const QString& to)
{
    if (injectedFailure()) {
        return injectedError(u"Не удалось переименовать"_s, from);
    }
    std::error_code error;
    if (isImmovable(from) || isImmovable(to)) {
        error = std::make_error_code(std::errc::operation_not_permitted);
    } else {
        // Replaces an existing file at `to`, which QFile::rename would refuse; a commit relies on
        // this to put a new file in a table's place.
        std::filesystem::rename(
            QFileInfo(from).filesystemAbsoluteFilePath(), QFileInfo(to).filesystemAbsoluteFilePath(), error);
    }
    if (error) {
        // The switch in whyNotChanged() expects errno values, so the system's code is translated
        // first. On Windows, access denied is 5, which untranslated would read as EIO.
        return fail(u"Не удалось переименовать %1 в %2: %3"_s.arg(
            native(from), native(to), whyNotChanged(error.default_error_condition().value())));
    }
    return ok();
}

Result<> setPermissions(const QString& path, QFile::Permissions rights)
{
    if (injectedFailure()) {
        return injectedError(u"Не удалось изменить права файла"_s, path);
    }
    errno = 0;
    if (!QFile::setPermissions(path, rights)) {
        const int systemError = errno;
        return fail(u"Не удалось изменить права файла %1: %2"_s.arg(native(path), whyNotChanged(systemError)));
    }
    return ok();
}

qint64 freeRoom(const QString& folder)
{
    const QStorageInfo disk(folder);
    // An unknown disk counts as having no room, rather than giving Qt's negative size.
    return disk.isValid() ? disk.bytesAvailable() : 0;
}

Result<> flushFolder(const QString& folder)
{
    if (injectedFailure()) {
        return injectedError(u"Не удалось сохранить на диске содержание папки"_s, folder);
    }
#ifndef Q_OS_WIN
    // A rename or deletion is recorded in the folder, not in the file, so the folder needs its own
    // fsync to keep it after a power cut. On Windows this step does nothing beyond the injection's
    // count.
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    const bool flushed = handle >= 0 && ::fsync(handle) == 0;
    if (handle >= 0) {
        ::close(handle);
    }
    if (!flushed) {
        return fail(u"Не удалось сохранить на диске содержание папки %1"_s.arg(native(folder)));
    }
#endif
    return ok();
}

Result<> flushFile(const QString& path)
{
    QFile file(path);
    // Read-only files are made durable all the same; the system needs writing only where it is Windows.
#ifdef Q_OS_WIN
    constexpr QIODevice::OpenMode mode = QIODevice::ReadWrite;
#else
    constexpr QIODevice::OpenMode mode = QIODevice::ReadOnly;
#endif
    errno = 0;
    if (!file.open(mode)) {
        const int systemError = errno;
        return fail(u"Не удалось сохранить на диске файл %1: %2"_s.arg(native(path), whyNotWritten(file, systemError)));
    }
    // The injection counts the whole call as one step, inside flush().
    return flush(file);
}

// Only a hint: on Linux it starts writing out the whole file (offset 0, length 0) without waiting,
// so a later flush has less left to do. Failures are ignored and nothing is promised durable.
void startWriting(const QString& path)
{
#ifdef Q_OS_LINUX
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (handle >= 0) {
        (void)::sync_file_range(handle, 0, 0, SYNC_FILE_RANGE_WRITE);
        ::close(handle);
    }
#else
    Q_UNUSED(path);
#endif
}

FaultInjection::FaultInjection(int failAt, Mode mode)
{
    // Starts the count afresh and replaces any injection already active, so only one can be in use
    // at a time.
    injection = Injection {true, failAt, 0, mode, false};
}

FaultInjection::~FaultInjection()
{
    injection = Injection {};
}

bool FaultInjection::fired() const
{
    // Must be asked while the object lives, since its destructor clears the flag.
    return injection.fired;
}

Immovable::Immovable(const QString& path)
    : path_(QFileInfo(path).absoluteFilePath())
{
    immovable.push_back(path_);
}

Immovable::~Immovable()
{
    // Takes out one entry only: a path held by two objects stays immovable until both are gone.
    immovable.removeOne(path_);
}

}  // namespace voskel::dbf::disk
