#include "shell/windows/password_windows.h"

#include "ui/password_window.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {

QString askLoginPassword()
{
    return ui::askPassword(u"Ввод пароля для входа в программу"_s, u"Введите текущий пароль"_s);
}

QString askAdministratorPassword()
{
    return ui::askPassword(u"Ввод пароля администратора"_s, u"Введите пароль"_s);
}

}  // namespace voskel::shell
