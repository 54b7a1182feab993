/*
 * Builds the menu bar from a table and leads each way of leaving the program through one guarded
 * exit. A table entry names a member of MenuActions, which the constructor looks up in the
 * caller's set to enable and connect the item. The exit entry is connected differently: it and the
 * desktop's close request both end in requestExit, which sets a flag that closeEvent reads.
 */
#include "shell/windows/main_window.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {

namespace {

/// An entry of a pull-down menu.
struct MenuEntry
{
    QString text;
    QString message;
    // A pointer to a member and not a function, so the table can be written without any actions at
    // hand; the constructor applies it to the set it was given.
    std::function<void()> MenuActions::*action;
    bool skippedAfterFailedCheck;
    // Counts the lines drawn below the entry; 2 gives a double line that sets a group apart.
    int separatorsAfter = 1;
};

/// A pad of the menu bar; its first letter is its access key.
struct MenuPad
{
    QString title;
    QString message;
    // A disabled pad closes its whole menu, whatever its entries say. In a pad that stays open the
    // flag of each entry decides: after a failed check "Сервис" opens, but the backup and the
    // correction in it are disabled.
    bool skippedAfterFailedCheck;
    QList<MenuEntry> entries;
};

/// Each pad's access key is its first letter, but for "Организация" and
/// "Справка", which would share theirs with "Отчеты KVL" and "Сервис": a shared
/// key opens only the first of its pads.
QList<MenuPad> menuPads()
{
    return {
        {u"&Сервис"_s, u"Архивация данных и их восстановление, выход из приложения"_s, false,
            {
                {u"Создание резервной копии базы данных"_s, u"Создание резервной копии баз данных"_s,
                    &MenuActions::makeBackup, true},
                {u"Восстановление данных из резервной копии БД"_s, u"Извлечение информации из резерной копии "_s,
                    &MenuActions::restoreBackup, false, 2},
                {u"Коррекция информации в базе данных"_s, u"Проверка и коррекция информации в базе данных"_s,
                    &MenuActions::correctDatabase, true, 2},
                {u"Задать вопрос по программе"_s, u"Как правильно сформулировать вопрос разработчикам программы"_s,
                    &MenuActions::askQuestion, false, 2},
                {u"Выход"_s, u"Выход из приложения"_s, &MenuActions::exit, false},
            }},
        {u"&Отчеты KVL"_s, u"Работа на уровне KVL Российской Федерации"_s, true,
            {
                {u"Отчеты по форме №3-ДОЗ для KVL"_s, u"Отчеты по формы №3-ДОЗ для KVL Российской Федерации"_s,
                    &MenuActions::regionReports, true},
            }},
        {u"Ор&ганизация"_s, u"Работа с формами №3 организаций"_s, true,
            {
                {u"Работа с формами №3-ДОЗ"_s,
                    u"Работа (просмотр, редакция, печать и т.д.) с формами №3-ДОЗ организаций"_s,
                    &MenuActions::organisationForms, true, 2},
                {u"Ввод новой организации в KVL"_s, u"Заведение новой организации с клавиатуры"_s,
                    &MenuActions::newOrganisation, true},
            }},
        {u"&Ввод"_s, u"Ввод и тестирование информации по форме №3-ДОЗорганизаций"_s, true,
            {
                {u"Тест/Прием информации в KVL"_s,
                    u"Тестирование/Прием входной информации по формам №3-ДОЗ в электронном виде"_s,
                    &MenuActions::transferFiles, true},
            }},
        {u"Спр&авка"_s, u"Вывод справочной информации по работе с программой"_s, false,
            {
                // The "O" of "O программе" is the Latin letter.
                {u"O программе"_s, u"Информация о приложении"_s, &MenuActions::about, false, 2},
                {u"Замена регистрации"_s, u"Замена номеров района и организации"_s, &MenuActions::changeRegistration,
                    true, 2},
                {u"Настройка программы"_s, u"Ввод пароля и автосохранения по выходу из программы"_s,
                    &MenuActions::programSettings, true},
            }},
    };
}

/// Times New Roman 14 bold, or the serif face the desktop has in its place.
QFont entryFont()
{
    QFont font;
    font.setFamilies({u"Times New Roman"_s, u"Liberation Serif"_s, u"DejaVu Serif"_s});
    // The hint guides the font matching when none of the three families is installed.
    font.setStyleHint(QFont::Serif);
    font.setPointSize(14);
    font.setBold(true);
    return font;
}

}  // namespace

MainWindow::MainWindow(const MenuActions& actions, bool integrityCheckFailed)
    : exit_(actions.exit)
{
    setWindowTitle(u"VOSKEL (Региональный Банк Данных по дозам медицинского облучения /Форма №3-ДОЗ/)  версия 6.43  "
                   u"от   31.01.2022"_s);
    // CustomizeWindowHint switches off the default title bar controls, so only those listed here
    // are asked for, and the close button is not among them.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint);

    auto* background = new QWidget;
    background->setAccessibleName(u"Главное окно"_s);
    QPalette palette = background->palette();
    palette.setColor(QPalette::Window, QColor(128, 255, 255));
    background->setPalette(palette);
    // Without this the widget would not paint its own background, and the colour set in the
    // palette would not show.
    background->setAutoFillBackground(true);
    setCentralWidget(background);
    // The first call to statusBar() also creates the bar, in which the status tips of the pads and
    // entries appear.
    statusBar()->setSizeGripEnabled(false);

    for (const MenuPad& pad : menuPads()) {
        QMenu* menu = menuBar()->addMenu(pad.title);
        // By default Qt merges neighbouring separators and hides those at either end of a menu;
        // the line at the top and the double lines would then be lost.
        menu->setSeparatorsCollapsible(false);
        menu->setFont(entryFont());
        menu->menuAction()->setStatusTip(pad.message);
        menu->menuAction()->setEnabled(!(integrityCheckFailed && pad.skippedAfterFailedCheck));
        menu->addSeparator();
        for (const MenuEntry& entry : pad.entries) {
            QAction* item = menu->addAction(entry.text);
            item->setStatusTip(entry.message);
            // This refers into the caller's struct and holds only while the constructor runs.
            const std::function<void()>& run = actions.*entry.action;
            item->setEnabled(run && !(integrityCheckFailed && entry.skippedAfterFailedCheck));
            // The exit entry must go through requestExit; connected straight to its action, it
            // would leave the flag unset and closeEvent would hold the window open.
            if (entry.action == &MenuActions::exit) {
                connect(item, &QAction::triggered, this, &MainWindow::requestExit);
            } else if (run) {
                // The lambda keeps its own copy of the function, so the entry still works once the
                // caller's MenuActions is gone.
                connect(item, &QAction::triggered, this, [run] { run(); });
            }
            for (int i = 0; i < entry.separatorsAfter; ++i) {
                menu->addSeparator();
            }
        }
    }
    resize(1024, 640);
}

void MainWindow::requestExit()
{
    // With no exit action a close request has no effect at all, and the window stays open.
    if (exitRequested_ || !exit_) {
        return;
    }
    // Set before the action runs, because closing the windows during the exit leads back into
    // closeEvent. The flag is never reset, so the action runs at most once.
    exitRequested_ = true;
    exit_();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Once the exit runs, the application closes its windows on the way out.
    if (exitRequested_) {
        event->accept();
        return;
    }
    // The window must not close by itself: the event is refused and the exit action is left to end
    // the program.
    event->ignore();
    requestExit();
}

}  // namespace voskel::shell
