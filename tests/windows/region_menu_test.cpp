// The region menu through its controls: the year it opens on, each year's
// archive status with its questions, the card, and the gate before the hub
// with the offer to consolidate; the context it gives back.

#include "region/region_hub.h"
#include "region/region_year.h"
#include "region/windows/region_menu_window.h"
#include "shell/year_list.h"
#include "windows/form_windows.h"

#include <QComboBox>
#include <QLineEdit>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;
using dbf::test::take;

namespace {

const QString menuCaption = u"Медицинское облучение в субъекте РФ"_s;
// In this file the name stands for the caption of the button that leads to the hub, not for the
// title of the hub's window.
const QString hubCaption = u"&Обобщенная форма №3-ДОЗ для субъекта РФ"_s;
const QString cardCaption = u"Организация, о&тветственная за  форму №3-ДОЗ"_s;
const QString archiveCaption = u"В &архив/Из архива"_s;
const QString goOn = u"Проводить  операцию?"_s;

/// A new installation registered as 77005 in 2016: its year list is 2014, 2015, 2016.
struct RegionBank : test::Installation
{
    RegionBank()
    {
        // The year given here is the last of the list, which makes 2015 the second latest, the
        // year the menu opens on.
        take(shell::completeYearList(*bank, 2016));
        context.gcCodPr = u"77005"_s;
        context.name_ter = u"Москва"_s;
        // The working year 2012 lies outside the year list and its key is a made-up text, so a
        // test can tell these values, put back by the menu, from those of a year that the menu has
        // shown.
        context.gnYearW = u"2012"_s;
        context.gcStrF = u"2012key"_s;
        context.glYearE = true;
    }

    /// arch of each Comm_SF3 row as dbfread finds it: "2014=False 2015=True".
    [[nodiscard]] QString archiveStatusOnDisk() const
    {
        // The rows are sorted, so the order in which they were created does not matter. An item
        // reads year:code=status, such as 2015:77005=True.
        const auto output = dbf::test::python(uR"(
import sys, os, dbfread
name = next(f for f in os.listdir(sys.argv[1]) if f.lower() == 'comm_sf3.dbf')
rows = [(r['year'], r['cod'], r['arch']) for r in dbfread.DBF(os.path.join(sys.argv[1], name), lowernames=True)]
print(' '.join('%s:%s=%s' % row for row in sorted(rows)))
)"_s,
            {folder.dataFolder()});
        EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
        return output.out.trimmed();
    }
};

// The status as the user reads it for the year now chosen, Редакция or Архив.
QString shownStatus(const QDialog& menu)
{
    return test::control<QLineEdit>(menu, u"Статус информации"_s)->text();
}

QComboBox* yearChooser(const QDialog& menu)
{
    return test::control<QComboBox>(menu, u"Отчетный год"_s);
}

void press(QDialog& window, const QString& caption)
{
    test::button(window, caption)->click();
}

/// Runs the menu with `action` on it, then closes it by its exit button.
ui::ScriptStep onMenu(const std::function<void(QDialog&)>& action)
{
    // Questions, notices and windows that the action raises are answered by the steps listed after
    // this one; the exit button is pressed when the action is through.
    return ui::expectWindow([action](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), menuCaption);
        action(window);
        test::button(window, test::evenExit)->click();
    });
}

// Archiving asks this question and then the next, and takes a yes to both; lifting the status asks
// once.
const QStringList archiveQuestion {u"В архиве редактирование ЗАПРЕЩЕНО!"_s, QString(), goOn};
const QStringList sureQuestion {u"Вы УВЕРЕНЫ в своем решении!"_s, QString(), goOn};

}  // namespace

TEST(RegionMenu, ShowsTheRegionAndItsStatusLegiblyOnALightAndADarkDesktop)
{
    for (const bool dark : {false, true}) {
        // Filled before the menu is built, so that its widgets are created on the dark desktop. As
        // the first object of the pass it is destroyed last, after the dialogue and the bank.
        std::optional<test::DarkDesktop> desktop;
        if (dark) {
            desktop.emplace();
        }
        RegionBank bank;
        test::Dialogue dialogue({onMenu([](QDialog& menu) {
            test::expectLegibleValue(test::control(menu, u"Субъект РФ"_s));
            test::expectLegibleValue(test::control(menu, u"Статус информации"_s));
        })});
        region::showRegionMenu(bank.workspace, {});
    }
}

// The year 2015 is archived while 2014 stays editable, and going back and forth between them shows
// that the status belongs to the year and is not just what the menu displayed last.
TEST(RegionMenu, OpensOnTheSecondLatestYearAndShowsAndStoresEachYearsArchiveStatus)
{
    RegionBank bank;
    test::Dialogue dialogue({
        onMenu([](QDialog& menu) {
            EXPECT_EQ(test::control<QLineEdit>(menu, u"Субъект РФ"_s)->text(), u"Москва"_s);
            EXPECT_EQ(yearChooser(menu)->currentText(), u"2015"_s);
            EXPECT_EQ(shownStatus(menu), u"Редакция"_s);
            press(menu, archiveCaption);  // No to the second question
            EXPECT_EQ(shownStatus(menu), u"Редакция"_s);
            // This press gets a yes to both questions, and the notice confirms the new status.
            press(menu, archiveCaption);
            EXPECT_EQ(shownStatus(menu), u"Архив"_s);

            // The years stand in rising order, so Up leads to the earlier one.
            QTest::keyClick(yearChooser(menu), Qt::Key_Up);
            EXPECT_EQ(yearChooser(menu)->currentText(), u"2014"_s);
            EXPECT_EQ(shownStatus(menu), u"Редакция"_s);
            // The card is opened for 2014 and left by its exit button; the return to 2015 must
            // still find the stored status.
            press(menu, cardCaption);
            QTest::keyClick(yearChooser(menu), Qt::Key_Down);
            EXPECT_EQ(shownStatus(menu), u"Архив"_s);
        }),
        ui::expectQuestion(archiveQuestion, true),
        ui::expectQuestion(sureQuestion, false),
        ui::expectQuestion(archiveQuestion, true),
        ui::expectQuestion(sureQuestion, true),
        ui::expectNotice({u"Информации присвоен статус АРХИВ."_s}),
        ui::expectWindow([](QDialog& card) {
            EXPECT_EQ(card.windowTitle(), u"Организация, ответственная за форму №3-ДОЗ в субъекте РФ"_s);
            test::button(card, test::exitCaption)->click();
        }),
    });
    region::showRegionMenu(bank.workspace, {});

    // 2016 was not chosen in the menu and has no row.
    EXPECT_EQ(bank.archiveStatusOnDisk(), u"2014:77005=False 2015:77005=True"_s);
    EXPECT_EQ(bank.context.gnYearW, u"2012"_s) << "the menu gives the working year back";
    // The key goes back together with the year, and editing stays allowed although the year shown
    // last was archived.
    EXPECT_EQ(bank.context.gcStrF, u"2012key"_s);
    EXPECT_TRUE(bank.context.glYearE);
}

// The archive status decides first: an archived year opens the hub at once, with or without the
// correction. An editable year needs the correction and is then asked about consolidation.
// Declining still opens the hub, on a region without records.
TEST(RegionMenu, GeneralisedFormOpensAfterTheCorrectionWithTheOfferToConsolidate)
{
    struct Case
    {
        const char* what;
        bool archived;
        bool correctionRun;
        QList<ui::ScriptStep> steps;  ///< what the button shows, in order
        int hubsOpened;
        bool consolidated;
    };
    const QStringList correctionFirst {
        u"Необходимо провести \"Коррекцию информации в БД\"!"_s, QString(), u"Позиция <Сервис> в Главном меню"_s};
    const QStringList consolidationQuestion {u"Провести перерасчет данных за 2015 год?"_s};
    const Case cases[] = {
        {"editable before the correction", false, false, {ui::expectNotice(correctionFirst)}, 0, false},
        {"archived before the correction", true, false, {}, 1, false},
        {"archived after the correction", true, true, {}, 1, false},
        {"editable, consolidation declined", false, true, {ui::expectQuestion(consolidationQuestion, false)}, 1, false},
        {"editable, consolidated", false, true, {ui::expectQuestion(consolidationQuestion, true)}, 1, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        RegionBank bank;
        bank.context.LcorInf = each.correctionRun;
        // Stored before the menu opens, so the menu meets 2015 with the status of the case.
        take(
            region::setRegionYearArchived(*bank.bank, tables::FormOwner::region(u"2015"_s, u"77005"_s), each.archived));
        // One organisation's form with 12 examinations is what a consolidation has to sum, so the
        // region ends with 12 or with no record.
        bank.choose(u"2015"_s, true).putPair(tables::DoseKind::Calculated, {{"pp188", Decimal::whole(12)}});
        // The region's code has to be in force when the menu opens, since the records looked up
        // below are kept under 77005.
        bank.context.gcCodPr = u"77005"_s;

        int hubsOpened = 0;
        QString hubYear;
        bool hubEditable = !each.archived;
        QString hubFound;  ///< the region's examinations as the hub finds them; "-" without a record
        region::RegionActions actions;
        // Stands in for the hub and reads context and bank at the moment of opening. It has to be
        // done here, because the menu gives the working year back before the checks below run.
        actions.openHub = [&](Workspace& workspace) {
            ++hubsOpened;
            hubYear = workspace.context.gnYearW;
            hubEditable = workspace.context.glYearE;
            const tables::FormOwner region = tables::FormOwner::region(u"2015"_s, u"77005"_s);
            const auto form = take(tables::loadMainTable(workspace.bank, region, tables::DoseKind::Calculated));
            hubFound = form
                ? QString::fromStdString(form->count(tables::totalRow, tables::examinationsColumn).toString())
                : u"-"_s;
        };
        // The menu's step comes first, as its click raises whatever the case lists.
        QList<ui::ScriptStep> steps {onMenu([](QDialog& menu) { press(menu, hubCaption); })};
        steps += each.steps;
        {
            test::Dialogue dialogue(steps);
            region::showRegionMenu(bank.workspace, actions);
        }
        EXPECT_EQ(hubsOpened, each.hubsOpened);
        // If no hub was opened, these variables keep their starting values and have nothing to
        // tell.
        if (each.hubsOpened > 0) {
            EXPECT_EQ(hubYear, u"2015"_s);
            EXPECT_EQ(hubEditable, !each.archived);
            EXPECT_EQ(hubFound, each.consolidated ? u"12"_s : u"-"_s) << "the hub sees the records as they stand";
        }
        // Looked up again after the menu has closed: the region has a record just in the case that
        // agreed to consolidate.
        const tables::FormOwner region = tables::FormOwner::region(u"2015"_s, u"77005"_s);
        EXPECT_EQ(take(tables::loadMainTable(*bank.bank, region, tables::DoseKind::Calculated)).has_value(),
            each.consolidated);
    }
}

// The year starts archived and the correction has not run. As an archived year it would open the
// hub at once; after the lifting it is editable and the gate answers with its notice. A count of 0
// therefore shows that the new status is used without reopening the menu.
TEST(RegionMenu, LiftingTheArchiveStatusTakesOneYesAndTheHubFollowsTheNewStatusAtOnce)
{
    RegionBank bank;
    take(region::setRegionYearArchived(*bank.bank, tables::FormOwner::region(u"2015"_s, u"77005"_s), true));
    int hubsOpened = 0;
    region::RegionActions actions;
    actions.openHub = [&hubsOpened](Workspace&) { ++hubsOpened; };
    test::Dialogue dialogue({
        onMenu([](QDialog& menu) {
            EXPECT_EQ(shownStatus(menu), u"Архив"_s);
            press(menu, archiveCaption);  // No
            EXPECT_EQ(shownStatus(menu), u"Архив"_s);
            press(menu, archiveCaption);
            EXPECT_EQ(shownStatus(menu), u"Редакция"_s);
            press(menu, hubCaption);
        }),
        ui::expectQuestion({u"Информация уже имеет статус АРХИВ!"_s, QString(), u"      Снять статус АРХИВ?"_s}, false),
        ui::expectQuestion({u"Информация уже имеет статус АРХИВ!"_s, QString(), u"      Снять статус АРХИВ?"_s}, true),
        ui::expectNotice({u"С информации снят статус АРХИВ."_s}),
        ui::expectNotice(
            {u"Необходимо провести \"Коррекцию информации в БД\"!"_s, QString(), u"Позиция <Сервис> в Главном меню"_s}),
    });
    region::showRegionMenu(bank.workspace, actions);
    EXPECT_EQ(hubsOpened, 0);
    EXPECT_EQ(bank.archiveStatusOnDisk(), u"2015:77005=False"_s);
}

// The 600000000000 of one organisation has 12 digits and fits its field; the sum of two,
// 1200000000000, has 13 and does not fit the region's pp0111. The user must be told the number,
// the field and the table, and the hub must stay shut although the consolidation was agreed to.
TEST(RegionMenu, AConsolidationThatFailsIsToldAndNoHubFollows)
{
    RegionBank bank;
    bank.context.LcorInf = true;
    for (const QString& code : {u"77001m000001"_s, u"77002m000001"_s}) {
        take(tables::createMissingPair(
            *bank.bank, tables::FormOwner::organisation(u"2015"_s, code), tables::DoseKind::Calculated));
        take(tables::storeCount(*bank.bank, tables::FormOwner::organisation(u"2015"_s, code),
            tables::DoseKind::Calculated, 1, tables::fluorographyFilm, Decimal::whole(600'000'000'000)));
    }
    // The message names the region's table, where the sum was to go, and not the table of the
    // organisations that it was read from.
    const QString regionCounts = QDir::toNativeSeparators(take(bank.bank->table(u"Dos3_1r"_s))->path());
    int hubsOpened = 0;
    region::RegionActions actions;
    actions.openHub = [&hubsOpened](Workspace&) { ++hubsOpened; };
    test::Dialogue dialogue({
        onMenu([](QDialog& menu) { press(menu, hubCaption); }),
        ui::expectQuestion({u"Провести перерасчет данных за 2015 год?"_s}, true),
        ui::expectNotice({u"Перерасчет данных за 2015 год НЕ проведен!"_s, u" "_s,
            u"Число 1200000000000 не помещается в поле pp0111 таблицы %1 (12 знаков, 0 после точки)."_s.arg(
                regionCounts)}),
    });
    region::showRegionMenu(bank.workspace, actions);
    EXPECT_EQ(hubsOpened, 0);
    // The failed run leaves no generalised form behind for the region.
    EXPECT_FALSE(take(region::hasGeneralisedForm(*bank.bank, tables::FormOwner::region(u"2015"_s, u"77005"_s))));
}

// Both organisations start with a proper count of 7; the second one's figure is then overwritten
// with text, so the fault lies in the data read and not in the sum.
TEST(RegionMenu, AConsolidationOverAFigureThatHoldsNoNumberIsToldAndNoHubFollows)
{
    RegionBank bank;
    bank.context.LcorInf = true;
    for (const QString& code : {u"77001m000001"_s, u"77002m000001"_s}) {
        take(tables::createMissingPair(
            *bank.bank, tables::FormOwner::organisation(u"2015"_s, code), tables::DoseKind::Calculated));
        take(tables::storeCount(*bank.bank, tables::FormOwner::organisation(u"2015"_s, code),
            tables::DoseKind::Calculated, 1, tables::fluorographyFilm, Decimal::whole(7)));
    }
    dbf::Table& counts = *take(bank.bank->table(u"Dos3_1"_s));
    {
        dbf::Transaction change(*bank.bank);
        // Puts the characters into the field directly instead of storing a number; eight blanks
        // and 1E+5 fill 12 places. The index counts from zero, so 1 is the record that the message
        // calls 2. Many number readers would take 1E+5 for 100000; here it has to count as damage.
        take(counts.setRaw(1, take(counts.requireField("pp0111")), "        1E+5"));
        take(change.commit());
    }
    int hubsOpened = 0;
    region::RegionActions actions;
    actions.openHub = [&hubsOpened](Workspace&) { ++hubsOpened; };
    test::Dialogue dialogue({
        onMenu([](QDialog& menu) { press(menu, hubCaption); }),
        ui::expectQuestion({u"Провести перерасчет данных за 2015 год?"_s}, true),
        ui::expectNotice({u"Перерасчет данных за 2015 год НЕ проведен!"_s, u" "_s,
            u"Таблица %1 повреждена: поле pp0111 записи 2 (организация 77002m000001, 2015 год) хранит «1E+5», "
            u"а не число."_s.arg(QDir::toNativeSeparators(counts.path()))}),
    });
    region::showRegionMenu(bank.workspace, actions);
    EXPECT_EQ(hubsOpened, 0);
    // The intact figure of the first organisation is not consolidated on its own: the region gets
    // no form at all.
    EXPECT_FALSE(take(region::hasGeneralisedForm(*bank.bank, tables::FormOwner::region(u"2015"_s, u"77005"_s))));
}

TEST(RegionMenu, ShowsTheWholeNameOfARegionAsLongAsItsField)
{
    RegionBank bank;
    const QString longName = u"Ханты-Мансийский автономный округ - Югра Тюменской области Ж"_s;
    // The test is about a name of 60 characters, so it stops here if the text is ever edited to
    // another length.
    ASSERT_EQ(longName.size(), 60);
    bank.context.name_ter = longName;
    test::Dialogue dialogue({onMenu([&longName](QDialog& menu) {
        QLineEdit* region = test::control<QLineEdit>(menu, u"Субъект РФ"_s);
        EXPECT_EQ(region->text(), longName);
        // The right edge of the box lies past the end of the name shown from its start.
        region->setCursorPosition(0);
        const QPoint rightEdge(region->width() - 1, region->height() / 2);
        // The call gives the cursor position nearest to that point. If the box were too narrow,
        // its last pixel would fall within the name and the result would be below 60.
        EXPECT_EQ(region->cursorPositionAt(rightEdge), longName.size());
    })});
    region::showRegionMenu(bank.workspace, {});
}
