/*
 * Builds a fixed-size dialog that tells the user how the backup archives are named and which name
 * a restore works with, and starts that restore on request. The restore itself is a callback
 * handed in by the caller, so the window knows nothing of its steps or its outcome.
 */
#include "shell/windows/restore_window.h"

#include "ui/modal_runner.h"
#include "ui/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {

RestoreWindow::RestoreWindow(std::function<void()> restore)
    : Window(u"Восстановление данных из резервной копии базы данных (БД)"_s, ui::Closing::AlsoByEscOrCloseBox)
{
    const QStringList notice {
        u"Уважаемые  пользователи, при  выходе из программы "_s,
        u"автоматически создается резервная копия БД."_s,
        u"Резервная копия - это файл  YYMMDD.7z, который помещается в папку Archive."_s,
        u"В имени файла  символы YY - означают год создания (две последние цифры),"_s,
        u"символы MM - означают месяц создания (01-12), DD - день (01-31)."_s,
        u"При необходимости Вы можете восстановить свои данные из любого файла."_s,
        u"Для этого необходимо выбранный файл записать под именем arch_Q7.7z"_s,
        u"и поместить его в папку Archive."_s,
        u"По умолчанию программа  работает только с этим именем."_s,
    };
    QPushButton* restoreButton = ui::pushButton(u"Восстановление данных из резервной копии"_s);
    QPushButton* exitButton = ui::exitButton();
    // The callback is moved into the slot, so it lives as long as the connection. Hiding comes
    // first, so that the questions of the restore do not appear over this window. As the callback
    // returns nothing, the window ends as accepted whatever the restore did.
    connect(restoreButton, &QPushButton::clicked, this, [this, restore = std::move(restore)] {
        hide();
        restore();
        accept();
    });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(restoreButton);
    buttons->addStretch(1);
    buttons->addWidget(exitButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ui::plainLabel(notice.join(u'\n')));
    layout->addSpacing(layout->spacing() * 2);
    layout->addLayout(buttons);
    // The window takes the size its contents ask for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    restoreButton->setFocus();
}

void showRestoreWindow(const std::function<void()>& restore)
{
    RestoreWindow window(restore);
    ui::runModal(window);
}

}  // namespace voskel::shell
