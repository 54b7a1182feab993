#include "exchange/windows/transfer_receipt.h"

#include "exchange/transfer_file.h"
#include "exchange/transfer_input.h"
#include "exchange/windows/input_menu_window.h"
#include "register/organisation_entry.h"
#include "register/windows/code_form_window.h"
#include "shell/context.h"
#include "shell/service_tables.h"
#include "shell/windows/password_windows.h"
#include "shell/workspace.h"
#include "ui/message_box.h"
#include "ui/wait_window.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::exchange {
namespace {

const QString enteringCaption = u"Прием информации в VOSKEL"_s;

/// The one-organisation branch: a medical organisation goes to its code form.
/// False when the file is refused before the form, so that its year is not listed.
bool receiveOneOrganisation(Workspace& workspace, TransferFile& file)
{
    const FileOrganisation& organisation = file.organisations().front();
    if (!isMedical(organisation.code)) {
        ui::SayOk(notMedicalMessage(organisation.shortName));
        return false;
    }
    const register_::ArrivingOrganisation arriving {
        file.label(), file.version(), file.year(), organisation.fullName, organisation.shortName};
    const QDate entered = workspace.context.iDate;
    register_::receiveOrganisation(workspace, arriving,
        [&workspace, &file, entered](const register_::NewOrganisationYear& chosen, const QString& fullName) {
            return ui::whilePleaseWait(enteringCaption, [&] {
                return enterOneOrganisation(workspace.bank, file, {chosen.code, chosen.shortName, fullName, entered});
            });
        });
    return true;
}

/// The branch of several organisations, after the administrator password.
/// The years to list: those of the organisations entered, or the file's year
/// when the input refused the file; none when the password is refused.
QStringList receiveSeveralOrganisations(Workspace& workspace, TransferFile& file)
{
    ui::SayOk({file.programMessage(), QString(),
        u"Число организаций в файле передачи = "_s + QString::number(file.organisations().size())});
    if (!shell::checkAdministratorPassword(workspace.settings)) {
        return {};
    }
    auto input = ui::whilePleaseWait(
        enteringCaption, [&] { return enterSeveralOrganisations(workspace.bank, file, workspace.context.gcCodT); });
    if (!input) {
        ui::tellFailure(u"Информация в VOSKEL НЕ введена!"_s, input.error());
        return {file.year()};
    }
    ui::SayOk(input->message);
    return input->entered ? input->years : QStringList {file.year()};
}

/// Adds the years of a file that reached an input to the year list.
void listYears(Workspace& workspace, const QStringList& years)
{
    auto added = addToYearList(workspace.bank, years);
    if (!added) {
        const QString listed = years.join(u", "_s);
        ui::tellFailure(years.size() == 1 ? u"Год "_s + listed + u" НЕ добавлен в список лет!"_s
                                          : u"Годы "_s + listed + u" НЕ добавлены в список лет!"_s,
            added.error());
        return;
    }
    QStringList lines;
    for (const QString& year : *added) {
        lines.append(u"Добавлен год  "_s + year);
    }
    if (!lines.isEmpty()) {
        ui::SayOk(lines);
    }
}

/// The receipt of an opened file; gives the years that are to join the year list.
QStringList receiveOpenedFile(Workspace& workspace, TransferFile& file)
{
    auto registration = shell::readRegistration(workspace.bank);
    if (!registration) {
        ui::tellFailure(u"Прием информации невозможен."_s, registration.error());
        return {};
    }
    if (*registration) {
        workspace.context.gcCodT = (*registration)->regionCode;
    }
    switch (file.kind()) {
    case FileKind::NoOrganisation:
        ui::SayOk({u"Список организаций пуст!"_s});
        return {};
    case FileKind::OneOrganisation:
        return receiveOneOrganisation(workspace, file) ? QStringList {file.year()} : QStringList {};
    case FileKind::SeveralOrganisations:
        return receiveSeveralOrganisations(workspace, file);
    }
    return {};
}

}  // namespace

void receiveTransferFile(Workspace& workspace)
{
    if (!ui::SayYN({u"Перед вводом информации советуем ее протестировать!"_s, QString(),
            u"Провести прием информации от организации в VOSKEL?"_s})) {
        return;
    }
    {
        std::optional<TransferFile> file = openChosenTransferFile(workspace);
        if (!file) {
            return;
        }
        if (const QStringList years = receiveOpenedFile(workspace, *file); !years.isEmpty()) {
            listYears(workspace, years);
        }
    }
    emptyScratchFolder(workspace);
}

}  // namespace voskel::exchange
