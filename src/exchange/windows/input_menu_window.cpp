/*
 * Offers the test and the receipt of a transfer file from one menu window and holds the steps that
 * open such a file. The window hides, runs the chosen operation to its end on the caller's
 * workspace and then shows itself again. The receipt comes back here for openChosenTransferFile,
 * which returns either an opened file or nothing, and empties tmp/ itself once it has let the file
 * go. The path comes from one replaceable chooser shared by the whole process.
 */
#include "exchange/windows/input_menu_window.h"

#include "exchange/windows/file_test_window.h"
#include "exchange/windows/transfer_file_window.h"
#include "exchange/windows/transfer_receipt.h"
#include "platform/program_folder.h"
#include "shell/workspace.h"
#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "ui/wait_window.h"
#include "ui/widgets.h"
#include "ui/window.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace voskel::exchange {
namespace {

// Returns a reference to the single stored chooser, so that setTransferFileChooser can swap what
// later openings call. The dialog is put in on the first call.
TransferFileChooser& chooser()
{
    static TransferFileChooser current = [] {
        // A cancelled dialog gives a null string, which openChosenTransferFile takes as no choice.
        // The parent is looked up at each call, because the menu is hidden by then.
        return QFileDialog::getOpenFileName(
            ui::frontWindow(), u"Файл передачи:"_s, QString(), u"Файлы передачи (*.7z)"_s);
    };
    return current;
}

/// The advice on transfer files, one text a line, as the staff know it.
const char16_t* const advice[] = {
    u"Уважаемые   пользователи   программы,  при  работе  с",
    u"файлом передачи, придерживайтесь следующих правил:",
    u"1. Имя файла передачи не должно содержать пробелов, русских букв, ",
    u"скобок, запятых, звездочек и т.п. символов. Расширение файла 7z.",
    u"Желательно, чтобы длина имени файла не превышала 8-ми символов.",
    u"Примеры :  f12_0017.7z  ;  f1_001_5.7z  или  g1234567.7z",
    u"При необходимости переименуйте присланный файл по указанной схеме.",
    u"2. Поместите файл передачи в папку с именем, составленным по схеме п. 1.",
    u"Примеры :  2014  - папка для хранения файлов передачи за 2014 год.",
    u"Res\\2013  - папка для хранения файлов передачи за 2013 год.",
    u"Рекомендация.  Создайте папку Res в папке программы JALVIRO  там, ",
    u"где находятся папки DBF, tmp и другие.  В папке Res создайте папку 2014 ",
    u"и записывайте в нее файлы передачи за 2014 год (с именем см. п.1).",
    u"Папка с именем 2015  будет содержать файлы передачи за 2015 год и т.д.",
};

/// The window of the input menu; it hides while its test or receipt runs.
class InputMenuWindow : public ui::Window
{
public:
    explicit InputMenuWindow(Workspace& workspace)
        : Window(u"Прием и/или тестирование файла передачи в VOSKEL"_s, ui::Closing::AlsoByEscOrCloseBox)
    {
        auto* rules = new QGroupBox(u"[ Работа с файлом передачи ]"_s);
        auto* lines = new QVBoxLayout(rules);
        for (const char16_t* line : advice) {
            lines->addWidget(ui::plainLabel(QString::fromUtf16(line)));
        }

        QPushButton* test = ui::pushButton(u"Тест входной информации в файле передачи"_s);
        test->setToolTip(u"Тестирование файла передачи перед вводом информации в базу данных"_s);
        QPushButton* receipt = ui::pushButton(u"Прием информации в VOSKEL из файла передачи"_s);
        receipt->setToolTip(u"Ввод информации из файла передачи в базу данных VOSKEL"_s);
        QPushButton* exit = ui::exitButton(u"В   ы   &х   о   д"_s);
        // The lambda keeps a reference to the caller's workspace, which therefore has to outlive
        // the window.
        connect(test, &QPushButton::clicked, this, [this, &workspace] { runHidden(testTransferFile, workspace); });
        connect(
            receipt, &QPushButton::clicked, this, [this, &workspace] { runHidden(receiveTransferFile, workspace); });
        connect(exit, &QPushButton::clicked, this, &QDialog::accept);

        auto* buttons = new QHBoxLayout;
        buttons->addWidget(test);
        buttons->addWidget(receipt);
        buttons->addStretch(1);
        buttons->addWidget(exit);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(rules);
        layout->addLayout(buttons);
        setMinimumWidth(titleBarWidth());
        test->setFocus();
    }

private:
    // Works only for an operation that returns when its work is over, since the menu reappears
    // right after the call.
    void runHidden(void (*operation)(Workspace&), Workspace& workspace)
    {
        hide();
        operation(workspace);
        show();
        // Showing a window again need not put it in front or give it the keyboard, so both are
        // asked for.
        raise();
        activateWindow();
    }
};

}  // namespace

void showInputMenu(Workspace& workspace)
{
    InputMenuWindow window(workspace);
    ui::runModal(window);
}

TransferFileChooser setTransferFileChooser(TransferFileChooser replacement)
{
    // The old chooser is moved out to the caller, who passes it back to restore it. The
    // replacement must hold a function, as the next opening calls it unchecked.
    return std::exchange(chooser(), std::move(replacement));
}

void emptyScratchFolder(const Workspace& workspace)
{
    // A failure is only shown and not returned, so callers carry on after the message.
    if (auto emptied = emptyFolder(workspace.folder.scratchFolder()); !emptied) {
        ui::SayOk({u"Папка временных файлов НЕ очищена!"_s, QString(), emptied.error().message});
    }
}

std::optional<TransferFile> openChosenTransferFile(Workspace& workspace)
{
    emptyScratchFolder(workspace);
    const QString path = chooser()();
    // Nothing has been read into tmp/ since it was emptied above, so this exit needs no second
    // emptying.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    {
        auto file = ui::whilePleaseWait(u"Чтение файла передачи"_s, [&] { return openTransferFile(workspace, path); });
        if (file && !file->isForeign()) {
            // On this path tmp/ is left as the opening made it; receiveTransferFile empties it
            // after its file is destroyed.
            return std::move(*file);
        }
        if (!file) {
            ui::SayOk({u"Файл передачи НЕ прочитан!"_s, QString(), file.error().message});
        } else {
            showForeignFileNotice();
        }
    }
    // The block above has ended, so a foreign file is already destroyed when its folder is
    // emptied.
    emptyScratchFolder(workspace);
    return std::nullopt;
}

}  // namespace voskel::exchange
