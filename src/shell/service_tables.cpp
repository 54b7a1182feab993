#include "shell/service_tables.h"

#include "platform/dbf/database.h"
#include "shell/context.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {

std::optional<dbf::Rec> firstRecord(const dbf::Table& table)
{
    for (dbf::Rec record = 0; record < table.recordCount(); ++record) {
        if (!table.isDeleted(record)) {
            return record;
        }
    }
    return std::nullopt;
}

Result<QString> stampServiceTable(dbf::Database& bank)
{
    auto table = bank.table(u"serv"_s);
    if (!table) {
        return failure(table);
    }
    dbf::Table& serv = **table;
    auto version = serv.requireField("ver");
    auto program = serv.requireField("prg_n");
    auto password = serv.requireField("p_word");
    for (const auto* field : {&version, &program, &password}) {
        if (!*field) {
            return failure(*field);
        }
    }
    dbf::Transaction transaction(bank);
    std::optional<dbf::Rec> record = firstRecord(serv);
    if (!record) {
        auto appended = serv.append();
        if (!appended) {
            return failure(appended);
        }
        record = *appended;
    }
    if (auto written = serv.setText(*record, *version, QString::fromLatin1(programVersion)); !written) {
        return failure(written);
    }
    if (auto written = serv.setText(*record, *program, QString::fromLatin1(programId)); !written) {
        return failure(written);
    }
    if (auto committed = transaction.commit(); !committed) {
        return failure(committed);
    }
    return serv.text(*record, *password);
}

Result<std::optional<Registration>> readRegistration(dbf::Database& bank)
{
    auto table = bank.table(u"serv_Q7"_s);
    if (!table) {
        return failure(table);
    }
    const dbf::Table& serv = **table;
    const std::optional<dbf::Rec> record = firstRecord(serv);
    if (!record) {
        return std::optional<Registration>();
    }
    Registration registration;
    const std::pair<const char*, QString*> fields[] = {
        {"ind_t", &registration.regionCode},
        {"ind_d", &registration.department},
        {"name_t", &registration.regionName},
        {"codpr", &registration.installationCode},
    };
    for (const auto& [name, value] : fields) {
        auto field = serv.requireField(name);
        if (!field) {
            return failure(field);
        }
        *value = serv.text(*record, *field);
    }
    registration.regionCode = registration.regionCode.trimmed();
    registration.department = registration.department.trimmed();
    registration.regionName = registration.regionName.trimmed();
    return std::optional<Registration>(registration);
}

Result<> storeRegistration(dbf::Database& bank, const Registration& registration)
{
    auto table = bank.table(u"serv_Q7"_s);
    if (!table) {
        return failure(table);
    }
    dbf::Table& serv = **table;
    dbf::Transaction transaction(bank);
    if (auto emptied = serv.zap(); !emptied) {
        return emptied;
    }
    auto record = serv.append();
    if (!record) {
        return failure(record);
    }
    const std::pair<const char*, QString> fields[] = {
        {"ind_t", registration.regionCode},
        {"ind_d", registration.department},
        {"name_t", registration.regionName},
        {"codpr", registration.installationCode},
    };
    for (const auto& [name, value] : fields) {
        auto field = serv.requireField(name);
        if (!field) {
            return failure(field);
        }
        if (auto written = serv.setText(*record, *field, value); !written) {
            return written;
        }
    }
    return transaction.commit();
}

}  // namespace voskel::shell
