#include "shell/registration.h"

#include "platform/dbf/database.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {

QString installationCode(const QString& regionCode, int department)
{
    return regionCode + u'0' + u"%1"_s.arg(clampDepartment(department), 2, 10, QChar(u'0'));
}

int clampDepartment(int typed)
{
    return std::clamp(typed, 0, 99);
}

QString registrationNumber(const QString& installationCode)
{
    return installationCode.left(2) + u"---"_s + installationCode.right(3);
}

}  // namespace voskel::shell

namespace voskel::shell {

Result<std::vector<FederationSubject>> federationSubjects(dbf::Database& bank)
{
    auto table = bank.table(u"SRF"_s);
    if (!table) {
        return failure(table);
    }
    const dbf::Table& subjects = **table;
    auto code = subjects.requireField("ind_t");
    auto name = subjects.requireField("name_t");
    if (!code || !name) {
        return failure(!code ? code : name);
    }
    std::vector<FederationSubject> rows;
    for (dbf::Rec record = 0; record < subjects.recordCount(); ++record) {
        if (!subjects.isDeleted(record)) {
            rows.push_back({subjects.text(record, *code), subjects.text(record, *name)});
        }
    }
    return rows;
}

}  // namespace voskel::shell
