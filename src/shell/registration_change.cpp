#include "shell/registration_change.h"

#include "platform/dbf/database.h"
#include "platform/program_folder.h"
#include "shell/registration.h"

#include <QHash>
#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

constexpr int registrationCodeLength = 12;

/// The tables of the region's records, under the installation code.
const QString regionTables[] = {u"Dos3_1r"_s, u"Dos3_2r"_s, u"Dos3_3r"_s, u"Comm_SF3"_s};
/// The tables of organisation-years, under their registration codes.
const QString organisationTables[] = {u"Dos3_1"_s, u"Dos3_2"_s, u"Dos3_3"_s, u"Pat_2"_s, u"All_Org2"_s, u"Comm_Q7"_s};

/// A register record as the refusal names it.
struct Organisation
{
    QString code;
    QString shortName;
};

/// Two organisations of one year whose codes the rewrite would make equal.
struct Collision
{
    QString year;
    QString code;  ///< the code both would get
    Organisation first;
    Organisation second;
};

Result<std::optional<Collision>> findCollision(
    dbf::Database& bank, const QString& regionCode, const QString& department)
{
    auto table = bank.table(u"All_Org2"_s);
    if (!table) {
        return failure(table);
    }
    const dbf::Table& register_ = **table;
    auto year = register_.requireField("year");
    auto cod = register_.requireField("cod");
    auto shortName = register_.requireField("s_name");
    for (const auto* field : {&year, &cod, &shortName}) {
        if (!*field) {
            return failure(*field);
        }
    }
    // year + new code: the first organisation that gets it.
    QHash<QString, Organisation> taken;
    for (dbf::Rec record = 0; record < register_.recordCount(); ++record) {
        if (register_.isDeleted(record)) {
            continue;
        }
        const QString recordYear = register_.text(record, *year);
        const Organisation organisation {register_.text(record, *cod), register_.text(record, *shortName).trimmed()};
        const QString code = rewrittenCode(organisation.code, regionCode, department);
        const QString key = recordYear + u'\0' + code;
        const auto earlier = taken.constFind(key);
        if (earlier == taken.constEnd()) {
            taken.insert(key, organisation);
        } else if (earlier->code != organisation.code) {
            return std::optional<Collision>(Collision {recordYear, code, *earlier, organisation});
        }
    }
    return std::optional<Collision>();
}

QStringList refusal(const Collision& collision)
{
    const auto named = [](const Organisation& organisation) {
        return u"«%1» (код %2)"_s.arg(organisation.shortName, organisation.code);
    };
    return {u"Замена регистрации НЕВОЗМОЖНА!"_s, QString(),
        u"В %1 году две организации получили бы один код %2:"_s.arg(collision.year, collision.code),
        named(collision.first), named(collision.second), QString(), u"Регистрационный код НЕ заменен."_s};
}

/// Sets `cod` of every record not marked deleted to what `rewrite` makes of
/// it. `rewriteStored` rewrites the field's stored bytes in place where it
/// can, into what `rewrite` would store, which spares decoding and encoding
/// the code of every record of the bank.
template <class Rewrite, class RewriteStored>
Result<> rewriteCodes(dbf::Database& bank, const QString& name, Rewrite rewrite, RewriteStored rewriteStored)
{
    auto table = bank.table(name);
    if (!table) {
        return failure(table);
    }
    dbf::Table& rows = **table;
    auto cod = rows.requireField("cod");
    if (!cod) {
        return failure(cod);
    }
    for (dbf::Rec record = 0; record < rows.recordCount(); ++record) {
        if (rows.isDeleted(record)) {
            continue;
        }
        QByteArray stored = rows.raw(record, *cod);
        auto written = rewriteStored(stored) ? rows.setRaw(record, *cod, stored)
                                             : rows.setText(record, *cod, rewrite(rows.text(record, *cod)));
        if (!written) {
            return written;
        }
    }
    return ok();
}

/// Rewrites a code held as twelve letters of ASCII, blanks included, which
/// both code pages store as themselves, into what rewrittenCode stores; false,
/// with nothing changed, for any other, or where `regionCode` or `department`
/// is not two such letters.
bool rewriteStoredCode(QByteArray& stored, const QByteArray& regionCode, const QByteArray& department)
{
    const auto plain = [](const QByteArray& bytes) {
        return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= ' ' && c <= '~'; });
    };
    if (stored.size() != registrationCodeLength || regionCode.size() != 2 || department.size() != 2 || !plain(stored)
        || !plain(regionCode) || !plain(department)) {
        return false;
    }
    stored.replace(0, 2, regionCode);
    stored.replace(registrationCodeLength - 2, 2, department);
    return true;
}

Result<> storeInServiceTable(dbf::Database& bank, const Registration& registration)
{
    auto table = bank.table(u"serv_Q7"_s);
    if (!table) {
        return failure(table);
    }
    dbf::Table& serv = **table;
    const std::optional<dbf::Rec> record = firstRecord(serv);
    if (!record) {
        return fail(u"В таблице %1 нет записи о регистрации программы."_s.arg(nativePath(serv.path())));
    }
    return writeRegistration(serv, *record, registration);
}

Result<> rewriteBank(dbf::Database& bank, const Registration& stored, const Registration& changed)
{
    dbf::Transaction change(bank);
    if (changed.installationCode != stored.installationCode) {
        for (const QString& name : regionTables) {
            auto rewritten = rewriteCodes(
                bank, name, [&](const QString&) { return changed.installationCode; },
                [](QByteArray&) { return false; });
            if (!rewritten) {
                return rewritten;
            }
        }
    }
    const QByteArray regionCode = changed.regionCode.toLatin1();
    const QByteArray department = changed.department.toLatin1();
    for (const QString& name : organisationTables) {
        auto rewritten = rewriteCodes(
            bank, name,
            [&](const QString& code) { return rewrittenCode(code, changed.regionCode, changed.department); },
            [&](QByteArray& code) { return rewriteStoredCode(code, regionCode, department); });
        if (!rewritten) {
            return rewritten;
        }
    }
    if (auto registered = storeInServiceTable(bank, changed); !registered) {
        return registered;
    }
    return change.commit();
}

}  // namespace

QString rewrittenCode(const QString& code, const QString& regionCode, const QString& department)
{
    return regionCode + code.leftJustified(registrationCodeLength).mid(2, 8) + department;
}

Result<std::vector<FederationSubject>> federationSubjectsByCode(dbf::Database& bank)
{
    auto subjects = federationSubjects(bank);
    if (subjects) {
        std::stable_sort(subjects->begin(), subjects->end(),
            [](const FederationSubject& a, const FederationSubject& b) { return a.code < b.code; });
    }
    return subjects;
}

Registration registrationOf(const ChosenRegistration& chosen)
{
    const int department = clampDepartment(chosen.department);
    return {chosen.regionCode, u"%1"_s.arg(department, 2, 10, QChar(u'0')), chosen.regionName,
        installationCode(chosen.regionCode, department)};
}

Result<RegistrationChange> confirmRegistrationChange(
    dbf::Database& bank, const Registration& stored, const ChosenRegistration& chosen)
{
    const Registration changed = registrationOf(chosen);
    if (changed.installationCode == stored.installationCode && changed.regionName == stored.regionName) {
        return RegistrationChange {RegistrationChange::Kind::Unchanged, {u"Код программы остался прежним!"_s}};
    }
    auto collision = findCollision(bank, changed.regionCode, changed.department);
    if (!collision) {
        return failure(collision);
    }
    if (*collision) {
        return RegistrationChange {RegistrationChange::Kind::Refused, refusal(**collision)};
    }
    if (auto rewritten = rewriteBank(bank, stored, changed); !rewritten) {
        return failure(rewritten);
    }
    return RegistrationChange {RegistrationChange::Kind::Rewritten,
        {u"Регистрационный код ЗАМЕНЕН!"_s, QString(), u"Программа работу закончила."_s}};
}

}  // namespace voskel::shell
