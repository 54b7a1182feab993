#include "shell/windows/integrity_check_window.h"

#include "ui/wait_window.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {

void runIntegrityCheckWindow(const std::function<void()>& check)
{
    ui::WaitWindow window(u"Проверка целостности информации в программе VOSKEL"_s, u"Пожалуйста,   подождите!"_s);
    ui::runWhileShowing(window, check);
}

}  // namespace voskel::shell
