// The modal runner: a window's wait ends when it finishes, not when it hides, and a
// screen hides while the screen it opened is shown, then comes back in its place.

#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "ui/window.h"
#include "windows/dialogue.h"

#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

// QDialog's own wait ends as soon as the dialog hides, with result 0 if none was set. The 7 can
// come back only if runModal is still waiting when done(7) arrives after the hide.
TEST(ModalRunner, WaitsThroughAHideUntilTheWindowFinishes)
{
    QDialog window;
    test::Dialogue dialogue({ui::expectWindow([](QDialog& shown) {
        shown.hide();
        // A zero timer fires once the event loop runs again, so the step has returned and the
        // window is already hidden when done(7) is called.
        QTimer::singleShot(0, &shown, [&shown] { shown.done(7); });
    })});
    EXPECT_EQ(ui::runModal(window), 7);
}

TEST(ModalRunner, AScreenHidesWhileItsChildIsShownAndComesBackAfter)
{
    QDialog screen;
    QDialog child;
    // Both flags start at the value that fails, so a step that doesn't run can't pass the test.
    bool screenShownDuringChild = true;
    bool screenShownAfterChild = false;
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog&) {
            // This nested wait holds the first step until the second accepts the child, so the
            // next line reads the screen's state after the child has finished.
            ui::runModal(child);
            screenShownAfterChild = screen.isVisible();
            screen.accept();
        }),
        ui::expectWindow([&](QDialog&) {
            screenShownDuringChild = screen.isVisible();
            child.accept();
        }),
    });
    EXPECT_EQ(ui::runModal(screen), QDialog::Accepted);
    EXPECT_FALSE(screenShownDuringChild);
    EXPECT_TRUE(screenShownAfterChild);
}

TEST(ModalRunner, AScreenComesBackWhereItWasLeftAndOnTheScreen)
{
    const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
    const struct
    {
        const char* name;
        QPoint leftAt;  ///< where the desktop's user has moved the screen's frame
        std::function<QPoint(const QRect& frame)> expected;
    } places[] = {
        {"where it was left", desk.topLeft() + QPoint(40, 60), [](const QRect& frame) { return frame.topLeft(); }},
        {"partly off the screen", desk.bottomRight() - QPoint(100, 50),
            [&desk](const QRect& frame) {
                // QRect::bottomRight() is the last pixel inside, hence the added (1, 1). With a
                // desk of 1920 by 1040 at the origin and a frame of 316 by 239, the corner is 1919
                // + 1 - 316 = 1604 and 1039 + 1 - 239 = 801, flush with the desk's edges.
                return desk.bottomRight() + QPoint(1, 1) - QPoint(frame.width(), frame.height());
            }},
    };
    const struct
    {
        const char* name;
        std::function<void(QDialog& screen)> hideAndShow;
    } cycles[] = {
        {"hidden by the runner for a child",
            [](QDialog&) {
                QDialog child;
                test::Dialogue childDialogue({ui::expectWindow([](QDialog& shown) { shown.accept(); })});
                ui::runModal(child);
            }},
        {"hidden by itself for a step",
            [](QDialog& screen) {
                screen.hide();
                screen.show();
            }},
    };
    for (const auto& place : places) {
        for (const auto& cycle : cycles) {
            SCOPED_TRACE(std::string(place.name) + ", " + cycle.name);
            ui::Window screen(u"Экран"_s, ui::Closing::ByButtonsOnly);
            screen.resize(300, 200);
            QRect before;
            QPoint after;
            test::Dialogue dialogue({ui::expectWindow([&](QDialog&) {
                // Moves the frame through the native window. The events have to be processed
                // before frameGeometry() is read, or the widget may still report its old place.
                screen.windowHandle()->setFramePosition(place.leftAt);
                QCoreApplication::processEvents();
                before = screen.frameGeometry();
                cycle.hideAndShow(screen);
                after = screen.pos();
                screen.accept();
            })});
            ui::runModal(screen);
            // Checks the set-up: if the frame had not reached leftAt, the comparison after it
            // would prove nothing about coming back.
            EXPECT_EQ(before.topLeft(), place.leftAt);
            EXPECT_EQ(after, place.expected(before));
        }
    }
}

TEST(ModalRunner, AMessageBoxStandsOverTheScreenThatIsStillShown)
{
    QDialog screen;
    bool screenShownDuringMessage = false;
    QWidget* boxOwner = nullptr;
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog&) {
            // The box is given its text but no owner; the second step checks that it still ends up
            // a child of the screen.
            ui::SayOk({u"Нет совпадения!"_s});
            screen.accept();
        }),
        ui::expectWindow([&](QDialog& box) {
            screenShownDuringMessage = screen.isVisible();
            boxOwner = box.parentWidget();
            box.accept();
        }),
    });
    ui::runModal(screen);
    EXPECT_TRUE(screenShownDuringMessage);
    EXPECT_EQ(boxOwner, &screen);
}
