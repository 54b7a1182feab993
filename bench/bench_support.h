#pragma once
// What the benchmark's programs share: ending on a failure, copying a folder,
// and a running installation on a working copy of one of the made-up banks.

#include "bench_bank.h"
#include "platform/archiver.h"
#include "platform/dbf/database.h"
#include "platform/program_folder.h"
#include "platform/result.h"
#include "shell/context.h"
#include "shell/settings.h"
#include "shell/workspace.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace voskel::bench {

/// Ends the program with the failure's message: a failed operation has no time.
template <class T> T take(Result<T> result)
{
    if (!result) {
        std::fprintf(stderr, "%s\n", result.error().message.toLocal8Bit().constData());
        std::exit(1);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}

/// Copies `source` and everything below it into `target`.
inline void copyFolder(const QString& source, const QString& target)
{
    QDir().mkpath(target);
    for (const QFileInfo& entry : QDir(source).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString copy = QDir(target).filePath(entry.fileName());
        if (entry.isDir()) {
            copyFolder(entry.filePath(), copy);
        } else if (!QFile::copy(entry.filePath(), copy)) {
            take<void>(fail(u"Не удалось скопировать %1"_s.arg(entry.filePath())));
        }
    }
}

/// A running installation on a working copy of one of the made-up banks.
struct Installation
{
    ProgramFolder folder;
    std::unique_ptr<dbf::Database> bank;
    Context context;
    shell::Settings settings {folder.settingsFile()};
    Workspace workspace {*bank, context, folder, settings};
    Archiver archiver = take(Archiver::find(folder.root()));

    explicit Installation(const QString& root)
        : folder(root)
        , bank(take(dbf::Database::open(folder.dataFolder())))
    {
        context.gcCodT = regionCode;
        context.name_ter = regionName;
        context.CodDist = department;
        context.gcCodPr = installationCode;
        context.iDate = QDate::currentDate();
        context.idates = context.iDate.toString(u"yyyyMMdd"_s);
        context.gnCurrYear = context.iDate.year();
        context.gnYearW = yearText(workingYear);
    }
};

}  // namespace voskel::bench
