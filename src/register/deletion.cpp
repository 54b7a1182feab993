#include "register/deletion.h"

#include "platform/dbf/database.h"

#include <QStringList>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace voskel::register_ {
namespace {

/// The first year whose passport figures are kept in Met_DosF_2021.
constexpr int firstYearOfNewPassport = 2022;

/// The tables that hold an organisation-year, in the order they are cleared.
QStringList tablesOfOrganisationYear(const QString& year)
{
    return {u"All_Org2"_s, u"Comm_Q7"_s, u"Dos3_1"_s, u"Dos3_2"_s, u"Dos3_3"_s, u"Pat_2"_s,
        year.toInt() < firstYearOfNewPassport ? u"Met_DosF"_s : u"Met_DosF_2021"_s};
}

/// Marks deleted, inside the transaction in progress, the rows of `year` and,
/// when given, of `code`.
Result<> markRows(
    dbf::Database& bank, const QString& tableName, const QString& year, const std::optional<QString>& code)
{
    auto opened = bank.table(tableName);
    if (!opened) {
        return failure(opened);
    }
    dbf::Table& table = **opened;
    auto fields = table.requireFields({"year", "cod"});
    if (!fields) {
        return failure(fields);
    }
    const int yearField = (*fields)[0];
    const int codeField = (*fields)[1];
    for (dbf::Rec record = 0; record < table.recordCount(); ++record) {
        if (!table.isDeleted(record) && table.text(record, yearField) == year
            && (!code || table.text(record, codeField) == *code)) {
            table.setDeleted(record, true);
        }
    }
    return ok();
}

Result<> deleteRows(dbf::Database& bank, const QString& year, const std::optional<QString>& code)
{
    dbf::Transaction change(bank);
    for (const QString& table : tablesOfOrganisationYear(year)) {
        if (auto marked = markRows(bank, table, year, code); !marked) {
            return marked;
        }
    }
    return change.commit();
}

}  // namespace

Result<> deleteOrganisationYear(dbf::Database& bank, const QString& year, const QString& code)
{
    return deleteRows(bank, year, code);
}

Result<> deleteYear(dbf::Database& bank, const QString& year)
{
    return deleteRows(bank, year, std::nullopt);
}

}  // namespace voskel::register_
