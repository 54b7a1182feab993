/*
 * Runs the caller's check behind the wait notice under a fixed title and returns no result.
 */
#include "shell/windows/integrity_check_window.h"

#include "ui/wait_window.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {

void runIntegrityCheckWindow(const std::function<void()>& check)
{
    ui::runBehindPleaseWait(u"Проверка целостности информации в программе VOSKEL"_s, check);
}

}  // namespace voskel::shell
