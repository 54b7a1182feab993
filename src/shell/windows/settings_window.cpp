/*
 * Drives the entry of a new login password by showing and hiding widgets: a filled first entry
 * opens the repeat, a matching repeat opens the store button, and storing or cancelling hides them
 * all again. Enter and a loss of focus lead to the same two leave methods. These move the focus
 * themselves and may open a message, so the flags closing_, checkingRepeat_ and repeatLeftByKey_
 * tell them when to hold back. The settings are held by reference and must outlive the window.
 */
#include "shell/windows/settings_window.h"

#include "shell/program_settings.h"
#include "shell/windows/password_windows.h"
#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "ui/password_window.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {

namespace {

// The limit is also written out in the caption above the entries, so the two must change together.
// The administrator password is not bound by it here.
constexpr int longestLoginPassword = 8;

/// Keeps a widget's place in the layout while it is hidden, so the window does not jump.
template <class Widget> Widget* keepingPlace(Widget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    widget->hide();
    return widget;
}

}  // namespace

// The widgets are given no parent here; they become children of the window when their layouts are
// joined to its own layout.
SettingsWindow::SettingsWindow(ProgramSettings& settings)
    : Window(u"Настройка программы"_s, ui::Closing::AlsoByEscOrCloseBox)
    , settings_(settings)
    , passwordButton_(ui::pushButton(u"Пароль"_s))
    , firstLabel_(keepingPlace(ui::plainLabel(u"Введите пароль"_s)))
    , firstEntry_(keepingPlace(ui::passwordEntry(u"Введите пароль"_s)))
    , secondLabel_(keepingPlace(ui::plainLabel(u"Повторите пароль"_s)))
    , secondEntry_(keepingPlace(ui::passwordEntry(u"Повторите пароль"_s)))
    , storeButton_(keepingPlace(ui::pushButton(u"Ввод пароля"_s)))
    , removeButton_(keepingPlace(ui::pushButton(u"Снять пароль"_s)))
    , cancelButton_(keepingPlace(ui::pushButton(u"Отмена"_s)))
{
    for (QLineEdit* entry : {firstEntry_, secondEntry_}) {
        entry->setMaxLength(longestLoginPassword);
        entry->setMinimumWidth(entry->fontMetrics().averageCharWidth() * 14);
    }
    firstLabel_->setBuddy(firstEntry_);
    secondLabel_->setBuddy(secondEntry_);
    // Alone among the widgets hidden above, this one may show at once: there is something to
    // remove only while a login password is stored.
    removeButton_->setVisible(settings_.hasLoginPassword());
    QPushButton* administratorButton = ui::pushButton(u"Пароль администратора"_s);
    QPushButton* exitButton = ui::exitButton();

    connect(passwordButton_, &QPushButton::clicked, this, &SettingsWindow::beginNewPassword);
    // Enter leaves an entry, and so does every loss of the focus, whether anything was typed or not.
    connect(firstEntry_, &QLineEdit::returnPressed, this, &SettingsWindow::leaveFirstEntry);
    // Enter does not update repeatLeftByKey_, and need not: the focus is still in the entry then,
    // so it cannot be on cancelButton_.
    connect(secondEntry_, &QLineEdit::returnPressed, this, &SettingsWindow::leaveSecondEntry);
    firstEntry_->installEventFilter(this);
    secondEntry_->installEventFilter(this);
    connect(storeButton_, &QPushButton::clicked, this, &SettingsWindow::storeNewPassword);
    connect(removeButton_, &QPushButton::clicked, this, &SettingsWindow::removePassword);
    connect(cancelButton_, &QPushButton::clicked, this, &SettingsWindow::cancelNewPassword);
    connect(administratorButton, &QPushButton::clicked, this, &SettingsWindow::setAdministratorPassword);
    connect(exitButton, &QPushButton::clicked, this, &SettingsWindow::exit);

    auto* login = new QGridLayout;
    login->addWidget(ui::plainLabel(u"[ Пароль для входа в программу не более 8-ми символов]"_s), 0, 0, 1, 4);
    login->addWidget(passwordButton_, 1, 0);
    login->addWidget(firstLabel_, 1, 1);
    login->addWidget(firstEntry_, 1, 2);
    login->addWidget(cancelButton_, 1, 3);
    login->addWidget(removeButton_, 2, 0);
    login->addWidget(secondLabel_, 2, 1);
    login->addWidget(secondEntry_, 2, 2);
    login->addWidget(storeButton_, 2, 3);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(administratorButton);
    bottom->addStretch(1);
    bottom->addWidget(exitButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(login);
    layout->addSpacing(layout->spacing() * 3);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // setTabOrder links two widgets at a time and needs both in the same window, so this comes
    // after the layouts have taken them in.
    const QList<QWidget*> tabOrder {passwordButton_, firstEntry_, secondEntry_, storeButton_, cancelButton_,
        removeButton_, administratorButton, exitButton};
    for (qsizetype i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
    passwordButton_->setFocus();
}

SettingsWindow::~SettingsWindow()
{
    // The entries lose the focus while the window's base destroys them: no checks then.
    for (QLineEdit* entry : {firstEntry_, secondEntry_}) {
        // This has to happen in the destructor's own body: once it ends, the object is no longer a
        // SettingsWindow and its slots and filter must not be reached. The first call drops the
        // Enter signals, the second the focus handling.
        entry->disconnect(this);
        entry->removeEventFilter(this);
    }
}

void SettingsWindow::done(int result)
{
    // Closing hides the window and takes the focus from an entry, which would start a check
    // through eventFilter. While the flag is set both leave methods return at once, so a
    // half-typed repeat brings up no message on the way out. accept() and reject() both pass
    // through here.
    closing_ = true;
    Window::done(result);
    closing_ = false;
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool entry = watched == firstEntry_ || watched == secondEntry_;
    if (!entry || event->type() != QEvent::FocusOut) {
        return Window::eventFilter(watched, event);
    }
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // A context menu of the entry leaves the focus where it is.
    if (reason == Qt::PopupFocusReason) {
        return Window::eventFilter(watched, event);
    }
    // The entry finishes its own leaving first; the check may then move the focus on.
    static_cast<QObject*>(watched)->event(event);
    if (watched == firstEntry_) {
        leaveFirstEntry();
    } else {
        // Only the event knows why the focus went, so the reason is noted before leaveSecondEntry
        // reads it.
        repeatLeftByKey_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        leaveSecondEntry();
    }
    // The entry has already handled the event above; returning true keeps Qt from delivering it a
    // second time.
    return true;
}

void SettingsWindow::beginNewPassword()
{
    // Storing a password hides the entries without clearing them, so text from an earlier round
    // has to go here.
    firstEntry_->clear();
    secondEntry_->clear();
    firstLabel_->show();
    firstEntry_->show();
    cancelButton_->show();
    // Disabling the button that holds the focus makes Qt move the focus on, so the entry is shown
    // beforehand and then given the focus explicitly.
    passwordButton_->setEnabled(false);
    firstEntry_->setFocus();
}

void SettingsWindow::leaveFirstEntry()
{
    // Nothing is done when the window is closing, when the entry is already hidden, or when the
    // focus went to another window or program, from where the user may come back and go on typing.
    if (closing_ || !firstEntry_->isVisible() || !focusStaysHere()) {
        return;
    }
    // The trimmed text goes back into the entry because storeNewPassword takes it from there: "
    // abc " is stored as "abc".
    firstEntry_->setText(firstEntry_->text().trimmed());
    // A changed first entry needs its repeat again before it can be stored.
    if (secondEntry_->text().trimmed() != firstEntry_->text()) {
        storeButton_->hide();
    }
    if (firstEntry_->text().isEmpty()) {
        firstLabel_->hide();
        firstEntry_->hide();
        return;
    }
    secondLabel_->show();
    secondEntry_->show();
    // After Enter, this call itself makes the first entry lose the focus, so the method runs again
    // through eventFilter; the text is trimmed by then and the same steps lead to the same state.
    secondEntry_->setFocus();
}

void SettingsWindow::leaveSecondEntry()
{
    // Clicking "Отмена" is no repeat to check: the entry is about to be dropped. Tab
    // passes over the hidden "Ввод пароля" to "Отмена", and that leaves a repeat to check.
    const bool leftForCancel = QApplication::focusWidget() == cancelButton_ && !repeatLeftByKey_;
    if (closing_ || checkingRepeat_ || !secondEntry_->isVisible() || !focusStaysHere() || leftForCancel) {
        return;
    }
    // The calls below can move the focus and so lead back here through eventFilter; the flag lets
    // one check finish before another may start.
    checkingRepeat_ = true;
    firstEntry_->setText(firstEntry_->text().trimmed());
    secondEntry_->setText(secondEntry_->text().trimmed());
    if (secondEntry_->text() == firstEntry_->text()) {
        storeButton_->show();
        // The entry still has the focus after Enter, and Tab lands on cancelButton_ while the
        // store button is hidden; in both cases the user is led to the store button. After a click
        // on another control the focus stays where the user put it.
        if (secondEntry_->hasFocus() || QApplication::focusWidget() == cancelButton_) {
            storeButton_->setFocus();
        }
    } else {
        storeButton_->hide();
        // Only the repeat is dropped: after "abc" and "abd" the first entry keeps "abc", and the
        // focus returns for a new repeat.
        secondEntry_->clear();
        ui::SayOk({u"Нет совпадения!"_s});
        secondEntry_->setFocus();
    }
    checkingRepeat_ = false;
}

void SettingsWindow::storeNewPassword()
{
    const Result<> stored = settings_.setLoginPassword(firstEntry_->text());
    // On failure the entries stay as they are, so the user can press the button again or cancel.
    if (!stored) {
        ui::tellFailure(u"Пароль НЕ сохранен!"_s, stored.error());
        return;
    }
    // The button is enabled before it gets the focus, since a disabled widget cannot take it.
    passwordButton_->setEnabled(true);
    removeButton_->show();
    hideNewPassword();
    passwordButton_->setFocus();
}

void SettingsWindow::removePassword()
{
    const Result<> removed = settings_.clearLoginPassword();
    if (!removed) {
        ui::tellFailure(u"Пароль НЕ удален!"_s, removed.error());
        return;
    }
    passwordButton_->setEnabled(true);
    // The focus leaves removeButton_ before it is hidden; otherwise Qt would choose the next
    // widget itself.
    passwordButton_->setFocus();
    removeButton_->hide();
}

void SettingsWindow::cancelNewPassword()
{
    firstEntry_->clear();
    secondEntry_->clear();
    hideNewPassword();
    passwordButton_->setEnabled(true);
    passwordButton_->setFocus();
}

void SettingsWindow::hideNewPassword()
{
    // removeButton_ is left out: whether it shows depends on a stored password, not on an entry
    // under way.
    for (QWidget* widget : std::initializer_list<QWidget*> {
             firstLabel_, firstEntry_, secondLabel_, secondEntry_, cancelButton_, storeButton_}) {
        widget->hide();
    }
}

void SettingsWindow::setAdministratorPassword()
{
    // With no administrator password stored, the && stops before the question, so the first one
    // can be set without giving an old one.
    if (settings_.hasAdministratorPassword() && !settings_.matchesAdministratorPassword(askAdministratorPassword())) {
        ui::SayOk({u"Неверный пароль! В доступе отказано!"_s});
        return;
    }
    const QString caption = u"Ввод пароля администратора"_s;
    const QString password = ui::askPassword(caption, u"Введите новый пароль администратора"_s).trimmed();
    // An empty or blank answer, here or at the repeat, ends the change without a message and
    // leaves the stored password alone.
    if (password.isEmpty()) {
        return;
    }
    const QString repeated = ui::askPassword(caption, u"Повторите новый пароль администратора"_s).trimmed();
    if (repeated.isEmpty()) {
        return;
    }
    if (repeated != password) {
        ui::SayOk({u"Нет совпадения!"_s});
        return;
    }
    if (const Result<> stored = settings_.setAdministratorPassword(password); !stored) {
        ui::tellFailure(u"Пароль администратора НЕ сохранен!"_s, stored.error());
    }
}

void SettingsWindow::exit()
{
    // A failure is told but does not keep the window open.
    if (const Result<> kept = settings_.keepFlags(); !kept) {
        ui::tellFailure(u"Настройки программы НЕ сохранены!"_s, kept.error());
    }
    accept();
}

bool SettingsWindow::focusStaysHere() const
{
    // There is no focus widget while another program is active, and a message box is a window of
    // its own: both give false. An entry that still holds the focus, as after Enter, gives true.
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == this;
}

void showProgramSettings(ProgramSettings& settings)
{
    SettingsWindow window(settings);
    ui::runModal(window);
}

}  // namespace voskel::shell
