/*
 * Shows one year of the All_Org2 register as an editable Qt table, and prepares what the other
 * screens and the transfer file need from the chosen organisation. Rows pass from the table into
 * yearRows_, sorted, and from there through the search text into shown_, the copy that the view
 * reads and that row positions refer to. open() packs the table before a row is read, and
 * showYear() has to follow before the list shows anything. Edits commit to the table first and
 * change the rows in memory only afterwards. The free functions at the end work without the list.
 */
#include "register/organisation_list.h"

#include "platform/dbf/code_page.h"
#include "platform/dbf/database.h"
#include "register/name_checks.h"
#include "shell/context.h"
#include "tables/owner_records.h"

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace voskel::register_ {
namespace {

/// The length of the key that the list's re-finding compares: year and name.
constexpr int refindKeyLength = 60;

// Equal keys fall back to the record number, so no two different rows tie. The sort therefore
// gives one fixed order, and rename() finds exactly one place for a row.
bool inOrder(const OrganisationRow& left, const OrganisationRow& right)
{
    return left.orderKey != right.orderKey ? left.orderKey < right.orderKey : left.record < right.record;
}

/// The fields a table must have, resolved once; a missing one fails naming the table.
template <std::size_t N>
Result<std::array<int, N>> requireFields(const dbf::Table& table, const std::array<const char*, N>& names)
{
    // The positions come back in the order of the names given, and callers unpack them by that
    // order alone.
    std::array<int, N> fields {};
    for (std::size_t i = 0; i < N; ++i) {
        auto field = table.requireField(names[i]);
        if (!field) {
            return failure(field);
        }
        fields[i] = *field;
    }
    return fields;
}

}  // namespace

// The bank and the table are kept as references, so both must outlive the list.
OrganisationList::OrganisationList(dbf::Database& bank, dbf::Table& table, Fields fields)
    : bank_(bank)
    , table_(table)
    , fields_(fields)
{
}

Result<std::unique_ptr<OrganisationList>> OrganisationList::open(dbf::Database& bank)
{
    auto table = bank.table(u"All_Org2"_s);
    if (!table) {
        return failure(table);
    }
    const auto fields = requireFields<4>(**table, {"year", "cod", "arch", "s_name"});
    if (!fields) {
        return failure(fields);
    }
    // Packing renumbers the records, so it has to come before readYear() stores record numbers in
    // the rows.
    dbf::Transaction packing(bank);
    if (auto packed = (*table)->pack(); !packed) {
        return failure(packed);
    }
    if (auto committed = packing.commit(); !committed) {
        return failure(committed);
    }
    const auto [year, code, archived, shortName] = *fields;
    return std::unique_ptr<OrganisationList>(new OrganisationList(bank, **table, {year, code, archived, shortName}));
}

// Records marked as deleted still count in recordCount(), so the loop looks for the first live one
// instead of testing the count for zero.
bool OrganisationList::isRegisterEmpty() const
{
    for (dbf::Rec record = 0; record < table_.recordCount(); ++record) {
        if (!table_.isDeleted(record)) {
            return false;
        }
    }
    return true;
}

void OrganisationList::showYear(const QString& year)
{
    year_ = year;
    searchText_.clear();
    readYear();
    select();
}

SearchOutcome OrganisationList::search(const QString& text)
{
    searchText_ = text.trimmed();
    select();
    if (searchText_.isEmpty()) {
        return SearchOutcome::WholeYear;
    }
    if (shown_.empty()) {
        // Dropping the text before selecting again brings the whole year back and makes
        // isNarrowed() false.
        searchText_.clear();
        select();
        return SearchOutcome::NothingFound;
    }
    return SearchOutcome::Found;
}

// The search text stays in force. Unlike search(), this does not fall back to the whole year, so
// the list is left empty when no row matches any longer.
void OrganisationList::refresh()
{
    readYear();
    select();
}

OrganisationRow OrganisationList::readRow(dbf::Rec record) const
{
    OrganisationRow row;
    row.record = record;
    row.code = table_.text(record, fields_.code);
    row.shortName = table_.text(record, fields_.shortName);
    // The key joins the raw fields with their padding, so each name starts at the same byte and
    // the year is compared first.
    row.archived = table_.logical(record, fields_.archived);
    // Recoding goes byte by byte: the joined fields are recoded at once.
    row.orderKey = table_.raw(record, fields_.year) + table_.raw(record, fields_.shortName);
    if (table_.codePage() != dbf::CodePage::Cp1251) {
        row.orderKey = dbf::recodedTo1251(row.orderKey, table_.codePage());
    }
    return row;
}

void OrganisationList::readYear()
{
    yearRows_.clear();
    // The fields were required at open(), the only failure of the search.
    const Result<std::vector<dbf::Rec>> records = tables::recordsOfYear(table_, year_);
    for (const dbf::Rec record : records.value_or(std::vector<dbf::Rec>())) {
        yearRows_.push_back(readRow(record));
    }
    std::sort(yearRows_.begin(), yearRows_.end(), inOrder);
}

void OrganisationList::select()
{
    beginResetModel();
    shown_.clear();
    for (const OrganisationRow& row : yearRows_) {
        // An empty search text is contained in any name, so the same test also selects the whole
        // year.
        if (row.shortName.contains(searchText_)) {
            shown_.push_back(row);
        }
    }
    endResetModel();
}

std::vector<QString> OrganisationList::codesShown() const
{
    std::vector<QString> codes;
    codes.reserve(shown_.size());
    for (const OrganisationRow& row : shown_) {
        codes.push_back(row.code);
    }
    return codes;
}

// Looks only through the rows shown, so an organisation hidden by a search is not found. A prefix
// that cannot be encoded in code page 1251 gives nothing.
std::optional<int> OrganisationList::firstRowBeginningWith(const QString& keyPrefix) const
{
    const std::optional<QByteArray> prefix = dbf::encode(keyPrefix, dbf::CodePage::Cp1251);
    if (!prefix) {
        return std::nullopt;
    }
    const auto found = std::find_if(
        shown_.begin(), shown_.end(), [&](const OrganisationRow& row) { return row.orderKey.startsWith(*prefix); });
    if (found == shown_.end()) {
        return std::nullopt;
    }
    return static_cast<int>(found - shown_.begin());
}

int OrganisationList::rowFoundAgain(const QString& shortName) const
{
    // With a four-character year, a name of 56 characters already fills the 60, so the closing
    // blank is cut off and a longer name with the same beginning matches too. Shorter names keep
    // the blank.
    return firstRowBeginningWith((year_ + shortName.trimmed() + u' ').left(refindKeyLength)).value_or(0);
}

int OrganisationList::longestName() const
{
    return table_.layout()[static_cast<std::size_t>(fields_.shortName)].length;
}

// The position must be one of the rows shown. The renamed row stays in a narrowed list even if its
// new name no longer holds the search text, until the rows are next selected.
Result<int> OrganisationList::rename(int position, const QString& name)
{
    OrganisationRow& renamed = shown_[static_cast<std::size_t>(position)];
    if (name.trimmed().isEmpty()) {
        return fail(
            u"Краткое наименование организации не может быть пустым: оставлено прежнее «%1»."_s.arg(renamed.shortName));
    }
    dbf::Transaction change(bank_);
    if (auto written = table_.setText(renamed.record, fields_.shortName, name); !written) {
        return failure(written);
    }
    if (auto committed = change.commit(); !committed) {
        return failure(committed);
    }

    // This renews yearRows_ only. shown_ keeps its old order, which the view still relies on until
    // the move is announced, and the reference to the renamed row stays valid.
    readYear();
    OrganisationRow moved = readRow(renamed.record);
    std::vector<OrganisationRow> others = shown_;
    others.erase(others.begin() + position);
    // The search runs over the rows without the renamed one, so the result is already its final
    // position.
    const int target
        = static_cast<int>(std::lower_bound(others.begin(), others.end(), moved, inOrder) - others.begin());
    if (target == position) {
        shown_[static_cast<std::size_t>(position)] = std::move(moved);
        Q_EMIT dataChanged(index(position, NameColumn), index(position, NameColumn));
        return position;
    }
    // A move down names the position before which the row goes, counted before it leaves.
    beginMoveRows({}, position, position, {}, target > position ? target + 1 : target);
    others.insert(others.begin() + target, std::move(moved));
    shown_ = std::move(others);
    endMoveRows();
    return target;
}

Result<> OrganisationList::setArchived(int position, bool archived)
{
    OrganisationRow& row = shown_[static_cast<std::size_t>(position)];
    dbf::Transaction change(bank_);
    if (auto written = table_.setLogical(row.record, fields_.archived, archived); !written) {
        return written;
    }
    if (auto committed = change.commit(); !committed) {
        return committed;
    }
    row.archived = archived;
    // shown_ and yearRows_ hold separate copies. Without this the next search would bring back the
    // old status.
    for (OrganisationRow& ofYear : yearRows_) {
        if (ofYear.record == row.record) {
            ofYear.archived = archived;
        }
    }
    Q_EMIT dataChanged(index(position, ArchiveColumn), index(position, ArchiveColumn));
    return ok();
}

int OrganisationList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int OrganisationList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// The edit role gives the same text as the display role, so an editor opens with the current name.
QVariant OrganisationList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    const OrganisationRow& shown = row(index.row());
    if (index.column() == NameColumn) {
        return shown.shortName;
    }
    return shown.archived ? u"да"_s : u"нет"_s;
}

QVariant OrganisationList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    return section == NameColumn ? u"Краткое наименование"_s : u"Архив"_s;
}

// Only the name can be edited in place; the archive status changes through setArchived().
Qt::ItemFlags OrganisationList::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.column() == NameColumn ? flags | Qt::ItemIsEditable : flags;
}

QString openingYear(const QStringList& years, const QString& workingYear)
{
    // The list must be in ascending order. 2021, 2022, 2023 gives index 1, the year 2022; a single
    // year gives -1, raised to 0.
    return years.isEmpty() ? workingYear : years.at(std::max<qsizetype>(0, years.size() - 2));
}

void chooseOrganisation(Context& context, const QString& year, const OrganisationRow& row)
{
    const QString name = row.shortName.trimmed();
    context.sh_name = name + u' ';
    context.gcCodPr = row.code;
    context.gcStrF = year + row.code;
    // True means the organisation is not archived, the reverse of the row's flag.
    context.glYearE = !row.archived;
    context.name_W1 = name + u"      "_s + year + u" год"_s;
}

Result<bool> listOkpoError(dbf::Database& bank, const QString& year, const QString& code)
{
    auto general = bank.table(u"Comm_Q7"_s);
    if (!general) {
        return failure(general);
    }
    auto errors = bank.table(u"comm_err"_s);
    if (!errors) {
        return failure(errors);
    }
    const auto generalFields = requireFields<4>(**general, {"year", "cod", "okpo", "s_name"});
    if (!generalFields) {
        return failure(generalFields);
    }
    const auto errorFields = requireFields<4>(**errors, {"okpo", "s_name", "year", "nom"});
    if (!errorFields) {
        return failure(errorFields);
    }
    const auto [yearField, codeField, okpoField, nameField] = *generalFields;
    QString okpo;
    QString shortName;
    // The first live match is taken. Without one both texts stay empty, but an error row still
    // carries the year from the argument.
    for (dbf::Rec record = 0; record < (*general)->recordCount(); ++record) {
        if (!(*general)->isDeleted(record) && (*general)->text(record, yearField) == year
            && (*general)->text(record, codeField) == code) {
            okpo = (*general)->text(record, okpoField).trimmed();
            shortName = (*general)->text(record, nameField).trimmed();
            break;
        }
    }

    // Emptying comm_err and listing the error share one commit. The table is emptied for a valid
    // code too, so no earlier error remains.
    dbf::Transaction change(bank);
    if (auto emptied = (*errors)->zap(); !emptied) {
        return failure(emptied);
    }
    const bool rejected = !isValidOkpo(okpo);
    if (rejected) {
        auto appended = (*errors)->append();
        if (!appended) {
            return failure(appended);
        }
        const auto [errorOkpo, errorName, errorYear, errorNumber] = *errorFields;
        for (const auto& [field, value] : {std::pair {errorOkpo, okpo}, std::pair {errorName, shortName},
                 std::pair {errorYear, year}, std::pair {errorNumber, u"   1"_s}}) {
            if (auto written = (*errors)->setText(*appended, field, value); !written) {
                return failure(written);
            }
        }
    }
    if (auto committed = change.commit(); !committed) {
        return failure(committed);
    }
    return rejected;
}

}  // namespace voskel::register_
