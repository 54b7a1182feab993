#include "exchange/transfer_input.h"

#include "data/bank_numbers.h"
#include "data/bank_texts.h"
#include "exchange/transfer_file.h"
#include "platform/dbf/append_records.h"
#include "platform/dbf/database.h"
#include "platform/program_folder.h"
#include "platform/wording.h"
#include "register/organisation_entry.h"
#include "register/registration_code.h"
#include "shell/service_tables.h"
#include "shell/year_list.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace voskel::exchange {
namespace {

/// The organisation-year key of a year and a code, compared over its whole length.
QString yearCodeKey(const QString& year, const QString& code)
{
    return year + QChar(0x1f) + code;
}

/// What an input registers and enters.
struct InputPlan
{
    /// The records of the organisation member to register, in stored order, and the code each gets.
    std::vector<std::pair<dbf::Rec, QString>> organisations;
    /// The code to store for each organisation-year registered, by year and the code the file's records bear.
    std::unordered_map<QString, QString> storedCodeByFileKey;
    /// How the code of a form or patients record is read before it is matched.
    std::function<QString(const QString&)> fileCodeOf = [](const QString& code) { return code; };
    /// The names the window edited, for the input of one organisation.
    std::optional<QString> shortName;
    std::optional<QString> fullName;
    QDate entered;  ///< date_in of the register rows; null leaves it empty
};

/// A form or patients member of the file and the bank's table it goes to.
struct FormMember
{
    QStringView member;
    QString bankTable;
    bool keyedByKind;  ///< the key is year + cod + typ
};

const FormMember formMembers[] = {
    {member::counts, u"Dos3_1"_s, true},
    {member::doses, u"Dos3_2"_s, true},
    {member::radionuclides, u"Dos3_3"_s, false},
    {member::patients, u"Pat_2"_s, false},
};

/// A member's records that an input takes, in stored order, with the code each gets.
struct Taken
{
    dbf::Table* member = nullptr;
    dbf::Table* target = nullptr;
    std::vector<QString> codes;
    /// The code and year of each record not marked deleted that the input leaves out, as the file holds them.
    std::vector<QString> leftOut = {};
    /// AsStored once every figure of the records left was checked, in words naming their organisation.
    dbf::CopiedNumbers numbers = dbf::CopiedNumbers::Checked;
};

/// What an input tells beside its success.
struct InputNotes
{
    /// The fields whose texts lost letters, by the organisation's place in the plan.
    std::map<std::size_t, QStringList> shortened;
    qsizetype formsLeftOut = 0;  ///< Dos3_1, Dos3_2, Dos3_3
    qsizetype patientsLeftOut = 0;  ///< Pat_2
    std::vector<QString> leftOutKeys;  ///< code and year of the records left out, each once, as first met
};

/// The lines of a list in a message; a long one is cut short, saying how many more there are.
void appendListed(QStringList& lines, const std::vector<QString>& items)
{
    constexpr std::size_t shownAtMost = 20;
    for (std::size_t i = 0; i < items.size() && i < shownAtMost; ++i) {
        lines.append(u"   "_s + items[i]);
    }
    if (items.size() > shownAtMost) {
        lines.append(u"   и еще %1"_s.arg(items.size() - shownAtMost));
    }
}

QStringList leftOutLines(const InputNotes& notes)
{
    if (notes.formsLeftOut == 0 && notes.patientsLeftOut == 0) {
        return {};
    }
    QStringList lines {
        u"Не введены в VOSKEL записи файла передачи: формы - %1, пациентов - %2."_s.arg(notes.formsLeftOut)
            .arg(notes.patientsLeftOut),
        u"Их коды и годы:"_s};
    appendListed(lines, notes.leftOutKeys);
    return lines;
}

/// Groups of lines of a message, an empty line between two.
QStringList joinedGroups(std::initializer_list<QStringList> groups)
{
    QStringList lines;
    for (const QStringList& group : groups) {
        if (group.isEmpty()) {
            continue;
        }
        if (!lines.isEmpty()) {
            lines.append(QString());
        }
        lines.append(group);
    }
    return lines;
}

/// A text of a file for a message, the characters that cannot be shown written as their codes.
QString shownText(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        shown += c.isPrint() ? QString(c) : u"\\x%1"_s.arg(c.unicode(), 2, 16, QChar(u'0'));
    }
    return shown;
}

/// Marks deleted, in the scratch copy, every record of `member` that is not
/// to be taken; the records left are those `codes` lists, in that order.
void keepOnly(dbf::Table& member, const std::vector<bool>& kept)
{
    for (dbf::Rec record = 0; record < member.recordCount(); ++record) {
        if (!member.isDeleted(record) && !kept[record]) {
            member.setDeleted(record, true);
        }
    }
}

/// A record's key among those an input takes: the organisation-year the plan
/// registers, by its entry in the plan, and the dose kind where there is one.
struct TakenKey
{
    const void* organisation = nullptr;
    QString kind;
    bool operator==(const TakenKey&) const = default;
};

struct TakenKeyHash
{
    std::size_t operator()(const TakenKey& key) const
    {
        return std::hash<const void*>()(key.organisation) ^ (qHash(key.kind) * 31);
    }
};

/// Which records of a form member belong to organisation-years that the plan
/// registers, the first of each key, and the codes they get.
Result<Taken> takenFormRecords(dbf::Table& member, const FormMember& form, const InputPlan& plan)
{
    auto year = member.requireField("year");
    auto code = member.requireField("cod");
    if (!year || !code) {
        return failure(!year ? year : code);
    }
    std::optional<int> kind;
    if (form.keyedByKind) {
        auto typ = member.requireField("typ");
        if (!typ) {
            return failure(typ);
        }
        kind = *typ;
    }
    Taken taken {&member, nullptr, {}};
    const std::vector<int> numbers = data::numberFields(member);
    std::vector<bool> kept(member.recordCount(), false);
    std::unordered_set<TakenKey, TakenKeyHash> keys;
    const auto leaveOut = [&](dbf::Rec record) {
        taken.leftOut.push_back(
            shownText(member.text(record, *code)) + u", "_s + shownText(member.text(record, *year)) + u" год"_s);
    };
    std::optional<QString> lastYear;
    QString lastCode;
    auto registered = plan.storedCodeByFileKey.end();
    for (dbf::Rec record = 0; record < member.recordCount(); ++record) {
        if (member.isDeleted(record)) {
            continue;
        }
        // An organisation-year's records mostly follow each other: the plan is
        // looked up again only when the year or the code changes.
        QString recordYear = member.text(record, *year);
        QString recordCode = member.text(record, *code);
        if (!lastYear || recordYear != *lastYear || recordCode != lastCode) {
            registered = plan.storedCodeByFileKey.find(yearCodeKey(recordYear, plan.fileCodeOf(recordCode)));
            lastYear = std::move(recordYear);
            lastCode = std::move(recordCode);
        }
        if (registered == plan.storedCodeByFileKey.end()) {
            leaveOut(record);
            continue;
        }
        if (!keys.insert({&*registered, kind ? member.text(record, *kind) : QString()}).second) {
            leaveOut(record);
            continue;
        }
        // A figure the file holds no number for is refused before anything is taken.
        if (auto readable = data::checkNumbers(member, record, numbers); !readable) {
            return failure(readable);
        }
        kept[record] = true;
        taken.codes.push_back(registered->second);
    }
    keepOnly(member, kept);
    taken.numbers = dbf::CopiedNumbers::AsStored;
    return taken;
}

/// Appends the member's records left to `target` by field name and gives each its code.
/// Gives the number of the first record appended.
Result<dbf::Rec> appendTaken(const Taken& taken)
{
    dbf::Table& target = *taken.target;
    auto code = target.requireField("cod");
    if (!code) {
        return failure(code);
    }
    const dbf::Rec first = target.recordCount();
    if (auto appended = dbf::appendRecords(target, *taken.member, taken.numbers); !appended) {
        return failure(appended);
    }
    for (std::size_t i = 0; i < taken.codes.size(); ++i) {
        if (auto written = target.setText(first + dbf::Rec(i), *code, taken.codes[i]); !written) {
            return failure(written);
        }
    }
    return first;
}

/// Writes the names the window edited into an appended row.
Result<> writeEditedNames(dbf::Table& table, dbf::Rec record, const InputPlan& plan, bool withFullName)
{
    if (plan.shortName) {
        auto field = table.requireField("s_name");
        if (!field) {
            return failure(field);
        }
        if (auto written = table.setText(record, *field, *plan.shortName); !written) {
            return written;
        }
    }
    if (withFullName && plan.fullName) {
        auto field = table.requireField("name");
        if (!field) {
            return failure(field);
        }
        return table.setText(record, *field, *plan.fullName);
    }
    return ok();
}

/// Empties, in the scratch copy, the names of the file's organisations that the
/// window edited: the edited names replace them in the bank, so a name that
/// the file holds too long for the bank's field does not refuse the input.
Result<> clearEditedNames(dbf::Table& organisations, const InputPlan& plan)
{
    std::vector<int> fields;
    for (const auto& [field, edited] :
        {std::pair {"s_name", plan.shortName.has_value()}, std::pair {"name", plan.fullName.has_value()}}) {
        if (const std::optional<int> index = organisations.fieldIndex(field); edited && index) {
            fields.push_back(*index);
        }
    }
    for (const auto& [record, code] : plan.organisations) {
        for (const int field : fields) {
            if (auto cleared = organisations.setText(record, field, QString()); !cleared) {
                return cleared;
            }
        }
    }
    return ok();
}

/// Fits, in the scratch copy, the texts of the organisations to register to
/// the same-named text fields of `target`, which another program's member may
/// hold wider (data::fittedToField). Adds to `shortened`, by the organisation's place in the plan,
/// the fields whose texts lost letters.
Result<> fitTexts(dbf::Table& organisations, const dbf::Table& target, const InputPlan& plan,
    std::map<std::size_t, QStringList>& shortened)
{
    std::vector<std::pair<int, int>> fields;  // the member's field and the target's width
    const dbf::Layout& layout = organisations.layout();
    for (int from = 0; from < static_cast<int>(layout.size()); ++from) {
        const dbf::Field& field = layout[static_cast<std::size_t>(from)];
        const std::optional<int> to = target.fieldIndex(field.name);
        if (!to || (field.type != dbf::FieldType::Character && field.type != dbf::FieldType::Memo)) {
            continue;
        }
        const dbf::Field& into = target.layout()[static_cast<std::size_t>(*to)];
        if (into.type == dbf::FieldType::Character
            && (field.type == dbf::FieldType::Memo || field.length > into.length)) {
            fields.emplace_back(from, into.length);
        }
    }
    for (std::size_t i = 0; i < plan.organisations.size() && !fields.empty(); ++i) {
        const dbf::Rec record = plan.organisations[i].first;
        for (const auto& [field, width] : fields) {
            const QString text = organisations.text(record, field);
            const data::FittedText fitted = data::fittedToField(text, width);
            if (fitted.text == text) {
                continue;
            }
            if (fitted.lostLetters) {
                QStringList& names = shortened[i];
                const QString name = QString::fromLatin1(layout[static_cast<std::size_t>(field)].name).toLower();
                if (!names.contains(name)) {
                    names.append(name);
                }
            }
            if (auto written = organisations.setText(record, field, fitted.text); !written) {
                return written;
            }
        }
    }
    return ok();
}

/// The bank's tables of the organisations registered, with the register's fields
/// that an input sets itself.
struct RegisterTables
{
    dbf::Table& general;
    dbf::Table& registry;
    int archived;
    int enteredOn;
};

Result<RegisterTables> registerTables(dbf::Database& bank)
{
    auto registry = bank.table(u"All_Org2"_s);
    auto general = bank.table(u"Comm_Q7"_s);
    if (!registry || !general) {
        return failure(!registry ? registry : general);
    }
    auto archived = (*registry)->requireField("arch");
    auto enteredOn = (*registry)->requireField("date_in");
    if (!archived || !enteredOn) {
        return failure(!archived ? archived : enteredOn);
    }
    return RegisterTables {**general, **registry, *archived, *enteredOn};
}

/// Keeps, in the scratch copy of the file's organisations, those the plan registers,
/// with the names the window edited emptied and the texts fitted to the bank's fields.
/// Gives the codes they are registered under, in the plan's order.
Result<std::vector<QString>> organisationsToRegister(
    dbf::Table& organisations, const RegisterTables& bank, const InputPlan& plan, InputNotes& notes)
{
    std::vector<bool> keptOrganisations(organisations.recordCount(), false);
    std::vector<QString> organisationCodes;
    for (const auto& [record, code] : plan.organisations) {
        keptOrganisations[record] = true;
        organisationCodes.push_back(code);
    }
    keepOnly(organisations, keptOrganisations);
    if (auto cleared = clearEditedNames(organisations, plan); !cleared) {
        return failure(cleared);
    }
    for (const dbf::Table* target : {&bank.general, &bank.registry}) {
        if (auto fitted = fitTexts(organisations, *target, plan, notes.shortened); !fitted) {
            return failure(fitted);
        }
    }
    return organisationCodes;
}

/// The records of each form and patients member of the file that the plan enters,
/// with their bank tables; what is left out is counted in `notes`, each key once.
Result<std::vector<Taken>> formsToEnter(
    dbf::Database& bank, TransferFile& file, const InputPlan& plan, InputNotes& notes)
{
    std::vector<Taken> forms;
    std::set<QString> leftOutKeys;
    for (const FormMember& form : formMembers) {
        auto member = file.member(form.member.toString());
        if (!member) {
            return failure(member);
        }
        if (!*member) {
            continue;
        }
        auto taken = takenFormRecords(**member, form, plan);
        auto target = bank.table(form.bankTable);
        if (!taken || !target) {
            return !taken ? failure(taken) : failure(target);
        }
        taken->target = *target;
        (form.member == member::patients ? notes.patientsLeftOut : notes.formsLeftOut)
            += static_cast<qsizetype>(taken->leftOut.size());
        for (QString& key : taken->leftOut) {
            if (leftOutKeys.insert(key).second) {
                notes.leftOutKeys.push_back(std::move(key));
            }
        }
        taken->leftOut.clear();
        forms.push_back(std::move(*taken));
    }
    return forms;
}

/// Appends the general data and the register rows of the organisations kept, under
/// `codes`, with the names the window edited, not archived and entered today.
Result<> appendOrganisations(
    const RegisterTables& bank, dbf::Table& organisations, const std::vector<QString>& codes, const InputPlan& plan)
{
    auto generalRows = appendTaken({&organisations, &bank.general, codes});
    if (!generalRows) {
        return failure(generalRows);
    }
    auto registerRows = appendTaken({&organisations, &bank.registry, codes});
    if (!registerRows) {
        return failure(registerRows);
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const dbf::Rec generalRow = *generalRows + dbf::Rec(i);
        const dbf::Rec registerRow = *registerRows + dbf::Rec(i);
        for (const Result<>& written : {writeEditedNames(bank.general, generalRow, plan, true),
                 writeEditedNames(bank.registry, registerRow, plan, false),
                 bank.registry.setLogical(registerRow, bank.archived, false),
                 bank.registry.setDate(registerRow, bank.enteredOn, plan.entered)}) {
            if (!written) {
                return failure(written);
            }
        }
    }
    return ok();
}

/// Enters the plan: general data, register rows, then the form and patients
/// records, in one transaction of the bank. The file's members are changed only
/// in a scratch transaction that is never written.
Result<InputNotes> enter(dbf::Database& bank, TransferFile& file, const InputPlan& plan)
{
    auto tables = registerTables(bank);
    if (!tables) {
        return failure(tables);
    }
    dbf::Transaction scratch(file.members());
    dbf::Table& organisations = file.organisationMember();
    InputNotes notes;
    auto codes = organisationsToRegister(organisations, *tables, plan, notes);
    if (!codes) {
        return failure(codes);
    }
    auto forms = formsToEnter(bank, file, plan, notes);
    if (!forms) {
        return failure(forms);
    }

    dbf::Transaction change(bank);
    if (auto registered = appendOrganisations(*tables, organisations, *codes, plan); !registered) {
        return failure(registered);
    }
    for (const Taken& form : *forms) {
        if (auto appended = appendTaken(form); !appended) {
            return failure(appended);
        }
    }
    if (auto committed = change.commit(); !committed) {
        return failure(committed);
    }
    return notes;
}

/// The register's organisation-years among `wanted` by key, with their short
/// names trimmed; the register's first row of a key names it. `wantedCodes`
/// holds the codes of `wanted`, which pass over most rows cheaply.
Result<std::unordered_map<QString, QString>> registeredOrganisationYears(
    dbf::Database& bank, const std::unordered_set<QString>& wanted, const std::unordered_set<QString>& wantedCodes)
{
    auto registry = bank.table(u"All_Org2"_s);
    if (!registry) {
        return failure(registry);
    }
    const dbf::Table& table = **registry;
    auto year = table.requireField("year");
    auto code = table.requireField("cod");
    auto name = table.requireField("s_name");
    if (!year || !code || !name) {
        return failure(!year ? year : !code ? code : name);
    }
    std::unordered_map<QString, QString> registered;
    for (dbf::Rec record = 0; record < table.recordCount(); ++record) {
        if (table.isDeleted(record)) {
            continue;
        }
        const QString recordCode = table.text(record, *code);
        if (!wantedCodes.contains(recordCode)) {
            continue;
        }
        QString key = yearCodeKey(table.text(record, *year), recordCode);
        if (wanted.contains(key) && !registered.contains(key)) {
            registered.emplace(std::move(key), table.text(record, *name).trimmed());
        }
    }
    return registered;
}

/// The region code of the file's serv_q7.dbf, trimmed.
Result<QString> senderRegion(TransferFile& file)
{
    auto registration = file.requireMember(QStringView(member::registration).toString());
    if (!registration) {
        return failure(registration);
    }
    auto region = (*registration)->requireField("ind_t");
    if (!region) {
        return failure(region);
    }
    const std::optional<dbf::Rec> record = shell::firstRecord(**registration);
    return record ? (*registration)->text(*record, *region).trimmed() : QString();
}

SeveralOrganisationsInput refused(QStringList message)
{
    return {false, std::move(message), {}};
}

/// What is wrong with an organisation record of the file, for the refusal; empty when nothing.
QString organisationRecordFault(const FileOrganisation& organisation)
{
    if (!isFourDigitYear(organisation.year)) {
        return u"отчетный год «%1» не из четырех цифр"_s.arg(shownText(organisation.year));
    }
    if (!register_::isRegistrationCodeText(organisation.code)) {
        return u"код регистрации «%1» не из двенадцати латинских букв и цифр"_s.arg(shownText(organisation.code));
    }
    return {};
}

/// Refuses a name edited in the window that is longer than the narrowest of
/// the same-named text fields of `tables`, saying how many letters it may have.
Result<> refuseLongerName(
    const std::vector<const dbf::Table*>& tables, QByteArrayView field, const QString& caption, const QString& name)
{
    std::optional<int> width;
    for (const dbf::Table* table : tables) {
        if (const std::optional<int> index = table->fieldIndex(field)) {
            const dbf::Field& layout = table->layout()[static_cast<std::size_t>(*index)];
            if (layout.type == dbf::FieldType::Character) {
                width = std::min(width.value_or(layout.length), layout.length);
            }
        }
    }
    if (width && data::storedLength(name) > *width) {
        return fail(u"%1 может содержать не более %2 %3, а в нем %4. Сократите его!"_s.arg(caption)
                        .arg(*width)
                        .arg(agreedNoun(*width, u"знака", u"знаков", u"знаков"))
                        .arg(data::storedLength(name)));
    }
    return ok();
}

}  // namespace

bool isMedical(const QString& code)
{
    return code.size() >= 6 && code[5] == u'm';
}

QString inRegion(const QString& code, const QString& regionCode)
{
    return regionCode + code.mid(2);
}

QStringList notMedicalMessage(const QString& shortName)
{
    return {u"Организация в файле передачи"_s, shortName, QString(), u"Профиль организации НЕ медицинский!!!"_s,
        QString(), u"Информация в VOSKEL НЕ вводится! "_s};
}

Result<QStringList> enterOneOrganisation(
    dbf::Database& bank, TransferFile& file, const ArrivingOrganisationEntry& entry)
{
    if (file.kind() != FileKind::OneOrganisation) {
        return fail(u"Файл передачи %1 содержит не одну организацию."_s.arg(nativePath(file.sourcePath())));
    }
    if (entry.shortName.trimmed().isEmpty()) {
        return fail(register_::blankShortNameMessage());
    }
    auto registry = bank.table(u"All_Org2"_s);
    auto general = bank.table(u"Comm_Q7"_s);
    if (!registry || !general) {
        return failure(!registry ? registry : general);
    }
    for (const Result<>& fits : {refuseLongerName({*general, *registry}, "s_name",
                                     u"Официальное сокращенное наименование организации"_s, entry.shortName),
             refuseLongerName({*general}, "name", u"Полное наименование организации"_s, entry.fullName)}) {
        if (!fits) {
            return failure(fits);
        }
    }
    const FileOrganisation& organisation = file.organisations().front();
    auto taken = register_::isCodeRegistered(bank, organisation.year, entry.code);
    if (!taken) {
        return failure(taken);
    }
    if (*taken) {
        return fail(u"Код регистрации %1 за %2 год уже есть в базе данных %3."_s.arg(
            entry.code, organisation.year, nativePath(bank.folder())));
    }
    InputPlan plan;
    plan.organisations = {{organisation.record, entry.code}};
    plan.storedCodeByFileKey = {{yearCodeKey(organisation.year, organisation.code), entry.code}};
    plan.shortName = entry.shortName;
    plan.fullName = entry.fullName;
    plan.entered = entry.entered;
    auto notes = enter(bank, file, plan);
    if (!notes) {
        return failure(notes);
    }
    QStringList shortened;
    if (!notes->shortened.empty()) {
        shortened.append(
            u"Тексты, длиннее полей VOSKEL, сокращены: "_s + notes->shortened.begin()->second.join(u", "_s));
    }
    return joinedGroups({shortened, leftOutLines(*notes)});
}

namespace {

const QString inputImpossible = u"   Ввод информации НЕВОЗМОЖЕН!"_s;

/// Why a file of several organisations is refused before the bank is read: a
/// file that keeps its own codes from another region, or an organisation
/// record whose year or code is damaged; nothing when neither.
Result<std::optional<QStringList>> refusalOfFile(TransferFile& file, const QString& regionCode, bool ownCodes)
{
    if (ownCodes) {
        auto region = senderRegion(file);
        if (!region) {
            return failure(region);
        }
        if (*region != regionCode) {
            return QStringList {u"Информация от другого субъекта РФ"_s, QString(), inputImpossible};
        }
    }
    const QString organisationMember = QString::fromUtf16(memberFolder) + u'\\' + organisationMemberOf(file.sender());
    for (const FileOrganisation& organisation : file.organisations()) {
        if (const QString fault = organisationRecordFault(organisation); !fault.isEmpty()) {
            return QStringList {u"Информация за "_s + file.year() + u" год НЕ введена!"_s, QString(),
                u"Запись %1 таблицы %2: %3."_s.arg(organisation.record + 1).arg(organisationMember, fault), QString(),
                inputImpossible};
        }
    }
    return std::nullopt;
}

/// What a file of several organisations enters: the plan and the years of its
/// organisation-years; or why it is refused.
struct SeveralPlan
{
    InputPlan plan;
    std::set<QString> years;
    std::optional<QStringList> refusal;
};

/// The plan of a file of several organisations: its medical organisations (all
/// of them in a file that keeps its own codes) under the codes they are stored
/// with. An organisation-year that the file holds twice, or that the bank has
/// registered already, refuses the file.
Result<SeveralPlan> planOfSeveral(dbf::Database& bank, TransferFile& file, const QString& regionCode, bool ownCodes)
{
    SeveralPlan planned;
    InputPlan& plan = planned.plan;
    if (!ownCodes) {
        plan.fileCodeOf = [regionCode](const QString& code) { return inRegion(code, regionCode); };
    }
    // The file's organisation-years under the codes they would be stored with.
    std::vector<std::pair<const FileOrganisation*, QString>> arriving;
    std::unordered_set<QString> arrivingKeys;
    std::unordered_set<QString> arrivingCodes;
    for (const FileOrganisation& organisation : file.organisations()) {
        if (!ownCodes && !isMedical(organisation.code)) {
            continue;
        }
        const QString code = plan.fileCodeOf(organisation.code);
        arriving.emplace_back(&organisation, code);
        arrivingKeys.insert(yearCodeKey(organisation.year, code));
        arrivingCodes.insert(code);
    }
    auto registered = registeredOrganisationYears(bank, arrivingKeys, arrivingCodes);
    if (!registered) {
        return failure(registered);
    }
    for (const auto& [arrived, code] : arriving) {
        const FileOrganisation& organisation = *arrived;
        const QString key = yearCodeKey(organisation.year, code);
        if (plan.storedCodeByFileKey.contains(key)) {
            planned.refusal = {u"Информация за "_s + file.year() + u" год НЕ введена!"_s, QString(),
                u"Организация  в  файле: "_s + organisation.shortName,
                u"записана в файле передачи дважды: код "_s + code + u", "_s + organisation.year + u" год."_s,
                QString(), inputImpossible};
            return planned;
        }
        if (const auto found = registered->find(key); found != registered->end()) {
            // The year of the organisation-year found, which in a file of several years need not be the file's.
            planned.refusal = {u"Информация за "_s + organisation.year + u" год уже введена!"_s, QString(),
                u"Организация в VOSKEL:  "_s + found->second, u"Организация  в  файле: "_s + organisation.shortName,
                QString(),
                ownCodes ? u"Для повторного ввода - удалите информацию об организации из VOSKEL"_s
                         : u"Для ввода - удалите информацию об организации из VOSKEL"_s};
            return planned;
        }
        plan.organisations.emplace_back(organisation.record, code);
        plan.storedCodeByFileKey.emplace(key, code);
        planned.years.insert(organisation.year);
    }
    return planned;
}

/// The lines that name the organisations whose texts were shortened, with
/// their fields; none when no text was.
QStringList shortenedLines(const InputNotes& notes, const InputPlan& plan, const TransferFile& file)
{
    QStringList shortened;
    if (notes.shortened.empty()) {
        return shortened;
    }
    shortened.append(u"Тексты, длиннее полей VOSKEL, сокращены у организаций:"_s);
    std::vector<QString> named;
    const std::vector<FileOrganisation>& organisations = file.organisations();
    for (const auto& [place, fields] : notes.shortened) {
        const auto& [record, code] = plan.organisations[place];
        const auto found = std::lower_bound(organisations.begin(), organisations.end(), record,
            [](const FileOrganisation& organisation, dbf::Rec wanted) { return organisation.record < wanted; });
        named.push_back(code + u"  "_s + found->shortName + u": "_s + fields.join(u", "_s));
    }
    appendListed(shortened, named);
    return shortened;
}

}  // namespace

Result<SeveralOrganisationsInput> enterSeveralOrganisations(
    dbf::Database& bank, TransferFile& file, const QString& regionCode)
{
    const bool ownCodes = keepsOwnCodes(file.sender());
    auto refusal = refusalOfFile(file, regionCode, ownCodes);
    if (!refusal) {
        return failure(refusal);
    }
    if (*refusal) {
        return refused(**refusal);
    }
    auto planned = planOfSeveral(bank, file, regionCode, ownCodes);
    if (!planned) {
        return failure(planned);
    }
    if (planned->refusal) {
        return refused(*planned->refusal);
    }
    if (planned->plan.organisations.empty()) {
        return refused(
            {u"В файле передачи нет медицинских организаций!"_s, QString(), u"Информация в VOSKEL НЕ вводится! "_s});
    }
    auto notes = enter(bank, file, planned->plan);
    if (!notes) {
        return failure(notes);
    }
    const QStringList entered(planned->years.begin(), planned->years.end());
    return SeveralOrganisationsInput {true,
        joinedGroups(
            {{enteredYearsMessage(entered)}, shortenedLines(*notes, planned->plan, file), leftOutLines(*notes)}),
        entered};
}

QString enteredYearsMessage(const QStringList& years)
{
    if (years.size() < 2) {
        return u"Информация за "_s + years.value(0) + u" год введена в VOSKEL!"_s;
    }
    return u"Информация за "_s + years.mid(0, years.size() - 1).join(u", "_s) + u" и "_s + years.back()
        + u" годы введена в VOSKEL!"_s;
}

Result<bool> addToYearList(dbf::Database& bank, const QString& year)
{
    auto added = addToYearList(bank, QStringList {year});
    if (!added) {
        return failure(added);
    }
    return !added->isEmpty();
}

Result<QStringList> addToYearList(dbf::Database& bank, const QStringList& years)
{
    auto opened = shell::openYearList(bank);
    if (!opened) {
        return failure(opened);
    }
    dbf::Table& list = *opened->table;
    const int field = opened->year;
    std::set<QString> listed;
    for (dbf::Rec record = 0; record < list.recordCount(); ++record) {
        if (!list.isDeleted(record)) {
            listed.insert(list.text(record, field).trimmed());
        }
    }
    QStringList added;
    dbf::Transaction change(bank);
    for (const QString& year : years) {
        if (!listed.insert(year).second) {
            continue;
        }
        auto record = list.append();
        if (!record) {
            return failure(record);
        }
        if (auto written = list.setText(*record, field, year); !written) {
            return failure(written);
        }
        added.append(year);
    }
    if (added.isEmpty()) {
        return added;
    }
    if (auto committed = change.commit(); !committed) {
        return failure(committed);
    }
    return added;
}

}  // namespace voskel::exchange
