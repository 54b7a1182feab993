#include "shell/table_upgrade.h"

#include "platform/dbf/append_records.h"
#include "platform/dbf/database.h"
#include "platform/program_folder.h"

#include <QStringList>
#include <algorithm>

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

/// Whether the upgrade file and the table it replaces are both there.
bool bothFound(const dbf::Database& bank, const Upgrade& step)
{
    return findFile(bank.folder(), step.upgradeFile + u".dbf"_s) && findFile(bank.folder(), step.table + u".dbf"_s);
}

/// Carries the old table's records into its upgrade file, which replaces it when the change commits.
Result<> upgrade(dbf::Database& bank, const Upgrade& step)
{
    auto replacement = bank.table(step.upgradeFile);
    if (!replacement) {
        return failure(replacement);
    }
    if (auto emptied = (*replacement)->zap(); !emptied) {
        return emptied;
    }
    auto old = bank.table(step.table);
    if (!old) {
        return failure(old);
    }
    if (auto carried = dbf::appendRecords(**replacement, **old, dbf::CopiedNumbers::AsStored); !carried) {
        return carried;
    }
    return bank.replace(step.table, **replacement);
}

}  // namespace

bool upgradeWaiting(const dbf::Database& bank)
{
    return std::ranges::any_of(upgrades, [&bank](const Upgrade& step) { return bothFound(bank, step); });
}

Result<bool> upgradeTables(dbf::Database& bank)
{
    // Every table found is upgraded in one change: all of them, or none.
    dbf::Transaction transaction(bank);
    QStringList upgraded;
    for (const Upgrade& step : upgrades) {
        // Without the table it replaces, an upgrade file waits: making the
        // table from it would hide the loss from the integrity check.
        if (!bothFound(bank, step)) {
            continue;
        }
        if (auto done = upgrade(bank, step); !done) {
            return failure(done);
        }
        upgraded.push_back(step.table);
    }
    if (auto committed = transaction.commit(); !committed) {
        return failure(committed);
    }
    for (const QString& table : upgraded) {
        bank.close(table);
    }
    return !upgraded.isEmpty();
}

}  // namespace voskel::shell
