#include "shell/service_tables.h"

#include "platform/dbf/database.h"
#include "shell/context.h"

#include <QDir>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

/// The fields of serv_Q7 and the parts of the registration they hold.
constexpr std::pair<const char*, QString Registration::*> registrationFields[] = {
    {"ind_t", &Registration::regionCode},
    {"ind_d", &Registration::department},
    {"name_t", &Registration::regionName},
    {"codpr", &Registration::installationCode},
};

bool isTwoDigits(const QString& text)
{
    return text.size() == 2 && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

/// What is wrong with a registration read back: region and department of two
/// digits each, and the installation code made of them.
std::optional<QString> damagedRegistration(const Registration& registration)
{
    if (!isTwoDigits(registration.regionCode)) {
        return u"поле ind_t (код региона) не из двух цифр"_s;
    }
    if (!isTwoDigits(registration.department)) {
        return u"поле ind_d (номер отделения) не из двух цифр"_s;
    }
    const QString expected = registration.regionCode + u'0' + registration.department;
    if (registration.installationCode != expected) {
        return u"поле codpr (код установки) не %1, как дают код региона и номер отделения"_s.arg(expected);
    }
    return std::nullopt;
}

}  // namespace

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
    for (const auto& [name, part] : registrationFields) {
        auto field = serv.requireField(name);
        if (!field) {
            return failure(field);
        }
        registration.*part = serv.text(*record, *field);
    }
    registration.regionCode = registration.regionCode.trimmed();
    registration.department = registration.department.trimmed();
    registration.regionName = registration.regionName.trimmed();
    if (const auto fault = damagedRegistration(registration)) {
        return fail(u"Таблица %1 повреждена: %2."_s.arg(QDir::toNativeSeparators(serv.path()), *fault));
    }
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
    if (auto written = writeRegistration(serv, *record, registration); !written) {
        return written;
    }
    return transaction.commit();
}

Result<> writeRegistration(dbf::Table& serv, dbf::Rec record, const Registration& registration)
{
    for (const auto& [name, part] : registrationFields) {
        auto field = serv.requireField(name);
        if (!field) {
            return failure(field);
        }
        if (auto written = serv.setText(record, *field, registration.*part); !written) {
            return written;
        }
    }
    return ok();
}

}  // namespace voskel::shell
