// The four cards through real keys and clicks: boxes written when left, the
// refusals and warnings with their exact text, read-only years, the exit steps
// and the region card's carry-over of last year's row.

#include "core/dbf_support.h"
#include "register/windows/card_window.h"
#include "support/installation.h"
#include "windows/dialogue.h"

#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;
using dbf::test::take;

namespace {

const QString organisationCode = u"77001m000003"_s;
const QString installationCode = u"77005"_s;
// The ampersand marks the letter after it, "х", as the access key that pressExitKey sends with
// Alt.
const QString exitCaption = u"В ы &х о д"_s;
// The two blanks before "с" belong to the caption. The read-only test expects no button to bear
// this text, so a slip in it would let that test pass for nothing.
const QString carryOverCaption = u"Перенос данных составителя  с прошлого года"_s;
const QStringList okpoWarning {u"НЕПРАВИЛЬНЫЙ номер ОКПО!"_s, QString(), u"Проверьте    информацию!"_s};

/// A new installation with its bank open and the context a card is opened with.
struct Installation : test::NewWorkspace
{
    /// The context the list sets before it opens the card of an organisation-year.
    void chooseOrganisation(const QString& year, bool editable)
    {
        context.gnYearW = year;
        // Year and code run together without a separator: "2013" and "77001m000003" give
        // "201377001m000003".
        context.gcStrF = year + organisationCode;
        context.glYearE = editable;
        context.name_W1 = u"Поликлиника      "_s + year + u" год"_s;
    }

    /// The context the region menu sets before it opens the card of the region-year.
    void chooseRegionYear(const QString& year, bool editable)
    {
        // No title is set here, unlike for an organisation: the region card makes it up from
        // name_ter and the year, "Москва" and "2014" giving "Москва      2014 год".
        context.gnYearW = year;
        context.gcCodPr = installationCode;
        context.glYearE = editable;
        context.name_ter = u"Москва"_s;
    }
};

/// Drives a card once it is up; a card the action leaves open fails the test and is closed.
ui::ScriptStep card(std::function<void(QDialog& window)> action)
{
    // The action is captured by value because the step runs later, when the card is up and this
    // function has long returned. An ASSERT that fails inside the action leaves only the action,
    // with the card still open; the reject below then closes it, so that the call that shows the
    // card can return.
    return ui::expectWindow([action](QDialog& window) {
        test::waitActive(window);
        action(window);
        if (window.isVisible()) {
            ADD_FAILURE() << "the card stayed open";
            window.reject();
        }
    });
}

QTabWidget* pages(const QDialog& window)
{
    return window.findChild<QTabWidget*>();
}

QStringList pageCaptions(const QDialog& window)
{
    // The captions come in tab order, so a position in this list is the page number that box() and
    // clickTab() take.
    QStringList captions;
    for (int page = 0; page < pages(window)->count(); ++page) {
        captions.append(pages(window)->tabText(page));
    }
    return captions;
}

/// The box of a page with this caption (its label bears the same name).
QWidget* box(const QDialog& window, int page, const QString& caption)
{
    // The search goes through the whole tree of the page and finds hidden widgets too, so a box
    // can be read while another page is in front. The kind has to be tested as well as the name,
    // or the label of the same name could be returned.
    for (QWidget* candidate : pages(window)->widget(page)->findChildren<QWidget*>()) {
        const bool typeable = qobject_cast<QLineEdit*>(candidate) || qobject_cast<QPlainTextEdit*>(candidate)
            || qobject_cast<QComboBox*>(candidate);
        if (typeable && candidate->accessibleName() == caption) {
            return candidate;
        }
    }
    // A fatal assertion can't stand in a function that returns a value, so the failure is only
    // recorded here and the caller gets null.
    ADD_FAILURE() << "no box " << caption.toStdString() << " on page " << page;
    return nullptr;
}

/// What a box shows, whatever its kind.
QString shown(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        return line->text();
    }
    if (auto* lines = qobject_cast<QPlainTextEdit*>(box)) {
        return lines->toPlainText();
    }
    // box() returns three kinds of widget and two are dealt with above, so what is left must be a
    // combo box.
    return qobject_cast<QComboBox*>(box)->currentText();
}

void clickTab(const QDialog& window, int page)
{
    // A real click instead of setCurrentIndex: the box that had the focus is left as it is for a
    // user, and its check runs.
    QTabBar* bar = pages(window)->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
}

/// Turns the wheel over the tab bar, one notch towards `page`, as a user scrolls through the pages.
void wheelTowards(const QDialog& window, int page)
{
    // An angle of 120 is one notch. Turned up (positive) it goes to the tab before, turned down to
    // the tab after: from page 0 towards page 1 the test 1 < 0 is false, so -120 is sent. One
    // notch moves one page, so `page` must be a neighbour of the current one, which the last line
    // checks.
    QTabBar* bar = pages(window)->tabBar();
    const QPointF at = bar->tabRect(page).center();
    QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, page < bar->currentIndex() ? 120 : -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    ASSERT_EQ(bar->currentIndex(), page);
}

void clickInto(QWidget* box)
{
    // A multi-line box is a scroll area, whose viewport receives the mouse; a click sent to the
    // frame around it would not reach the text.
    auto* lines = qobject_cast<QPlainTextEdit*>(box);
    QTest::mouseClick(lines ? lines->viewport() : box, Qt::LeftButton);
}

void pressTab(QDialog& window)
{
    QTest::keyClick(test::focused(window), Qt::Key_Tab);
}

/// Alt and the exit button's access key, the Cyrillic "х", wherever the focus is; the
/// button is clicked the way a user sees it pressed, a moment later.
void pressExitKey(QDialog& window)
{
    // Qt numbers letter keys by their capitals, so the key is the code of "Х" while the text of
    // the event is the small "х" that the keyboard would give.
    QTest::sendKeyEvent(QTest::Click, test::focused(window), Qt::Key(QChar(u'Х').unicode()), u"х"_s, Qt::AltModifier);
    // Right after the key the card is still up, so the event loop has to run until the button's
    // click has come through and closed it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
}

TEST(OrganisationCard, WritesEachBoxWhenLeftWithItsCheck)
{
    Installation bank;
    // This row is never meant to change: the last check of the test compares its short name after
    // the card has written another one to Comm_Q7.
    bank.appendRegisterRow(
        u"All_Org2"_s, {{"year", u"2013"_s}, {"cod", organisationCode}, {"s_name", u"Поликлиника"_s}});
    bank.appendRegisterRow(u"Comm_Q7"_s,
        {{"year", u"2013"_s}, {"cod", organisationCode}, {"name", u"  Городская   поликлиника  №1 "_s},
            {"s_name", u"Поликлиника"_s}, {"type", u"медучреждения"_s}});
    bank.chooseOrganisation(u"2013"_s, true);

    const QString fullName = u"Полное наименование организации (без сокращений)"_s;
    const QString shortName = u"Официальное сокращенное наименование организации"_s;
    const QString head = u"Фамилия, имя и отчество руководителя (полностью)"_s;
    // The steps stand in the order in which the windows come up: the card, the OKPO warning on
    // leaving that box, the refusal of the shortened name, and the OKPO warning on the way out.
    test::Dialogue dialogue(
        {card([&](QDialog& window) {
             EXPECT_EQ(window.windowTitle(), u"Реквизиты организации"_s);
             EXPECT_EQ(test::control<QLineEdit>(window, u"Заголовок"_s)->text(), u"Поликлиника      2013 год"_s);
             EXPECT_EQ(pageCaptions(window), (QStringList {u"Организация"_s, u"Адрес"_s, u"Ответственный"_s}));
             EXPECT_EQ(shown(box(window, 0, u"Вид организации"_s)), u"медучреждения"_s);
             // Fatal, like the other focus checks before typing: with the focus elsewhere, the
             // keys that follow would fill the wrong box and every later result would mislead.
             ASSERT_EQ(test::focused(window), box(window, 0, fullName));

             // Left unchanged, the name is still stored in its written form.
             pressTab(window);
             ASSERT_EQ(test::focused(window), box(window, 0, shortName));
             // Blanks at the ends are dropped and runs of them become one: "  Городская
             // поликлиника  №1 " is now "Городская поликлиника №1".
             EXPECT_EQ(shown(box(window, 0, fullName)), u"Городская поликлиника №1"_s);
             // The typed text replaces the stored "Поликлиника". On leaving, the double blank
             // becomes one and the single quotes double ones, as the row read at the end shows.
             test::type(test::focused(window), u"ГБУЗ  'Поликлиника'"_s);
             pressTab(window);
             // The kinds of class_ww in their order: the next after "медучреждения".
             ASSERT_EQ(test::focused(window), box(window, 0, u"Вид организации"_s));
             QTest::keyClick(test::focused(window), Qt::Key_Down);
             clickInto(box(window, 0, u"Код отчитывающейся организации по ОКПО"_s));
             // The code has a wrong last digit. The first seven, weighted 1 to 7, add up to 140,
             // which leaves 8 when divided by 11, not 9. The warning does not hold the code back:
             // it is stored as typed.
             test::type(test::focused(window), u"12345679"_s);
             pressTab(window);  // warns of the OKPO code and moves on

             clickTab(window, 2);
             QWidget* chief = box(window, 2, head);
             ASSERT_EQ(test::focused(window), chief);
             test::type(chief, u"Иванов И.И."_s);
             pressTab(window);  // refused
             // A refused name keeps both the focus and the text, so the user can mend it in place.
             // The OKPO check, by contrast, warns and lets the focus go.
             EXPECT_EQ(test::focused(window), chief);
             EXPECT_EQ(shown(chief), u"Иванов И.И."_s);
             // Spelled out in full, the name is accepted and tidied: the double blank becomes one
             // and each word gets a capital.
             test::type(chief, u"иванов  иван иванович"_s);
             pressTab(window);
             EXPECT_EQ(shown(chief), u"Иванов Иван Иванович"_s);
             ASSERT_EQ(test::focused(window), box(window, 2, u"Должность руководителя организации (полностью)"_s));
             test::type(test::focused(window), u"Главный врач"_s);
             pressExitKey(window);  // stores the position first, then warns of the OKPO code again and closes
         }),
            ui::expectNotice(okpoWarning), ui::expectNotice({u"Необходимо ввести ФИО полностью без точек!"_s}),
            ui::expectNotice(okpoWarning)});
    register_::showOrganisationCard(bank.workspace);

    // The kind "ведомственные медучреждения" is what the single Down key chose after
    // "медучреждения".
    EXPECT_EQ(bank.rows(u"Comm_Q7"_s, u"year,cod,name,s_name,type,okpo,chief,post_ch"_s),
        u"2013|77001m000003|Городская поликлиника №1|ГБУЗ \"Поликлиника\"|ведомственные медучреждения|12345679|"
        "Иванов Иван Иванович|Главный врач"_s);
    // The list's own short name is another field.
    EXPECT_EQ(bank.rows(u"All_Org2"_s, u"s_name"_s), u"Поликлиника"_s);
}

TEST(OrganisationCard, AnOldYearsCardIsAddedWhenMissingAndNotLeftWithoutAShortName)
{
    Installation bank;
    // Comm_Q7 has no row for this organisation in 2012, so the row read at the end can only be one
    // the card added.
    bank.chooseOrganisation(u"2012"_s, true);
    const QString shortName = u"Сокращенное наименование организации (по типу \"Кварц\" ООО)"_s;
    test::Dialogue dialogue({card([&](QDialog& window) {
                                 EXPECT_EQ(pageCaptions(window),
                                     (QStringList {u"Организация"_s, u"Адрес"_s, u"Коды"_s, u"Администрация"_s}));
                                 clickTab(window, 1);
                                 EXPECT_EQ(test::focused(window), box(window, 1, u"Почтовый код"_s));
                                 // click() presses the button without moving the focus, so the
                                 // exit starts from the postal code box on page 1. It is refused
                                 // for the missing short name before the OKPO code is looked at:
                                 // no OKPO warning comes at this first attempt.
                                 test::button(window, exitCaption)->click();
                                 ASSERT_TRUE(window.isVisible());
                                 // The refusal has to turn the page back by itself, since the
                                 // empty box stands on page 0 and the exit was pressed on page 1.
                                 EXPECT_EQ(pages(window)->currentIndex(), 0);
                                 ASSERT_EQ(test::focused(window), box(window, 0, shortName));

                                 test::type(test::focused(window), u"Поликлиника"_s);
                                 clickInto(box(window, 0, u"Ведомство"_s));
                                 test::type(test::focused(window), u"Минздрав"_s);
                                 // "Минздрав" has been typed but its box not yet left by Tab or a
                                 // click elsewhere; the exit must still get it into the row.
                                 QTest::mouseClick(test::button(window, exitCaption), Qt::LeftButton);
                             }),
        ui::expectNotice({u"Не заполнено поле \"Сокращенное наименование организации\" "_s}),
        ui::expectNotice(okpoWarning)});
    register_::showOrganisationCard(bank.workspace);

    // The row ends in an empty okpo. A missing code brings the warning, yet it doesn't keep the
    // card open as a missing short name does.
    EXPECT_EQ(bank.rows(u"Comm_Q7"_s, u"year,cod,s_name,ved,okpo"_s), u"2012|77001m000003|Поликлиника|Минздрав|"_s);
}

TEST(OrganisationCard, WarnsOfTheOkpoCodeOnlyWhenTheUserLeavesItsBox)
{
    Installation bank;
    bank.appendRegisterRow(
        u"Comm_Q7"_s, {{"year", u"2013"_s}, {"cod", organisationCode}, {"s_name", u"Поликлиника"_s}});
    bank.chooseOrganisation(u"2013"_s, true);
    const QString fullName = u"Полное наименование организации (без сокращений)"_s;
    test::Dialogue dialogue({card([&](QDialog& window) {
                                 // The pages turned by clicks on their tabs, then by the wheel over them.
                                 for (const auto turn : {clickTab, wheelTowards}) {
                                     // The code is empty in this row, so leaving the box is enough
                                     // to bring the warning without typing anything.
                                     clickInto(box(window, 0, u"Код отчитывающейся организации по ОКПО"_s));
                                     {
                                         // A script of its own for this one page turn; its block
                                         // ends before the silent turns begin, so the warning
                                         // can't be put down to one of them.
                                         test::Dialogue warned({ui::expectNotice(okpoWarning)});
                                         clickTab(window, 1);
                                     }
                                     // Back on its page the box is not entered again, so its check does not run
                                     // again.
                                     for (const int page : {0, 1, 0}) {
                                         // A script without steps, for a turn that must bring up
                                         // no message. The pages 0, 1, 0 start from page 1, so
                                         // each is a neighbour of the one before, as wheelTowards
                                         // needs, and the round ends on the page where the next
                                         // one begins.
                                         test::Dialogue silent;
                                         turn(window, page);
                                     }
                                     EXPECT_EQ(test::focused(window), box(window, 0, fullName));
                                 }
                                 test::button(window, exitCaption)->click();
                             }),
        ui::expectNotice(okpoWarning)});
    register_::showOrganisationCard(bank.workspace);
}

TEST(Cards, AreReadOnlyInAnArchivedYearAndCloseAtOnce)
{
    struct Case
    {
        bool region;
        QString year;
        bool rowPresent;
    };
    // 2013 and 2012 give the organisation card its two page layouts. The case without a row shows
    // an empty card, and the comparison of the files at the end proves that looking at it adds
    // none.
    for (const Case& c : {Case {false, u"2013"_s, true}, Case {false, u"2012"_s, false}, Case {true, u"2012"_s, true},
             Case {true, u"2013"_s, true}}) {
        Installation bank;
        const std::string which = (c.region ? "region " : "organisation ") + c.year.toStdString();
        if (c.rowPresent) {
            bank.appendRegisterRow(c.region ? u"Comm_SF3"_s : u"Comm_Q7"_s,
                {{"year", c.year}, {"cod", c.region ? installationCode : organisationCode}, {"okpo", u"1"_s},
                    {"chief", u"Петров Петр"_s}},
                true);
        }
        if (c.region) {
            bank.chooseRegionYear(c.year, false);
        } else {
            bank.chooseOrganisation(c.year, false);
        }
        // The tables are closed before each of the two snapshots, so that both compare what is
        // really in the files and nothing still held in memory.
        bank.bank->closeAll();
        const auto before = dbf::test::snapshot(bank.folder.dataFolder());

        test::Dialogue dialogue({card([&](QDialog& window) {
            const QList<QWidget*> boxes = pages(window)->findChildren<QWidget*>();
            int typeable = 0;
            for (QWidget* control : boxes) {
                if (qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control)
                    || qobject_cast<QComboBox*>(control)) {
                    EXPECT_FALSE(control->isEnabled()) << which << ": " << control->accessibleName().toStdString();
                    test::expectLegibleValue(control);
                    ++typeable;
                }
            }
            // Without this floor the loop above would also pass on a card in which it found no
            // boxes at all.
            EXPECT_GT(typeable, 8) << which;
            const QString head = u"Фамилия, имя и отчество руководителя (полностью)"_s;
            // The head stands on the first page of the region card but on the last of the
            // organisation card: page 2 of three in 2013, page 3 of four in 2012.
            const int headPage = c.region ? 0 : int(pages(window)->count()) - 1;
            EXPECT_EQ(shown(box(window, headPage, head)), c.rowPresent ? u"Петров Петр"_s : QString()) << which;
            for (QPushButton* button : window.findChildren<QPushButton*>()) {
                EXPECT_NE(button->text(), carryOverCaption) << which;
            }
            // The script has no further step, though the stored code "1" or an empty short name
            // would bring messages in a year open for changes.
            test::button(window, exitCaption)->click();
        })});
        if (c.region) {
            register_::showRegionCard(bank.workspace);
        } else {
            register_::showOrganisationCard(bank.workspace);
        }
        bank.bank->closeAll();
        EXPECT_EQ(dbf::test::snapshot(bank.folder.dataFolder()), before) << which;
    }
}

TEST(OrganisationCard, MultiLineBoxesTakeNoMoreLettersThanTheirFields)
{
    Installation bank;
    bank.appendRegisterRow(
        u"Comm_Q7"_s, {{"year", u"2012"_s}, {"cod", organisationCode}, {"s_name", u"Поликлиника"_s}});
    bank.chooseOrganisation(u"2012"_s, true);
    // 257 letters typed into fields of 254.
    const QString typed = QString(250, u'ж') + u"абвгдеж"_s;
    // 250 and 7 letters are typed, 250 and 4 kept. The tail has no letter twice, so the result
    // shows that the last three, "деж", were dropped and not some from the middle.
    const QString kept = QString(250, u'ж') + u"абвг"_s;
    const struct
    {
        int page;
        QString caption;
    } cases[] = {
        {0, u"Полное наименование организации (полностью)"_s},
        {0, u"Ведомство"_s},
        {3, u"Должность руководителя организации (полностью)"_s},
    };
    test::Dialogue dialogue({card([&](QDialog& window) {
                                 for (const auto& c : cases) {
                                     clickTab(window, c.page);
                                     QWidget* lines = box(window, c.page, c.caption);
                                     clickInto(lines);
                                     test::type(test::focused(window), typed);
                                     // Read while the box still has the focus: the limit holds
                                     // during typing, not just when the text is stored.
                                     // QPlainTextEdit has no length limit of its own, as QLineEdit
                                     // has.
                                     EXPECT_EQ(shown(lines), kept) << c.caption.toStdString();
                                 }
                                 test::button(window, exitCaption)->click();
                             }),
        ui::expectNotice(okpoWarning)});
    register_::showOrganisationCard(bank.workspace);

    EXPECT_EQ(bank.rows(u"Comm_Q7"_s, u"name,ved,post_ch"_s), kept + u"|"_s + kept + u"|"_s + kept);
}

TEST(RegionCard, CarriesOverLastYearsRowAndKeepsThisYearsArchiveStatus)
{
    Installation bank;
    bank.appendRegisterRow(u"Comm_SF3"_s,
        {{"year", u"2013"_s}, {"cod", installationCode}, {"region", u"Московская область"_s},
            {"chief", u"Петров Петр"_s}, {"e_mail", u"dep@example.ru"_s}, {"name", u"Скрытое имя"_s}},
        true);
    // This year's row already has a head of its own, "Набранный", which the carry-over must
    // replace.
    bank.appendRegisterRow(u"Comm_SF3"_s, {{"year", u"2014"_s}, {"cod", installationCode}, {"chief", u"Набранный"_s}});
    bank.chooseRegionYear(u"2014"_s, true);

    const QString subject = u"Полное наименование СУБЪЕКТА Российской Федерации (без сокращений)"_s;
    const QString address = u"Субъект Российской Федерации"_s;
    test::Dialogue dialogue(
        {card([&](QDialog& window) {
             EXPECT_EQ(window.windowTitle(), u"Организация, ответственная за форму №3-ДОЗ в субъекте РФ"_s);
             EXPECT_EQ(test::control<QLineEdit>(window, u"Заголовок"_s)->text(), u"Москва      2014 год"_s);
             EXPECT_EQ(pageCaptions(window), (QStringList {u"Организация"_s, u"Адрес"_s, u"Форма №3-ДОЗ"_s}));
             ASSERT_EQ(test::focused(window), box(window, 0, subject));
             test::type(test::focused(window), u"Город Москва"_s);
             pressTab(window);
             // One field, two boxes.
             EXPECT_EQ(shown(box(window, 1, address)), u"Город Москва"_s);

             QTest::mouseClick(test::button(window, carryOverCaption), Qt::LeftButton);
             EXPECT_EQ(shown(box(window, 0, u"Фамилия, имя и отчество руководителя (полностью)"_s)), u"Петров Петр"_s);
             // The carry-over also replaces "Город Москва", typed a moment ago, and refreshes the
             // boxes on all three pages at once.
             EXPECT_EQ(shown(box(window, 0, subject)), u"Московская область"_s);
             EXPECT_EQ(shown(box(window, 1, address)), u"Московская область"_s);
             EXPECT_EQ(shown(box(window, 2, u"E-mail"_s)), u"dep@example.ru"_s);
             test::button(window, exitCaption)->click();
         }),
            ui::expectQuestion({u"Завести данные организации за прошлый год?"_s}, true)});
    register_::showRegionCard(bank.workspace);

    // Only the year and the archive mark stay this year's own: the row copied from was archived,
    // the new one remains False. The name, which the test reads in no box, comes along too.
    EXPECT_EQ(bank.rows(u"Comm_SF3"_s, u"year,cod,arch,region,chief,e_mail,name"_s),
        u"2013|77005|True|Московская область|Петров Петр|dep@example.ru|Скрытое имя\n"
        "2014|77005|False|Московская область|Петров Петр|dep@example.ru|Скрытое имя"_s);
}

TEST(RegionCard, AnOldYearsCardWarnsAndClosesWithoutAFullName)
{
    Installation bank;
    bank.chooseRegionYear(u"2012"_s, true);
    test::Dialogue dialogue(
        {card([&](QDialog& window) {
             EXPECT_EQ(
                 pageCaptions(window), (QStringList {u"Организация"_s, u"Адрес"_s, u"Коды"_s, u"Форма №3-ДОЗ"_s}));
             test::button(window, carryOverCaption)->click();
             clickTab(window, 2);
             // The first box of this page is the one for the OKPO code, as the "1" in the stored
             // row shows.
             test::type(test::focused(window), u"1"_s);
             pressTab(window);
             clickTab(window, 3);
             pressTab(window);
             ASSERT_EQ(test::focused(window), box(window, 3, u"Фамилия, имя и отчество (полностью)"_s));
             test::type(test::focused(window), u"сидорова анна"_s);
             // The name is stored although its box was never left. The exit doesn't warn of the
             // OKPO code a second time, as the organisation card does, and the missing full name
             // is told without keeping the card open.
             test::button(window, exitCaption)->click();
         }),
            ui::expectNotice({u"Данные организации за прошлый год в базе данных отсутствуют"_s}),
            ui::expectNotice(okpoWarning),
            ui::expectNotice({u"Не заполнено поле \"Полное наименование организации\" "_s})});
    register_::showRegionCard(bank.workspace);

    EXPECT_EQ(bank.rows(u"Comm_SF3"_s, u"year,cod,arch,s_name,okpo,name3"_s), u"2012|77005|False||1|Сидорова Анна"_s);
}

}  // namespace
