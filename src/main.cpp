// 0_F3KVL: the program's one entry point; it works in the current folder.
#include "program.h"
#include "ui/translation.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    voskel::ui::installRussianTranslation();
    voskel::Program program(voskel::ProgramFolder::current());
    if (!program.start()) {
        return 0;
    }
    return program.run();
}
