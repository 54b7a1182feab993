#include "shell/table_upgrade.h"

#include "platform/dbf/append_records.h"
#include "platform/dbf/database.h"
#include "platform/program_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

/// Upgrade file and the table it replaces, in the order they are handled.
struct Upgrade
{
    QString upgradeFile;
    QString table;
};

const Upgrade upgrades[] = {
    {u"All_Orgn"_s, u"All_Org2"_s},
    {u"comm_q7n"_s, u"comm_q7"_s},
    {u"Dos3_1n"_s, u"Dos3_1"_s},
    {u"Dos3_2n"_s, u"Dos3_2"_s},
    {u"Dos3_3n"_s, u"Dos3_3"_s},
    {u"Dos3_1nr"_s, u"Dos3_1r"_s},
    {u"Dos3_2nr"_s, u"Dos3_2r"_s},
    {u"Dos3_3nr"_s, u"Dos3_3r"_s},
    {u"CommsF3n"_s, u"Comm_SF3"_s},
};

Result<> upgrade(dbf::Database& bank, const Upgrade& step)
{
    auto replacement = bank.table(step.upgradeFile);
    if (!replacement) {
        return failure(replacement);
    }
    dbf::Transaction transaction(bank);
    if (auto emptied = (*replacement)->zap(); !emptied) {
        return emptied;
    }
    auto old = bank.table(step.table);
    if (!old) {
        return failure(old);
    }
    if (auto carried = dbf::appendRecords(**replacement, **old); !carried) {
        return carried;
    }
    if (auto replaced = bank.replace(step.table, **replacement); !replaced) {
        return replaced;
    }
    return transaction.commit();
}

}  // namespace

Result<bool> upgradeTables(dbf::Database& bank)
{
    bool upgraded = false;
    for (const Upgrade& step : upgrades) {
        // Without the table it replaces, an upgrade file waits: making the
        // table from it would hide the loss from the integrity check.
        if (!findFile(bank.folder(), step.upgradeFile + u".dbf"_s)
            || !findFile(bank.folder(), step.table + u".dbf"_s)) {
            continue;
        }
        if (auto done = upgrade(bank, step); !done) {
            return failure(done);
        }
        bank.close(step.table);
        upgraded = true;
    }
    return upgraded;
}

}  // namespace voskel::shell
