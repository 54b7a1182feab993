/*
 * Carries one run from start to exit: start() locks the folder, opens and prepares the bank, asks
 * for the password and settles the registration, then run() wires the menu and waits in an event
 * loop that exit() quits. bank_ stays null when the database can't be opened, and the later
 * start-up steps allow for that. context_.gM11 records that the data can't be relied on; it mutes
 * some later messages, lets the start go on and is handed to the main window. run() is meant to
 * follow a start() that returned true.
 */
#include "program.h"

#include "exchange/windows/check_window.h"
#include "exchange/windows/input_menu_window.h"
#include "exchange/windows/transfer_file_window.h"
#include "platform/archiver.h"
#include "platform/dbf/database.h"
#include "region/windows/region_hub_window.h"
#include "region/windows/region_menu_window.h"
#include "register/windows/code_form_window.h"
#include "register/windows/organisation_list_window.h"
#include "shell/backup.h"
#include "shell/bank_program_settings.h"
#include "shell/exit.h"
#include "shell/integrity.h"
#include "shell/passwords.h"
#include "shell/registration.h"
#include "shell/service_tables.h"
#include "shell/table_upgrade.h"
#include "shell/windows/correction_window.h"
#include "shell/windows/information_windows.h"
#include "shell/windows/integrity_check_window.h"
#include "shell/windows/main_window.h"
#include "shell/windows/password_windows.h"
#include "shell/windows/registration_change_window.h"
#include "shell/windows/registration_windows.h"
#include "shell/windows/restore_window.h"
#include "shell/windows/settings_window.h"
#include "shell/workspace.h"
#include "shell/year_list.h"
#include "ui/message_box.h"
#include "ui/wait_window.h"
#include "workbench/windows/workbench_window.h"

#include <QStatusBar>

using namespace Qt::Literals::StringLiterals;

namespace voskel {

// The settings path is asked of folder_, not of the moved-from parameter, so folder_ must stay
// declared before settings_ in the class.
Program::Program(ProgramFolder folder)
    : folder_(std::move(folder))
    , settings_(folder_.settingsFile())
{
}

// Defined here because the header only forward-declares the types that the unique_ptr members
// delete. Members die in reverse order of declaration: the window goes before the bank, and the
// folder lock is released after the bank has closed.
Program::~Program() = default;

bool Program::start()
{
    // The lock comes before any step that touches the folder, so a second copy stops here without
    // disturbing the first. It is then kept in lock_ for the life of the Program.
    auto lock = ProgramFolderLock::take(folder_);
    if (!lock) {
        ui::SayOk({lock.error().message});
        return false;
    }
    lock_.emplace(std::move(*lock));
    // An interrupted restore is dealt with while no table is open, since openBank() must find the
    // data folder in its final state. A failure is shown, but the start continues.
    if (auto recovered = shell::recoverInterruptedRestore(folder_); !recovered) {
        ui::tellFailure(u"Не удалось завершить прерванное восстановление данных."_s, recovered.error());
    }
    // Half-written archives of a killed run hold nothing; a leftover that stays is harmless.
    (void)removeUnfinishedArchives(folder_.archiveFolder());

    openBank();
    // The upgrade precedes the check, so integrity is judged on the upgraded tables; the check
    // precedes login() and registerInstallation(), which both read the gM11 it may set.
    upgradeTables();
    checkIntegrity();
    (void)emptyFolder(folder_.scratchFolder());
    if (!login()) {
        return false;
    }
    return registerInstallation();
}

void Program::openBank()
{
    // On failure bank_ is left as it was, which is null for both callers: start() has not filled
    // it yet and restoreBackup() has reset it.
    auto bank = dbf::Database::open(folder_.dataFolder());
    if (bank) {
        bank_ = std::move(*bank);
    } else {
        context_.gM11 = true;
        ui::tellFailure(u"Нарушена целостность базы данных !"_s, bank.error());
    }
}

void Program::upgradeTables()
{
    if (!bank_ || !shell::upgradeWaiting(*bank_)) {
        return;
    }
    // The start shows no window before the upgrade: the notice tells that it goes on.
    auto upgraded = ui::whilePleaseWait(
        u"Обновление информационных файлов VOSKEL"_s, [this] { return shell::upgradeTables(*bank_); });
    // Three outcomes: an error is shown, true reports a finished upgrade, and false passes
    // silently. An error doesn't set gM11; the integrity check that follows decides about the
    // tables.
    if (!upgraded) {
        ui::tellFailure(u"Обновление информационных файлов НЕ проведено!"_s, upgraded.error());
    } else if (*upgraded) {
        ui::SayOk({u"Обновление информационных файлов успешно завершено!"_s});
    }
}

void Program::checkIntegrity()
{
    if (!bank_) {
        return;
    }
    shell::IntegrityFinding finding;
    // Starts out as a success, so it reports a failure only if the reindexing really ran and
    // failed.
    Result<> reindexed;
    // The work runs inside the window's callback and fills both locals by reference, to be read
    // once the window call returns. Tables are reindexed only after a check without failure.
    shell::runIntegrityCheckWindow([&] {
        finding = shell::checkIntegrity(*bank_);
        if (!finding.failed) {
            reindexed = shell::reindexBank(*bank_);
        }
    });
    if (finding.failed) {
        context_.gM11 = true;
        ui::SayOk(finding.message);
    } else if (!reindexed) {
        context_.gM11 = true;
        ui::tellFailure(u"Не удалось упорядочить таблицы базы данных!"_s, reindexed.error());
    }
}

bool Program::login()
{
    if (!bank_) {
        return true;
    }
    // Stamping the service table also yields the stored password, so the usual path needs no
    // second read.
    auto password = shell::stampServiceTable(*bank_);
    if (!password) {
        // A damaged serv has failed the integrity check, which said so: the restore is still offered.
        if (!context_.gM11) {
            ui::tellFailure(u"Не удалось записать версию программы."_s, password.error());
            context_.gM11 = true;
        }
        // A serv that can be read but not written still guards the start.
        password = shell::storedLoginPassword(*bank_);
        if (!password) {
            return true;
        }
    }
    // A stored password of nothing but spaces counts as none, and no prompt appears.
    if (password->trimmed().isEmpty()) {
        return true;
    }
    // There is one attempt: an entry matching neither the stored nor the administrator's password
    // makes start() return false.
    const QString entry = shell::askLoginPassword();
    if (shell::matchesPassword(entry, *password) || shell::matchesAdministratorPassword(settings_, entry)) {
        return true;
    }
    ui::SayOk({u"Неверный пароль! В доступе отказано!"_s});
    return false;
}

bool Program::registerInstallation()
{
    // The date fields are filled before the bank is looked at, so they hold even without one. In
    // 2025 gnCurrYear is 2025 and gnYearW is the text "2024".
    context_.iDate = QDate::currentDate();
    context_.idates = context_.iDate.toString(u"yyyyMMdd"_s);
    context_.gnCurrYear = context_.iDate.year();
    context_.gnYearW = QString::number(context_.gnCurrYear - 1);
    if (!bank_) {
        return true;
    }
    auto stored = shell::readRegistration(*bank_);
    // A failed read differs from a missing registration: the first keeps the start going with gM11
    // set, the second is an empty optional inside a successful result and leads to the questions
    // below.
    if (!stored) {
        if (!context_.gM11) {
            ui::tellFailure(u"Не удалось прочитать регистрацию программы."_s, stored.error());
            context_.gM11 = true;
        }
        return true;
    }
    shell::Registration registration;
    if (*stored) {
        registration = **stored;
    } else {
        // After a failed integrity check the start goes on to the narrowed menu whatever
        // the registration can read, so that the restore stays within reach.
        auto subjects = shell::federationSubjects(*bank_);
        if (!subjects) {
            if (context_.gM11) {
                return true;
            }
            ui::tellFailure(u"Не удалось прочитать справочник субъектов РФ."_s, subjects.error());
            return false;
        }
        const std::optional<shell::FederationSubject> region = shell::chooseRegion(*subjects);
        if (!region) {
            ui::SayOk({u"Регистрация программы прервана пользователем!"_s});
            return false;
        }
        const int department = shell::askDepartment(region->code, region->name);
        // The department is padded to two digits: 7 becomes "07", 12 stays "12".
        registration = {region->code, u"%1"_s.arg(department, 2, 10, QChar(u'0')), region->name,
            shell::installationCode(region->code, department)};
        // Without gM11 a registration that can't be saved ends the start; with it, the entered
        // values still serve this run.
        if (auto saved = shell::storeRegistration(*bank_, registration); !saved) {
            ui::tellFailure(u"Регистрация программы НЕ сохранена!"_s, saved.error());
            if (!context_.gM11) {
                return false;
            }
        }
    }
    context_.gcCodT = registration.regionCode.trimmed();
    context_.name_ter = registration.regionName.trimmed();
    context_.CodDist = registration.department.trimmed();
    context_.gcCodPr = registration.installationCode;
    // An incomplete year list never stops the start, and its message is dropped when gM11 has
    // already been reported.
    if (auto completed = shell::completeYearList(*bank_, context_.gnCurrYear); !completed && !context_.gM11) {
        ui::tellFailure(u"Не удалось дополнить список годов."_s, completed.error());
    }
    return true;
}

int Program::run()
{
    // The actions capture this, so the Program must outlive the window that holds them. Those that
    // need a Workspace build it when chosen, which picks up a bank reopened since the menu was
    // made.
    shell::MenuActions actions;
    actions.makeBackup = [this] { makeBackup(); };
    actions.restoreBackup = [this] { shell::showRestoreWindow([this] { restoreBackup(); }); };
    actions.correctDatabase = [this] {
        Workspace workspace = this->workspace();
        shell::correctDatabase(workspace);
    };
    actions.changeRegistration = [this] {
        Workspace workspace = this->workspace();
        // A changed registration ends the run, so the next start reads it afresh into context_.
        if (shell::changeRegistration(workspace)) {
            exit();
        }
    };
    actions.regionReports = [this] {
        Workspace workspace = this->workspace();
        region::RegionActions regionActions;
        regionActions.openHub = [](Workspace& w) { region::openRegionHub(w); };
        window_->statusBar()->hide();
        region::showRegionMenu(workspace, regionActions);
        window_->statusBar()->show();
    };
    actions.organisationForms = [this] { showOrganisations(); };
    actions.newOrganisation = [this] {
        Workspace workspace = this->workspace();
        if (register_::enterNewOrganisation(workspace)) {
            showOrganisations();
        }
        // Cleared only after the list has closed, because the list works on the same context_, and
        // also when no organisation was entered.
        context_.Str_NewO.clear();
    };
    actions.transferFiles = [this] {
        Workspace workspace = this->workspace();
        exchange::showInputMenu(workspace);
    };
    actions.askQuestion = [] { shell::showQuestionWindow(); };
    actions.exit = [this] { exit(); };
    actions.about = [this] { shell::showAbout(context_.name_ter, context_.gcCodPr); };
    actions.programSettings = [this] { showSettings(); };
    context_.Str_NewO.clear();
    context_.LcorInf = false;
    // gM11 is passed at construction, so the start-up chain must have settled it by now.
    window_ = std::make_unique<shell::MainWindow>(actions, context_.gM11);
    window_->showMaximized();
    return loop_.exec();
}

void Program::makeBackup()
{
    if (!ui::SayYN({u"Создать резервную копию базы данных?"_s})) {
        return;
    }
    // The return type is spelled out because the two branches differ: a missing archiver becomes
    // the same kind of failure as a failed backup and shares its message.
    auto archive = ui::whilePleaseWait(u"Создание резервной копии базы данных"_s, [this]() -> Result<QString> {
        auto archiver = Archiver::find(folder_.root());
        return archiver ? shell::makeBackup(folder_, *archiver) : Result<QString>(failure(archiver));
    });
    if (!archive) {
        ui::tellFailure(u"Резервная копия базы данных НЕ создана!"_s, archive.error());
        return;
    }
    ui::SayOk({u"Резервная копия базы данных с полным именем:"_s, u" "_s, *archive, u" "_s, u"успешно создана!"_s});
}

void Program::restoreBackup()
{
    if (!ui::SayYN({u"Восстановить базу данных из резервной копии?"_s, u" "_s,
            u"Текущая информация при этом будет УТЕРЕНА!"_s})) {
        return;
    }
    // Looked up before the bank is closed, so a missing backup leaves the run as it was.
    const QString archive = shell::findManualBackup(folder_);
    if (archive.isEmpty()) {
        ui::SayOk({u"Восстановление информации НЕВОЗМОЖНО! "_s, u" "_s, u"Отсутствует  резервная   копия."_s});
        return;
    }
    bank_.reset();  // every table closed while the data folder is replaced
    auto restored = ui::whilePleaseWait(u"Восстановление данных из резервной копии БД"_s, [&]() -> Result<QStringList> {
        auto archiver = Archiver::find(folder_.root());
        return archiver ? shell::restoreBackup(folder_, *archiver, archive) : Result<QStringList>(failure(archiver));
    });
    // Reopened whatever the outcome and before any message: after a failure the menu goes on using
    // bank_, and after a success exit() hands it to finishRun().
    openBank();
    if (!restored) {
        ui::tellFailure(u"Восстановление информации НЕ проведено!"_s, restored.error());
        return;
    }
    QStringList notice {u"Восстановление информации УСПЕШНО проведено!"_s};
    if (!restored->isEmpty()) {
        notice << u" "_s << *restored;
    }
    ui::SayOk(notice);
    // Success ends the run, so the restored tables pass through the upgrade and integrity check of
    // the next start.
    exit();
}

void Program::showOrganisations()
{
    Workspace workspace = this->workspace();
    register_::ListActions listActions;
    listActions.workbench = [](Workspace& chosen) { workbench::openWorkbench(chosen); };
    listActions.transferFile = [](Workspace& chosen) { exchange::writeOrganisationTransferFile(chosen); };
    listActions.checks = [](Workspace& shown, const std::vector<QString>& codesShown) {
        exchange::checkOrganisations(shown, codesShown);
    };
    window_->statusBar()->hide();
    register_::showOrganisationList(workspace, listActions);
    window_->statusBar()->show();
}

// Dereferences bank_, so a bank must be open when this is called.
Workspace Program::workspace()
{
    return {*bank_, context_, folder_, settings_};
}

void Program::showSettings()
{
    shell::BankProgramSettings settings(*bank_, settings_);
    shell::showProgramSettings(settings);
}

void Program::exit()
{
    // Runs while the bank is still open. An empty optional means there is no archive result to
    // tell of; otherwise success and failure are both worded by dailyArchiveMessage().
    const std::optional<Result<QString>> archive
        = ui::whilePleaseWait(u"Выход"_s, [this] { return shell::finishRun(folder_, bank_.get(), context_); });
    if (archive) {
        ui::SayOk(shell::dailyArchiveMessage(*archive));
    }
    window_->hide();
    // quit() only asks the loop to end: callers such as restoreBackup() still finish their own
    // code before exec() returns 0 in run().
    loop_.quit();
}

}  // namespace voskel
