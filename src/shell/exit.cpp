#include "shell/exit.h"

#include "platform/archiver.h"
#include "platform/dbf/database.h"
#include "platform/program_folder.h"
#include "shell/backup.h"
#include "shell/context.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {

std::optional<Result<QString>> finishRun(const ProgramFolder& folder, dbf::Database* bank, const Context& context)
{
    if (bank != nullptr) {
        bank->closeAll();
    }
    std::optional<Result<QString>> archive;
    if (!context.gM11) {
        auto archiver = Archiver::find(folder.root());
        archive = archiver ? writeDailyArchive(folder, *archiver, context.idates) : Result<QString>(failure(archiver));
    }
    // Index files are rebuilt at the next start; a leftover one is harmless.
    (void)deleteFilesEnding(folder.dataFolder(), {u".bak"_s, u".idx"_s});
    return archive;
}

QStringList dailyArchiveMessage(const Result<QString>& archive)
{
    const auto farewell = u"            Программа закончила работу!"_s;
    if (!archive) {
        return {u"Резервная копия базы данных НЕ создана!"_s, QString(), archive.error().message, QString(), farewell};
    }
    return {u"Создана резервная копия базы данных с именем:  "_s + *archive, QString(), farewell};
}

}  // namespace voskel::shell
