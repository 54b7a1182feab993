// Corr_Q7 from the menu: its notice, its one message and LcorInf.

#include "core/dbf_support.h"
#include "platform/program_folder.h"
#include "shell/context.h"
#include "shell/settings.h"
#include "shell/windows/correction_window.h"
#include "shell/workspace.h"
#include "windows/dialogue.h"

using namespace Qt::Literals::StringLiterals;
using namespace voskel;
using dbf::test::take;

// Puts two equal rows into All_Org2 and runs shell::correctDatabase twice over one workspace. The
// first run has to drop one row, report the numbers and set LcorInf; the second meets a bank
// already corrected and has to say that nothing needs doing. The second half therefore depends on
// the first.
TEST(CorrectionWindow, TellsWhetherATableWasCorrectedAndSetsLcorInf)
{
    test::TempFolder root;
    const ProgramFolder folder(test::prepareProgramFolder(root));
    auto bank = take(dbf::Database::open(folder.dataFolder()));
    shell::Settings settings(folder.settingsFile());
    Context context;
    Workspace workspace {*bank, context, folder, settings};
    {
        dbf::Table& register_ = *take(bank->table(u"All_Org2"_s));
        dbf::Transaction change(*bank);
        for (int repeat = 0; repeat < 2; ++repeat) {
            const dbf::Rec record = take(register_.append());
            take(register_.setText(record, take(register_.requireField("year")), u"2021"_s));
            take(register_.setText(record, take(register_.requireField("cod")), u"77001mp00005"_s));
            take(register_.setText(record, take(register_.requireField("s_name")), u"Поликлиника"_s));
        }
        take(change.commit());
    }

    {
        // Two rows with year 2021 and code 77001mp00005 leave one, hence "1" removed and a record
        // count of 1. The braces end this script, whose destructor checks for leftover steps,
        // before the second one is made.
        test::Dialogue dialogue({ui::expectNotice({u"Проведена коррекция базы данных!"_s, QString(),
            u"All_Org2: удалено повторных записей 1, записей незарегистрированных организаций 0"_s})});
        shell::correctDatabase(workspace);
    }
    EXPECT_TRUE(context.LcorInf);
    EXPECT_EQ(take(bank->table(u"All_Org2"_s))->recordCount(), 1u);

    test::Dialogue dialogue({ui::expectNotice({u"Коррекция базы данных не требуется!"_s})});
    shell::correctDatabase(workspace);
}
