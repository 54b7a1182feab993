/*
 * Finds or creates the region-year's row, reads or writes its archive flag, and turns that status
 * into the text and the decision the region menu needs. The two public functions that use the bank
 * open a transaction first and then share openRegionYearRow, which commits nothing itself, so a
 * new row and a changed flag reach the bank in one commit.
 */
#include "region/region_year.h"

#include "platform/dbf/database.h"
#include "tables/owner_records.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::region {
namespace {

const QString responsibleOrganisations = u"Comm_SF3"_s;

/// The region-year's row of Comm_SF3 and its field `arch`.
struct RegionYearRow
{
    dbf::Table* table = nullptr;
    dbf::Rec row = 0;
    int archived = 0;
};

/// Opens Comm_SF3 and gives the region-year's row, appended blank with its key
/// and `arch` false when missing, inside the caller's transaction.
Result<RegionYearRow> openRegionYearRow(dbf::Database& bank, const tables::FormOwner& region)
{
    auto table = bank.table(responsibleOrganisations);
    if (!table) {
        return failure(table);
    }
    // Two levels of answer: a failed Result is a search that went wrong, an empty value inside it
    // a row still to be appended.
    auto found = tables::findOwnerRecord(**table, region);
    if (!found) {
        return failure(found);
    }
    // Resolved before the append, so a failure here returns while no row has been added.
    auto archived = (*table)->requireField("arch");
    if (!archived) {
        return failure(archived);
    }
    if (*found) {
        return RegionYearRow {*table, **found, *archived};
    }
    auto appended = tables::appendOwnerRecord(**table, region, std::nullopt);
    if (!appended) {
        return failure(appended);
    }
    if (auto set = (*table)->setLogical(*appended, *archived, false); !set) {
        return failure(set);
    }
    return RegionYearRow {*table, *appended, *archived};
}

}  // namespace

QString openingYear(const QStringList& years)
{
    if (years.isEmpty()) {
        return {};
    }
    // Four years give index 2, the third; one year gives -1, which the signed qsizetype can hold
    // and max lifts to 0.
    return years.at(std::max<qsizetype>(0, years.size() - 2));
}

QString archiveStatusText(bool archived)
{
    return archived ? u"Архив"_s : u"Редакция"_s;
}

Result<bool> ensureRegionYear(dbf::Database& bank, const tables::FormOwner& region)
{
    dbf::Transaction change(bank);
    auto row = openRegionYearRow(bank, region);
    if (!row) {
        return failure(row);
    }
    if (auto committed = change.commit(); !committed) {
        return failure(committed);
    }
    // A row appended by this call gives false here.
    return row->table->logical(row->row, row->archived);
}

Result<> setRegionYearArchived(dbf::Database& bank, const tables::FormOwner& region, bool archived)
{
    dbf::Transaction change(bank);
    auto row = openRegionYearRow(bank, region);
    if (!row) {
        return failure(row);
    }
    // For a row just appended this replaces the false written with it, before the single commit.
    if (auto set = row->table->setLogical(row->row, row->archived, archived); !set) {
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
