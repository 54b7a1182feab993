// The modal runner: a window's wait ends when it finishes, not when it hides, and a
// screen hides while the screen it opened is shown.

#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "windows/dialogue.h"

#include <QMessageBox>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

TEST(ModalRunner, WaitsThroughAHideUntilTheWindowFinishes)
{
    QDialog window;
    test::Dialogue dialogue({ui::expectWindow([](QDialog& shown) {
        shown.hide();
        QTimer::singleShot(0, &shown, [&shown] { shown.done(7); });
    })});
    EXPECT_EQ(ui::runModal(window), 7);
}

TEST(ModalRunner, AScreenHidesWhileItsChildIsShownAndComesBackAfter)
{
    QDialog screen;
    QDialog child;
    bool screenShownDuringChild = true;
    bool screenShownAfterChild = false;
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog&) {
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

TEST(ModalRunner, AMessageBoxStandsOverTheScreenThatIsStillShown)
{
    QDialog screen;
    bool screenShownDuringMessage = false;
    QWidget* boxOwner = nullptr;
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog&) {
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
