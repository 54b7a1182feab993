#pragma once
// Br_Q7Org's rules: the register All_Org2 of one year as a list in name order,
// its search, the organisation found again after an operation, the short-name
// edit, the archive status and the OKPO test before a transfer file.

#include "platform/dbf/table.h"
#include "platform/result.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace voskel {
struct Context;
namespace dbf {
class Database;
}
}  // namespace voskel

namespace voskel::register_ {

/// One organisation-year of the list, as All_Org2 holds it.
struct OrganisationRow
{
    dbf::Rec record = 0;
    QString code;  ///< cod
    QString shortName;  ///< s_name without trailing blanks
    bool archived = false;  ///< arch
    QByteArray orderKey;  ///< year + s_name as code page 1251 bytes: the list's order
};

/// What a search did to the list.
enum class SearchOutcome {
    WholeYear,  ///< the text was empty: the whole year is shown
    Found,  ///< only the rows whose short name holds the text are shown
    NothingFound,  ///< no short name holds it: the whole year is shown again
};

/// The organisations of the working year that the list shows, in name order
/// (year + s_name compared as code page 1251 bytes, equal names as entered).
/// It reads the year's rows from the table when the year or the table changes,
/// never per cell; a search narrows the rows of the year read then.
class OrganisationList : public QAbstractTableModel
{
public:
    enum Column { NameColumn, ArchiveColumn, ColumnCount };

    /// Opens All_Org2, packs away the rows deleted earlier and shows no year yet.
    [[nodiscard]] static Result<std::unique_ptr<OrganisationList>> open(dbf::Database& bank);

    /// Whether the register holds no row of any year.
    [[nodiscard]] bool isRegisterEmpty() const;

    [[nodiscard]] const QString& year() const { return year_; }
    /// Shows every organisation of `year`; a search is dropped.
    void showYear(const QString& year);
    /// Shows the rows whose short name holds the trimmed text, letter case counting.
    SearchOutcome search(const QString& text);
    /// Whether a search narrows the rows shown.
    [[nodiscard]] bool isNarrowed() const { return !searchText_.isEmpty(); }
    /// Reads the rows of the year and the search again after an operation changed the table.
    void refresh();

    [[nodiscard]] const OrganisationRow& row(int position) const { return shown_[static_cast<std::size_t>(position)]; }
    /// The codes of the rows shown, in their order.
    [[nodiscard]] std::vector<QString> codesShown() const;

    /// The first row whose year and short name begin with `keyPrefix` (year +
    /// name, compared as the order compares); nothing when none does.
    [[nodiscard]] std::optional<int> firstRowBeginningWith(const QString& keyPrefix) const;
    /// The row an operation comes back to: the first whose year and short name
    /// begin with the year, the trimmed name and one blank, cut to 60
    /// characters, so that "Поликлиника" does not find "Поликлиника 2"; else 0.
    [[nodiscard]] int rowFoundAgain(const QString& shortName) const;

    /// The longest short name the table holds.
    [[nodiscard]] int longestName() const;
    /// Stores a new short name as typed and moves the row to its place in name
    /// order; gives its new position. A blank name is refused: the old one stays.
    [[nodiscard]] Result<int> rename(int position, const QString& name);
    /// Gives or lifts the archive status of the row.
    [[nodiscard]] Result<> setArchived(int position, bool archived);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    /// The positions of the fields the list reads.
    struct Fields
    {
        int year = 0;
        int code = 0;
        int archived = 0;
        int shortName = 0;
    };

    OrganisationList(dbf::Database& bank, dbf::Table& table, Fields fields);
    [[nodiscard]] OrganisationRow readRow(dbf::Rec record) const;
    /// Reads the rows of the year, in order, into yearRows_.
    void readYear();
    /// Shows the rows of the year that hold the search text.
    void select();

    dbf::Database& bank_;
    dbf::Table& table_;
    Fields fields_;
    QString year_;
    QString searchText_;
    std::vector<OrganisationRow> yearRows_;
    std::vector<OrganisationRow> shown_;
};

/// The year the list opens on when no organisation has just been entered: the
/// second-latest of the year list (its only one when it holds one), else `workingYear`.
[[nodiscard]] QString openingYear(const QStringList& years, const QString& workingYear);

/// Sets the context that the screens of one organisation read: sh_name,
/// gcCodPr, gcStrF, glYearE and the header line name_W1.
void chooseOrganisation(Context& context, const QString& year, const OrganisationRow& row);

/// Before a transfer file: empties comm_err and, when the organisation's OKPO
/// code in Comm_Q7 fails the check (a missing row gives an empty code), lists it
/// there as error 1. True when an error was listed.
[[nodiscard]] Result<bool> listOkpoError(dbf::Database& bank, const QString& year, const QString& code);

}  // namespace voskel::register_
