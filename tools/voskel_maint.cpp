// voskel-maint NAME
//
// Runs the maintainer's procedure NAME on the program folder that is the
// current folder, under the same lock as the program, so that neither works
// on a bank the other has open. Its messages go to the terminal. Without a
// known name it lists the procedures and fails.

#include "platform/program_folder.h"
#include "shell/developer_procedures.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace voskel {
namespace {

void print(std::FILE* stream, const QString& line)
{
    std::fputs(line.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

int listProcedures(const QString& complaint)
{
    print(stderr, complaint);
    print(stderr, u"Вызов: voskel-maint ИМЯ, в папке программы. Процедуры:"_s);
    for (const shell::DeveloperProcedure& procedure : shell::developerProcedures()) {
        print(stderr, u"  %1  %2"_s.arg(procedure.name.leftJustified(10), procedure.description));
    }
    return 2;
}

bool isProcedure(const QString& name)
{
    for (const shell::DeveloperProcedure& procedure : shell::developerProcedures()) {
        if (procedure.name.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

int run(const QStringList& arguments)
{
    if (arguments.size() != 1) {
        return listProcedures(u"Укажите одну процедуру."_s);
    }
    const QString& name = arguments.front();
    if (!isProcedure(name)) {
        return listProcedures(u"Нет процедуры «%1»."_s.arg(name));
    }
    const ProgramFolder folder = ProgramFolder::current();
    auto lock = ProgramFolderLock::take(folder);
    if (!lock) {
        print(stderr, lock.error().message);
        return 1;
    }
    const Result<QStringList> told = shell::runDeveloperProcedure(folder, name);
    if (!told) {
        print(stderr, told.error().message);
        return 1;
    }
    for (const QString& line : *told) {
        print(stdout, line);
    }
    return 0;
}

}  // namespace
}  // namespace voskel

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    return voskel::run(application.arguments().mid(1));
}
