/*
 * Asks for the login and administrator passwords and guards operations by comparing the typed
 * administrator password with the settings.
 */
#include "shell/windows/password_windows.h"

#include "shell/passwords.h"
#include "shell/settings.h"
#include "ui/message_box.h"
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

namespace voskel::shell {

bool checkAdministratorPassword(const Settings& settings)
{
    // Tested first, so no password is asked for while there is none to compare with.
    if (!settings.hasAdministratorPassword()) {
        ui::SayOk({u"Пароль администратора не задан!"_s, u" "_s,
            u"Его задает кнопка \"Пароль администратора\" в окне"_s, u"<Справка> -> <Настройка программы>."_s});
        return false;
    }
    // One attempt per call: a mismatch is reported and ends in false, without a second prompt.
    if (matchesAdministratorPassword(settings, askAdministratorPassword())) {
        return true;
    }
    ui::SayOk({u"Неверный пароль! В доступе отказано!"_s});
    return false;
}

}  // namespace voskel::shell
