/*
 * Puts the messages around the writing of transfer files and shows the notice for a foreign one.
 * Both writers run behind the same wait caption and hand their result to one function, which
 * reports the path or the error. The callers get nothing back, so the message is the sole account
 * of the outcome.
 */
#include "exchange/windows/transfer_file_window.h"

#include "exchange/transfer_writers.h"
#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "ui/wait_window.h"
#include "ui/widgets.h"
#include "ui/window.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace voskel::exchange {

namespace {

const QString creatingCaption = u"Создание файла передачи"_s;

/// Tells the outcome of a writer: the file written, named by its full path, or why none was.
void tellWritten(const Result<QString>& written)
{
    // The error has to be ruled out first, because the path exists only in a successful result.
    if (!written) {
        ui::SayOk({u"Файл передачи НЕ создан!"_s, u" "_s, written.error().message});
        return;
    }
    ui::SayOk({u"Файл передачи информации с полным именем:"_s, u" "_s, *written, u" "_s, u"успешно создан!"_s});
}

}  // namespace

void writeOrganisationTransferFile(Workspace& workspace)
{
    // The message waits for the writer's result, so it cannot appear while the file is still being
    // written.
    tellWritten(ui::whilePleaseWait(creatingCaption, [&workspace] { return writeOrganisationFile(workspace); }));
}

void writeRegionTransferFile(Workspace& workspace)
{
    tellWritten(ui::whilePleaseWait(creatingCaption, [&workspace] { return writeRegionFile(workspace); }));
}

void showForeignFileNotice()
{
    ui::Window notice(u"Файл передачи"_s, ui::Closing::AlsoByEscOrCloseBox);
    auto* text = ui::plainLabel(u"Сторонний  файл!"_s);
    text->setAlignment(Qt::AlignCenter);
    QFont font = text->font();
    // Enlarges a copy of the label's own font, for example from 10 to 15 points; the label changes
    // only at setFont.
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    text->setFont(font);
    auto* layout = new QVBoxLayout(&notice);
    layout->setContentsMargins(48, 32, 48, 32);
    layout->addWidget(text);
    ui::runModal(notice, ui::Owner::StaysShown);
}

}  // namespace voskel::exchange
