/*
 * Enters organisation-years in the register All_Org2 together with their general data in Comm_Q7,
 * and moves an organisation-year to another registration code. Rows are found by the exact text of
 * year and code. Registering and copying repeat the checks of short name and key themselves, so a
 * caller that skipped testShortName or isCodeRegistered still gets a refusal. Each of the writing
 * functions opens its tables and refuses bad input before its transaction begins and ends with a
 * single commit, so the tables change together.
 */
#include "register/organisation_entry.h"

#include "platform/dbf/database.h"
#include "platform/program_folder.h"
#include "register/registration_code.h"
#include "shell/service_tables.h"

#include <initializer_list>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace voskel::register_ {
namespace {

/// The width of a short name in the register, and of Str_NewO's name part.
constexpr int shortNameWidth = 60;

/// A table of the bank with the fields of its organisation-year key.
struct KeyedTable
{
    // Points to a table of the bank without owning it; year and code are field numbers, not
    // values.
    dbf::Table* table = nullptr;
    int year = 0;
    int code = 0;

    /// The records not marked deleted whose key is exactly year + code.
    [[nodiscard]] std::vector<dbf::Rec> recordsOf(const QString& wantedYear, const QString& wantedCode) const
    {
        // The numbers are collected before the caller changes anything, so replaceRegistrationCode
        // can rewrite the code of the rows it goes through without losing its place. They come in
        // table order, which makes front() the earliest row.
        std::vector<dbf::Rec> found;
        for (dbf::Rec record = 0; record < table->recordCount(); ++record) {
            if (!table->isDeleted(record) && table->text(record, code) == wantedCode
                && table->text(record, year) == wantedYear) {
                found.push_back(record);
            }
        }
        return found;
    }
};

Result<KeyedTable> keyedTable(dbf::Database& bank, const QString& name)
{
    auto table = bank.table(name);
    if (!table) {
        return failure(table);
    }
    auto year = (*table)->requireField("year");
    auto code = (*table)->requireField("cod");
    if (!year || !code) {
        return failure(!year ? year : code);
    }
    return KeyedTable {*table, *year, *code};
}

// Stops at the first failure with the earlier fields already written, so it has to run inside the
// caller's transaction.
Result<> setTexts(dbf::Table& table, dbf::Rec record, const std::vector<std::pair<int, QString>>& values)
{
    for (const auto& [field, value] : values) {
        if (auto written = table.setText(record, field, value); !written) {
            return written;
        }
    }
    return ok();
}

/// Refuses what would break the register: a blank short name, or a key it already holds.
Result<> checkRegistrable(const KeyedTable& registry, const NewOrganisationYear& organisation)
{
    if (organisation.shortName.trimmed().isEmpty()) {
        return fail(blankShortNameMessage());
    }
    if (!registry.recordsOf(organisation.year, organisation.code).empty()) {
        return fail(u"Код регистрации %1 за %2 год уже есть в %3."_s.arg(
            organisation.code, organisation.year, nativePath(registry.table->path())));
    }
    return ok();
}

/// Appends the organisation-year's register row, not archived.
Result<> appendRegisterRow(const KeyedTable& registry, const NewOrganisationYear& organisation)
{
    // Opens no transaction and commits nothing: both callers have one in progress and add the
    // general data to it. The field numbers come back in the order of the names, so 0 is arch, 1
    // is s_name and 2 is date_in.
    dbf::Table& table = *registry.table;
    auto fields = table.requireFields({"arch", "s_name", "date_in"});
    if (!fields) {
        return failure(fields);
    }
    auto record = table.append();
    if (!record) {
        return failure(record);
    }
    if (auto written = setTexts(table, *record,
            {{registry.year, organisation.year}, {registry.code, organisation.code},
                {(*fields)[1], organisation.shortName}});
        !written) {
        return written;
    }
    if (auto written = table.setLogical(*record, (*fields)[0], false); !written) {
        return written;
    }
    return table.setDate(*record, (*fields)[2], organisation.entered);
}

}  // namespace

OfferedYears offeredYears(int currentYear)
{
    // For 2024 these are "2023" and "2024".
    return {QString::number(currentYear - 1), QString::number(currentYear)};
}

Result<int> installationDepartment(dbf::Database& bank)
{
    auto registration = shell::readRegistration(bank);
    if (!registration) {
        return failure(registration);
    }
    // A bank that holds no registration is not an error here and gives department 0; a failed read
    // is passed on as a failure.
    return *registration ? (*registration)->department.toInt() : 0;
}

QString blankShortNameMessage()
{
    return u"Не заполнено поле \"Официальное сокращенное наименование организации\""_s;
}

Result<ShortNameTest> testShortName(dbf::Database& bank, const QString& year, const QString& shortName)
{
    // Stored text has no trailing blanks, so they are cut from the typed name before the
    // comparison. Leading blanks stay and count as a difference: " Кварц" does not match "Кварц".
    QString wanted = shortName;
    while (wanted.endsWith(u' ')) {
        wanted.chop(1);
    }
    if (wanted.trimmed().isEmpty()) {
        return ShortNameTest::Blank;
    }
    auto registry = keyedTable(bank, u"All_Org2"_s);
    if (!registry) {
        return failure(registry);
    }
    const dbf::Table& table = *registry->table;
    auto name = table.requireField("s_name");
    if (!name) {
        return failure(name);
    }
    // The name has to be unique within its year only; the same name in another year does not
    // count. Archived organisations do count, as the archive status is not looked at.
    for (dbf::Rec record = 0; record < table.recordCount(); ++record) {
        if (!table.isDeleted(record) && table.text(record, registry->year) == year
            && table.text(record, *name) == wanted) {
            return ShortNameTest::Registered;
        }
    }
    return ShortNameTest::Free;
}

Result<bool> isCodeRegistered(dbf::Database& bank, const QString& year, const QString& code)
{
    auto registry = keyedTable(bank, u"All_Org2"_s);
    if (!registry) {
        return failure(registry);
    }
    return !registry->recordsOf(year, code).empty();
}

Result<> registerNewOrganisation(dbf::Database& bank, const NewOrganisationYear& organisation)
{
    auto registry = keyedTable(bank, u"All_Org2"_s);
    auto general = keyedTable(bank, u"Comm_Q7"_s);
    if (!registry || !general) {
        return failure(!registry ? registry : general);
    }
    if (auto registrable = checkRegistrable(*registry, organisation); !registrable) {
        return registrable;
    }
    dbf::Table& generalData = *general->table;
    auto fields = generalData.requireFields({"s_name", "type", "post_ch"});
    if (!fields) {
        return failure(fields);
    }

    // The register row and the general data belong to one change: without it a failure on the
    // second table could leave a registered organisation that has no general data.
    dbf::Transaction change(bank);
    if (auto appended = appendRegisterRow(*registry, organisation); !appended) {
        return appended;
    }
    auto record = generalData.append();
    if (!record) {
        return failure(record);
    }
    // The kind and the post of the head are starting values, which the organisation card shows in
    // editable boxes.
    if (auto written = setTexts(generalData, *record,
            {{general->year, organisation.year}, {general->code, organisation.code},
                {(*fields)[0], organisation.shortName}, {(*fields)[1], u"медучреждения"_s},
                {(*fields)[2], u"Главный врач"_s}});
        !written) {
        return written;
    }
    return change.commit();
}

// Copies the general data under a new key, while the register row is made afresh with the copy's
// own date and without the archive status. The forms and the patients are not copied.
Result<> copyOrganisationYear(
    dbf::Database& bank, const QString& sourceYear, const QString& sourceCode, const NewOrganisationYear& copy)
{
    auto registry = keyedTable(bank, u"All_Org2"_s);
    auto general = keyedTable(bank, u"Comm_Q7"_s);
    if (!registry || !general) {
        return failure(!registry ? registry : general);
    }
    if (auto registrable = checkRegistrable(*registry, copy); !registrable) {
        return registrable;
    }
    dbf::Table& generalData = *general->table;
    auto name = generalData.requireField("s_name");
    if (!name) {
        return failure(name);
    }
    // An empty result is allowed: the copy then gets a general data row with just its key and
    // short name.
    const std::vector<dbf::Rec> source = general->recordsOf(sourceYear, sourceCode);

    dbf::Transaction change(bank);
    if (auto appended = appendRegisterRow(*registry, copy); !appended) {
        return appended;
    }
    auto record = generalData.append();
    if (!record) {
        return failure(record);
    }
    if (!source.empty()) {
        const dbf::Layout& layout = generalData.layout();
        for (int field = 0; field < int(layout.size()); ++field) {
            // A memo's bytes point into the memo file: the copy gets a block of its own.
            Result<> copied = layout[std::size_t(field)].type == dbf::FieldType::Memo
                ? generalData.setText(*record, field, generalData.text(source.front(), field))
                : generalData.setRaw(*record, field, generalData.raw(source.front(), field));
            if (!copied) {
                return copied;
            }
        }
    }
    // Has to follow the copying loop, which also brings over the source's year, code and short
    // name. Written earlier, the new key would be overwritten and the row would pass for a second
    // one of the source.
    if (auto written = setTexts(
            generalData, *record, {{general->year, copy.year}, {general->code, copy.code}, {*name, copy.shortName}});
        !written) {
        return written;
    }
    return change.commit();
}

QString newOrganisationKey(const QString& year, const QString& shortName)
{
    // "2024" and "Кварц" give 64 characters: the year, the five letters and 55 blanks. A name
    // longer than 60 characters is not cut.
    return year + shortName.leftJustified(shortNameWidth, u' ');
}

Result<QString> registeredShortName(dbf::Database& bank, const QString& year, const QString& code)
{
    auto registry = keyedTable(bank, u"All_Org2"_s);
    if (!registry) {
        return failure(registry);
    }
    auto name = registry->table->requireField("s_name");
    if (!name) {
        return failure(name);
    }
    const std::vector<dbf::Rec> rows = registry->recordsOf(year, code);
    // An empty string stands both for a key that is not registered and for a row whose short name
    // is blank.
    return rows.empty() ? QString() : registry->table->text(rows.front(), *name).trimmed();
}

QString CodeReplacement::newCode() const
{
    return replacementCode(regionCode, department, organisationNumber);
}

// The same department and organisation number are not enough: an old code with a computer number
// other than 00001 still counts as changed.
bool CodeReplacement::keepsOldCode() const
{
    const CodeParts old = codeParts(oldCode);
    return old.department == department && old.organisationNumber == organisationNumber
        && old.computerNumber == u"00001"_s;
}

Result<bool> isReplacementCodeFree(dbf::Database& bank, const CodeReplacement& replacement)
{
    // A replacement that changes nothing is reported as not free, so replaceRegistrationCode
    // refuses it with the same message as a code that is taken.
    if (replacement.keepsOldCode()) {
        return false;
    }
    const QString code = replacement.newCode();
    // The register too: an organisation-year without general data still holds its key there.
    for (const QString& name : {u"Comm_Q7"_s, u"All_Org2"_s}) {
        auto table = keyedTable(bank, name);
        if (!table) {
            return failure(table);
        }
        if (!table->recordsOf(replacement.year, code).empty()) {
            return false;
        }
    }
    return true;
}

Result<> replaceRegistrationCode(dbf::Database& bank, const CodeReplacement& replacement)
{
    auto free = isReplacementCodeFree(bank, replacement);
    if (!free) {
        return failure(free);
    }
    const QString code = replacement.newCode();
    if (!*free) {
        return fail(u"Код регистрации %1 за %2 год уже есть в базе данных %3."_s.arg(
            code, replacement.year, nativePath(bank.folder())));
    }
    std::vector<KeyedTable> tables;
    // The register must stay first in this list, because the test below looks for the old code in
    // tables.front(). All six tables are opened before the first write, so one that cannot be
    // opened stops the change at the start.
    for (const QString& name : {u"All_Org2"_s, u"Comm_Q7"_s, u"Dos3_1"_s, u"Dos3_2"_s, u"Dos3_3"_s, u"Pat_2"_s}) {
        auto table = keyedTable(bank, name);
        if (!table) {
            return failure(table);
        }
        tables.push_back(*table);
    }
    if (tables.front().recordsOf(replacement.year, replacement.oldCode).empty()) {
        return fail(u"В %1 нет организации с кодом регистрации %2 за %3 год."_s.arg(
            nativePath(tables.front().table->path()), replacement.oldCode, replacement.year));
    }

    dbf::Transaction change(bank);
    for (const KeyedTable& table : tables) {
        // Rows of other years keep the old code, since the search asks for the year as well. A
        // table without rows for this organisation-year is simply passed over.
        for (const dbf::Rec record : table.recordsOf(replacement.year, replacement.oldCode)) {
            if (auto written = table.table->setText(record, table.code, code); !written) {
                return written;
            }
        }
    }
    return change.commit();
}

}  // namespace voskel::register_
