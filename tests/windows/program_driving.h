#pragma once
// Driving the whole program as a user does: its menu entries, and the buttons
// and boxes of the windows they open.

#include "program.h"
#include "shell/windows/main_window.h"
#include "windows/dialogue.h"

#include <QAction>
#include <QTableWidget>
#include <QTimer>

namespace voskel::test {

/// The menu entry of the main window with this text.
inline QAction* menuEntry(Program& program, const QString& text)
{
    for (QAction* action : program.mainWindow()->findChildren<QAction*>()) {
        if (action->text() == text) {
            return action;
        }
    }
    ADD_FAILURE() << "no menu entry " << text.toStdString();
    return nullptr;
}

/// Runs the program's event loop, choosing these menu entries one after another,
/// once the entries named `unavailable` are found disabled.
inline int runChoosing(Program& program, const QStringList& entries, const QStringList& unavailable = {})
{
    QTimer::singleShot(0, [&program, entries, unavailable] {
        for (const QString& entry : unavailable) {
            QAction* action = menuEntry(program, entry);
            EXPECT_TRUE(action && !action->isEnabled()) << entry.toStdString();
        }
        for (const QString& entry : entries) {
            if (QAction* action = menuEntry(program, entry); action && action->isEnabled()) {
                action->trigger();
            } else {
                ADD_FAILURE() << "entry not available: " << entry.toStdString();
            }
        }
    });
    return program.run();
}

/// The answers to the registration at a first start: the region Moscow chosen
/// by typing its name, then department 5.
inline QList<ui::ScriptStep> registrationAsMoscowDepartment5()
{
    return {
        ui::expectWindow([](QDialog& window) {
            EXPECT_EQ(window.windowTitle(), QStringLiteral("Регистрация программы (1-й этап)"));
            auto* regions = window.findChild<QTableWidget*>();
            type(regions, QStringLiteral("Москва"));
            QTest::keyClick(regions, Qt::Key_Return);
        }),
        ui::expectWindow(typeAndPress(QStringLiteral("5"))),
    };
}

/// A click on a button that the user can see and press.
inline void click(QWidget& window, const QString& caption)
{
    QAbstractButton* found = button(window, caption);
    ASSERT_TRUE(found && found->isVisible() && found->isEnabled()) << caption.toStdString();
    QTest::mouseClick(found, Qt::LeftButton);
}

/// Types over the whole content of a box or spinner.
inline void retype(QWidget* box, const QString& text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    type(box, text);
}

}  // namespace voskel::test
