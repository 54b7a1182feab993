#include "region/region_year.h"

#include "platform/dbf/database.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::region {
namespace {

const QString responsibleOrganisations = u"Comm_SF3"_s;

/// The fields of Comm_SF3 that the region menu reads and writes.
struct RegionYearFields
{
    int year = 0;
    int code = 0;
    int archived = 0;
};

Result<RegionYearFields> regionYearFields(const dbf::Table& table)
{
    RegionYearFields fields;
    for (auto [name, index] :
        {std::pair {"year", &fields.year}, std::pair {"cod", &fields.code}, std::pair {"arch", &fields.archived}}) {
        auto field = table.requireField(name);
        if (!field) {
            return failure(field);
        }
        *index = *field;
    }
    return fields;
}

/// The region-year's row, appended blank with its key and `arch` false when missing.
Result<dbf::Rec> regionYearRow(dbf::Table& table, const RegionYearFields& fields, const tables::FormOwner& region)
{
    for (dbf::Rec record = 0; record < table.recordCount(); ++record) {
        if (!table.isDeleted(record) && table.text(record, fields.year) == region.year
            && table.text(record, fields.code) == region.code) {
            return record;
        }
    }
    auto record = table.append();
    if (!record) {
        return failure(record);
    }
    for (auto [field, value] : {std::pair {fields.year, region.year}, std::pair {fields.code, region.code}}) {
        if (auto set = table.setText(*record, field, value); !set) {
            return failure(set);
        }
    }
    if (auto set = table.setLogical(*record, fields.archived, false); !set) {
        return failure(set);
    }
    return *record;
}

}  // namespace

QString openingYear(const QStringList& years)
{
    if (years.isEmpty()) {
        return {};
    }
    return years.at(std::max<qsizetype>(0, years.size() - 2));
}

QString archiveStatusText(bool archived)
{
    return archived ? u"Архив"_s : u"Редакция"_s;
}

Result<bool> ensureRegionYear(dbf::Database& bank, const tables::FormOwner& region)
{
    dbf::Transaction change(bank);
    auto table = bank.table(responsibleOrganisations);
    if (!table) {
        return failure(table);
    }
    auto fields = regionYearFields(**table);
    if (!fields) {
        return failure(fields);
    }
    auto row = regionYearRow(**table, *fields, region);
    if (!row) {
        return failure(row);
    }
    if (auto committed = change.commit(); !committed) {
        return failure(committed);
    }
    return (*table)->logical(*row, fields->archived);
}

Result<> setRegionYearArchived(dbf::Database& bank, const tables::FormOwner& region, bool archived)
{
    dbf::Transaction change(bank);
    auto table = bank.table(responsibleOrganisations);
    if (!table) {
        return failure(table);
    }
    auto fields = regionYearFields(**table);
    if (!fields) {
        return failure(fields);
    }
    auto row = regionYearRow(**table, *fields, region);
    if (!row) {
        return failure(row);
    }
    if (auto set = (*table)->setLogical(*row, fields->archived, archived); !set) {
        return set;
    }
    return change.commit();
}

HubEntry hubEntryFor(bool editable, bool correctionRun)
{
    if (!editable) {
        return HubEntry::OpenHub;
    }
    return correctionRun ? HubEntry::OfferConsolidation : HubEntry::CorrectionFirst;
}

QStringList correctionFirstMessage()
{
    return {u"Необходимо провести \"Коррекцию информации в БД\"!"_s, QString(), u"Позиция <Сервис> в Главном меню"_s};
}

}  // namespace voskel::region
