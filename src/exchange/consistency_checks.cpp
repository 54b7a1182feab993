#include "exchange/consistency_checks.h"

#include "data/bank_numbers.h"
#include "platform/dbf/database.h"
#include "register/name_checks.h"
#include "tables/main_table.h"
#include "tables/owner_records.h"
#include "tables/radionuclide_table.h"

#include <optional>
#include <unordered_map>

using namespace Qt::Literals::StringLiterals;

namespace voskel::exchange {
namespace {

using tables::DoseKind;

// ---- reading the form tables ----

/// A form table searched by year + cod, and typ where `withKind`, through the
/// order of those keys that the table keeps while it is open: a check after
/// the first does not order the table again.
class FormKeys
{
public:
    FormKeys(dbf::Table& table, QList<QByteArray> keyFields)
        : table_(&table)
        , keyFields_(std::move(keyFields))
    {
    }

    /// The first live record whose key fields hold exactly `values`.
    [[nodiscard]] std::optional<dbf::Rec> find(const QStringList& values) const
    {
        // The key fields were required when the search was made, its only failure.
        return table_->findByKey(keyFields_, values).value_or(std::nullopt);
    }

private:
    dbf::Table* table_;
    QList<QByteArray> keyFields_;
};

/// The search of a form table; a missing key field is a failure that names it.
Result<FormKeys> formOrder(dbf::Table& table, bool withKind)
{
    QList<QByteArray> keyFields {"year", "cod"};
    if (withKind) {
        keyFields.append("typ");
    }
    if (auto fields = table.requireFields(keyFields); !fields) {
        return failure(fields);
    }
    return FormKeys(table, std::move(keyFields));
}

/// The fields of rows 1-18 by the eight method columns, row by row.
QList<QByteArray> methodCells(QByteArray (*field)(int row, int column))
{
    QList<QByteArray> names;
    for (int row = 1; row <= tables::totalRow; ++row) {
        for (int column = 0; column < tables::methodColumnCount; ++column) {
            names.push_back(field(row, column));
        }
    }
    return names;
}

// ---- the text forms of findings ----

/// A whole number: the value rounded to no places.
QString wholeNumber(Decimal value)
{
    return value.toQString(0);
}

/// A dose: rounded to `decimals` places, with a point and a 0 before it.
QString doseText(Decimal value, int decimals)
{
    return value.toQString(decimals);
}

QString rowCode(int row)
{
    return QString::number(row).rightJustified(2, u'0');
}

/// The place of a main-table cell: "( 05, 8)", "( 18,10)".
QString cellPlace(int row, int column)
{
    return u"( "_s + rowCode(row) + u","_s + QString::number(tables::printedColumn(column)).rightJustified(2) + u")"_s;
}

// ---- the rules ----

/// The run of one check: its findings and the display name that the next
/// tab1_err row carries (xn2), emptied by each row written.
class CheckRun
{
public:
    explicit CheckRun(const CheckSource& source)
        : source_(source)
    {
    }

    void visit(const CheckedOrganisation& organisation)
    {
        nameToShow_ = organisation.name;
        ++findings_.visited;
    }

    void addCell(CellFinding finding)
    {
        finding.name = std::exchange(nameToShow_, QString());
        findings_.cells.push_back(std::move(finding));
    }

    void addMissingTable(const CheckedOrganisation& organisation, bool hasCounts, bool hasDoses)
    {
        findings_.missingTables.push_back({organisation.name, hasCounts ? u"+"_s : u"-"_s, hasDoses ? u"+"_s : u"-"_s});
    }

    void addOkpo(const CheckedOrganisation& organisation, const QString& okpo)
    {
        const auto number = static_cast<int>(findings_.okpo.size()) + 1;
        findings_.okpo.push_back({okpo, organisation.name, QString::number(number).rightJustified(4)});
    }

    [[nodiscard]] const CheckSource& source() const { return source_; }
    [[nodiscard]] CheckFindings take() { return std::move(findings_); }

private:
    const CheckSource& source_;
    CheckFindings findings_;
    QString nameToShow_;
};

/// Visits the organisations of the source in order, telling each running
/// number first, and applies the rule to each. A rule that reads numbers
/// gives a result: its failure, a field that holds no number, ends the check
/// without findings.
template <class Rule>
Result<CheckFindings> visitAll(const CheckSource& source, const VisitProgress& visiting, Rule rule)
{
    CheckRun run(source);
    int running = 0;
    for (const CheckedOrganisation& organisation : source.organisations) {
        ++running;
        if (visiting) {
            visiting(running);
        }
        run.visit(organisation);
        if constexpr (std::is_void_v<decltype(rule(run, organisation))>) {
            rule(run, organisation);
        } else if (Result<> applied = rule(run, organisation); !applied) {
            return failure(applied);
        }
    }
    return run.take();
}

/// The OKPO check: an invalid code, the empty one included, is a finding.
void checkOkpo(CheckRun& run, const CheckedOrganisation& organisation)
{
    const QString okpo = organisation.okpo.trimmed();
    if (!register_::isValidOkpo(okpo)) {
        run.addOkpo(organisation, okpo);
    }
}

/// The failure of a check that met a field holding no number. The rules read
/// by Table::storedNumber, which keeps their loops over every cell as lean as
/// a plain read, and make the message only for damage.
tl::unexpected<Error> damaged(const dbf::Table& table, dbf::Rec record, int field)
{
    return tl::unexpected(data::damagedBankNumber(table, record, field));
}

/// Whether a count without a dose is a finding in the cell rule of `kind`.
/// For calculated doses a reference mean dose small enough that the
/// procedures give at most 1 mSv excuses it in rows 01-17; a negative one
/// excuses it always; row 18 has no reference and is never a finding.
bool countWithoutDoseIsFinding(
    DoseKind kind, const tables::ReferenceDoses& reference, int row, int column, Decimal count)
{
    if (kind == DoseKind::Measured) {
        return true;
    }
    if (row == tables::totalRow) {
        return false;
    }
    const Decimal mean = reference.dose(row, column);
    if (mean.isZero()) {
        return true;
    }
    if (mean.isNegative()) {
        return false;
    }
    const std::optional<Decimal> product = mean.times(count);
    return !product || *product > Decimal::whole(1);
}

/// calc_1 and calc_2: the 144 method cells of rows 01-18 of a pair, as stored.
Result<> checkCells(CheckRun& run, DoseKind kind, const dbf::Table& counts, dbf::Rec countRecord,
    const std::vector<int>& countFields, const dbf::Table& doses, dbf::Rec doseRecord,
    const std::vector<int>& doseFields)
{
    std::size_t cell = 0;
    for (int row = 1; row <= tables::totalRow; ++row) {
        for (int column = 0; column < tables::methodColumnCount; ++column, ++cell) {
            const std::optional<Decimal> storedCount = counts.storedNumber(countRecord, countFields[cell]);
            const std::optional<Decimal> storedDose = doses.storedNumber(doseRecord, doseFields[cell]);
            if (!storedCount || !storedDose) {
                return !storedCount ? damaged(counts, countRecord, countFields[cell])
                                    : damaged(doses, doseRecord, doseFields[cell]);
            }
            const Decimal count = *storedCount;
            const Decimal dose = *storedDose;
            if (count.isPositive() && dose.isZero()) {
                if (countWithoutDoseIsFinding(kind, run.source().reference, row, column, count)) {
                    run.addCell({{}, cellPlace(row, column), wholeNumber(count), u"0"_s, {}, {}});
                }
            } else if (!count.isPositive() && dose.isPositive()) {
                run.addCell({{}, cellPlace(row, column), u"0"_s, doseText(dose, run.source().doseDecimals), {}, {}});
            }
        }
    }
    return ok();
}

/// The procedures-doses check of a dose kind.
Result<CheckFindings> runDoseCheck(const CheckSource& source, DoseKind kind, const VisitProgress& visiting)
{
    auto counts = formOrder(*source.counts, true);
    if (!counts) {
        return failure(counts);
    }
    auto doses = formOrder(*source.doses, true);
    if (!doses) {
        return failure(doses);
    }
    auto countFields = source.counts->requireFields(methodCells(tables::countField));
    if (!countFields) {
        return failure(countFields);
    }
    auto doseFields = source.doses->requireFields(methodCells(tables::doseField));
    if (!doseFields) {
        return failure(doseFields);
    }
    return visitAll(source, visiting, [&](CheckRun& run, const CheckedOrganisation& organisation) -> Result<> {
        const QStringList key {source.year, organisation.code, tables::doseKindCode(kind)};
        const std::optional<dbf::Rec> countRecord = counts->find(key);
        const std::optional<dbf::Rec> doseRecord = doses->find(key);
        if (countRecord && doseRecord) {
            return checkCells(
                run, kind, *source.counts, *countRecord, *countFields, *source.doses, *doseRecord, *doseFields);
        }
        if (countRecord || doseRecord) {
            run.addMissingTable(organisation, countRecord.has_value(), doseRecord.has_value());
        }
        return ok();
    });
}

/// The procedures-examinations check of a dose kind: per row, the stored total
/// of procedures against the examinations.
Result<CheckFindings> runExaminationCheck(const CheckSource& source, DoseKind kind, const VisitProgress& visiting)
{
    auto counts = formOrder(*source.counts, true);
    if (!counts) {
        return failure(counts);
    }
    QList<QByteArray> names;
    for (int row = 1; row <= tables::totalRow; ++row) {
        names.push_back(tables::countField(row, tables::rowTotalColumn));
        names.push_back(tables::countField(row, tables::examinationsColumn));
    }
    auto fields = source.counts->requireFields(names);
    if (!fields) {
        return failure(fields);
    }
    return visitAll(source, visiting, [&](CheckRun& run, const CheckedOrganisation& organisation) -> Result<> {
        const std::optional<dbf::Rec> record
            = counts->find({source.year, organisation.code, tables::doseKindCode(kind)});
        if (!record) {
            return ok();
        }
        for (int row = 1; row <= tables::totalRow; ++row) {
            const auto at = static_cast<std::size_t>(row - 1) * 2;
            const std::optional<Decimal> storedTotal = source.counts->storedNumber(*record, (*fields)[at]);
            const std::optional<Decimal> storedExaminations = source.counts->storedNumber(*record, (*fields)[at + 1]);
            if (!storedTotal || !storedExaminations) {
                return damaged(*source.counts, *record, (*fields)[storedTotal ? at + 1 : at]);
            }
            const Decimal total = *storedTotal;
            const Decimal examinations = *storedExaminations;
            if (total < examinations || (total.isPositive() && examinations.isZero())) {
                run.addCell({{}, wholeNumber(total), {}, {}, wholeNumber(examinations), rowCode(row)});
            }
        }
        return ok();
    });
}

/// The radionuclide check (calc_3): each row's four pairs of examinations and dose.
Result<CheckFindings> runRadionuclideCheck(const CheckSource& source, const VisitProgress& visiting)
{
    auto radionuclides = formOrder(*source.radionuclides, false);
    if (!radionuclides) {
        return failure(radionuclides);
    }
    QList<QByteArray> names;
    for (int row = 1; row <= tables::radionuclideTotalRow; ++row) {
        for (int kind = 1; kind <= tables::kindCount; ++kind) {
            names.push_back(tables::radionuclideField(row, tables::countColumnOfKind(kind)));
            names.push_back(tables::radionuclideField(row, tables::doseColumnOfKind(kind)));
        }
    }
    auto fields = source.radionuclides->requireFields(names);
    if (!fields) {
        return failure(fields);
    }
    return visitAll(source, visiting, [&](CheckRun& run, const CheckedOrganisation& organisation) -> Result<> {
        const std::optional<dbf::Rec> record = radionuclides->find({source.year, organisation.code});
        if (!record) {
            return ok();
        }
        std::size_t at = 0;
        for (int row = 1; row <= tables::radionuclideTotalRow; ++row) {
            for (int kind = 1; kind <= tables::kindCount; ++kind, at += 2) {
                const std::optional<Decimal> storedExaminations
                    = source.radionuclides->storedNumber(*record, (*fields)[at]);
                const std::optional<Decimal> storedDose
                    = source.radionuclides->storedNumber(*record, (*fields)[at + 1]);
                if (!storedExaminations || !storedDose) {
                    return damaged(*source.radionuclides, *record, (*fields)[storedExaminations ? at + 1 : at]);
                }
                const Decimal examinations = *storedExaminations;
                const Decimal dose = *storedDose;
                if (!tables::countAndDoseDisagree(examinations, dose)) {
                    continue;
                }
                const bool withoutDose = examinations.isPositive();
                run.addCell({{}, tables::radionuclideCellName(row, tables::countColumnOfKind(kind)),
                    withoutDose ? wholeNumber(examinations) : u"0"_s,
                    withoutDose ? u"0"_s : doseText(dose, source.doseDecimals),
                    tables::radionuclideCellName(row, tables::doseColumnOfKind(kind)), {}});
            }
        }
        return ok();
    });
}

/// The presence check: neither count record nor radionuclide record. A source
/// without a radionuclide table has no radionuclide record of anyone.
Result<CheckFindings> runPresenceCheck(const CheckSource& source, const VisitProgress& visiting)
{
    auto counts = formOrder(*source.counts, true);
    if (!counts) {
        return failure(counts);
    }
    std::optional<FormKeys> radionuclides;
    if (source.radionuclides) {
        auto opened = formOrder(*source.radionuclides, false);
        if (!opened) {
            return failure(opened);
        }
        radionuclides = std::move(*opened);
    }
    return visitAll(source, visiting, [&](CheckRun& run, const CheckedOrganisation& organisation) {
        const bool present = counts->find({source.year, organisation.code, tables::doseKindCode(DoseKind::Calculated)})
            || counts->find({source.year, organisation.code, tables::doseKindCode(DoseKind::Measured)})
            || (radionuclides && radionuclides->find({source.year, organisation.code}));
        if (!present) {
            run.addMissingTable(organisation, false, false);
        }
    });
}

// ---- the sources ----

/// A text field by name, or nothing when the table lacks it.
QString textOf(const dbf::Table& table, dbf::Rec record, std::optional<int> field)
{
    return field ? table.text(record, *field) : QString();
}

/// The first live record's value of `valueField` for each year + code of `year`.
Result<std::unordered_map<QString, QString>> valuesByCode(
    dbf::Database& bank, const QString& tableName, const QString& year, const QByteArray& valueField)
{
    auto opened = bank.table(tableName);
    if (!opened) {
        return failure(opened);
    }
    const dbf::Table& table = **opened;
    auto fields = table.requireFields({"year", "cod", valueField});
    if (!fields) {
        return failure(fields);
    }
    const auto records = tables::recordsOfYear(**opened, year);
    if (!records) {
        return failure(records);
    }
    std::unordered_map<QString, QString> values;
    for (const dbf::Rec record : *records) {
        values.try_emplace(table.text(record, (*fields)[1]), table.text(record, (*fields)[2]));
    }
    return values;
}

/// Opens the bank's form tables of one side into the source.
Result<> openFormTables(
    dbf::Database& bank, CheckSource& source, const QString& counts, const QString& doses, const QString& radionuclides)
{
    for (const auto& [name, slot] : {std::pair {counts, &source.counts}, std::pair {doses, &source.doses},
             std::pair {radionuclides, &source.radionuclides}}) {
        auto table = bank.table(name);
        if (!table) {
            return failure(table);
        }
        *slot = *table;
    }
    return ok();
}

}  // namespace

QString checkTitle(Check check)
{
    switch (check) {
    case Check::Okpo:
        return {};
    case Check::CalculatedDoses:
    case Check::CalculatedExaminations:
        return u"Рассчитанные дозы"_s;
    case Check::MeasuredDoses:
        return u"Измереные дозы"_s;
    case Check::MeasuredExaminations:
        return u"Измеренные дозы"_s;
    case Check::Radionuclides:
        return u"Радионуклидные исследования"_s;
    case Check::Presence:
        return u"Отсутствие доз"_s;
    }
    return {};
}

bool CheckSource::canRun(Check check) const
{
    switch (check) {
    case Check::Okpo:
        return true;
    case Check::CalculatedDoses:
    case Check::CalculatedExaminations:
    case Check::MeasuredDoses:
    case Check::MeasuredExaminations:
        return counts && doses;
    case Check::Radionuclides:
        return radionuclides != nullptr;
    case Check::Presence:
        return counts != nullptr;
    }
    return false;
}

Result<CheckSource> bankOrganisations(dbf::Database& bank, const QString& year, const std::vector<QString>& codesShown)
{
    auto names = valuesByCode(bank, u"All_Org2"_s, year, "s_name");
    if (!names) {
        return failure(names);
    }
    auto okpoCodes = valuesByCode(bank, u"Comm_Q7"_s, year, "okpo");
    if (!okpoCodes) {
        return failure(okpoCodes);
    }
    CheckSource source;
    source.year = year;
    for (const QString& code : codesShown) {
        const auto name = names->find(code);
        const auto okpo = okpoCodes->find(code);
        source.organisations.push_back({name == names->end() ? QString() : name->second.trimmed(), code.trimmed(),
            okpo == okpoCodes->end() ? QString() : okpo->second});
    }
    if (auto opened = openFormTables(bank, source, u"Dos3_1"_s, u"Dos3_2"_s, u"Dos3_3"_s); !opened) {
        return failure(opened);
    }
    auto reference = tables::loadReferenceDoses(bank, tables::FormLayout::Old);
    if (!reference) {
        return failure(reference);
    }
    source.reference = *reference;
    return source;
}

Result<CheckSource> transferFileOrganisations(dbf::Database& bank, const TransferFileTables& file)
{
    const dbf::Table& member = *file.organisations;
    auto code = member.requireField("cod");
    if (!code) {
        return failure(code);
    }
    const std::optional<int> name = member.fieldIndex("s_name");
    const std::optional<int> okpo = member.fieldIndex("okpo");
    CheckSource source;
    source.year = file.year;
    source.doseDecimals = 5;
    for (dbf::Rec record = 0; record < member.recordCount(); ++record) {
        if (!member.isDeleted(record)) {
            source.organisations.push_back({textOf(member, record, name).trimmed(),
                member.text(record, *code).trimmed(), textOf(member, record, okpo).trimmed()});
        }
    }
    source.counts = file.counts;
    source.doses = file.doses;
    source.radionuclides = file.radionuclides;
    auto reference = tables::loadReferenceDoses(bank, tables::FormLayout::Old);
    if (!reference) {
        return failure(reference);
    }
    source.reference = *reference;
    return source;
}

Result<CheckSource> regionForm(dbf::Database& bank, const QString& year, const QString& installationCode)
{
    auto okpoCodes = valuesByCode(bank, u"Comm_SF3"_s, year, "okpo");
    if (!okpoCodes) {
        return failure(okpoCodes);
    }
    CheckSource source;
    source.year = year;
    const auto okpo = okpoCodes->find(installationCode);
    source.organisations.push_back(
        {QString::fromUtf16(RegionFormName), installationCode, okpo == okpoCodes->end() ? QString() : okpo->second});
    if (auto opened = openFormTables(bank, source, u"Dos3_1r"_s, u"Dos3_2r"_s, u"Dos3_3r"_s); !opened) {
        return failure(opened);
    }
    auto reference = tables::loadReferenceDoses(bank, tables::formLayoutOf(year));
    if (!reference) {
        return failure(reference);
    }
    source.reference = *reference;
    return source;
}

Result<CheckFindings> runCheck(Check check, const CheckSource& source, const VisitProgress& visiting)
{
    Q_ASSERT(source.canRun(check));
    switch (check) {
    case Check::Okpo:
        return visitAll(source, visiting, checkOkpo);
    case Check::CalculatedDoses:
        return runDoseCheck(source, DoseKind::Calculated, visiting);
    case Check::CalculatedExaminations:
        return runExaminationCheck(source, DoseKind::Calculated, visiting);
    case Check::MeasuredDoses:
        return runDoseCheck(source, DoseKind::Measured, visiting);
    case Check::MeasuredExaminations:
        return runExaminationCheck(source, DoseKind::Measured, visiting);
    case Check::Radionuclides:
        return runRadionuclideCheck(source, visiting);
    case Check::Presence:
        return runPresenceCheck(source, visiting);
    }
    return CheckFindings {};
}

}  // namespace voskel::exchange
