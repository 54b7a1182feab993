#pragma once
// The general data that the cards show and edit in place: an organisation-year's
// row of Comm_Q7 and a region-year's row of Comm_SF3, the pages and boxes of the
// four cards, and what leaving a box and leaving a card come to.

#include "platform/dbf/table.h"
#include "platform/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace voskel::dbf {
class Database;
}

namespace voskel::register_ {

/// Whose general data a card holds.
enum class CardSubject {
    Organisation,  ///< an organisation-year of Comm_Q7
    Region,  ///< the region-year's responsible organisation in Comm_SF3
};

/// How a box shows its field.
enum class BoxShape {
    Line,  ///< one line of text
    Lines,  ///< a long text wrapped over several lines
    Kinds,  ///< a drop-down list of the kinds of organisation in class_ww
};

/// What leaving a box does with its text.
enum class BoxCheck {
    None,  ///< stored as typed
    OrganisationName,  ///< trimmed and stored as T_Org writes it
    PersonName,  ///< refused with a full stop, else trimmed and stored as T_FIO writes it
    Okpo,  ///< stored as typed, with a warning when it is no OKPO code
};

/// A captioned box of a card, bound to a field of the card's row.
struct CardBox
{
    QString caption;
    QByteArray field;
    BoxShape shape = BoxShape::Line;
    BoxCheck check = BoxCheck::None;
    bool lineAbove = false;  ///< a dividing line stands between it and the boxes above
};

/// A page of a card.
struct CardPage
{
    QString caption;
    QString heading;  ///< a line above the boxes; empty for none
    std::vector<CardBox> boxes {};
};

/// A field that leaving an editable card asks for when it is blank.
struct RequiredField
{
    QByteArray field;
    QString warning;
    bool keepsCardOpen = false;  ///< the card stays open until it is filled
};

/// One of the four cards: organisation or region, old layout (years before ChYear) or new.
struct CardLayout
{
    CardSubject subject = CardSubject::Organisation;
    QString tableName;
    QString caption;
    std::vector<CardPage> pages {};
    std::optional<RequiredField> required {};
    bool okpoTestedAtExit = false;
    bool carriesOverLastYear = false;  ///< offers last year's row in an editable year
};

/// The card of `subject` in the layout of `year`.
[[nodiscard]] const CardLayout& cardLayout(CardSubject subject, const QString& year);

/// What leaving a box comes to.
struct Leaving
{
    std::optional<QString> stored {};  ///< the text to store; nothing when the box refuses to be left
    QStringList warning;  ///< lines to show the user; empty for none
};

/// The check of a box run on the text typed into it.
[[nodiscard]] Leaving leaveBox(BoxCheck check, const QString& typed);

class CardRow;

/// What the exit button of a card comes to.
struct CardExit
{
    bool closes = true;
    bool showsFirstPage = false;
    QStringList warning;  ///< lines to show before; empty for none
};

/// The exit steps of a card on its row; a read-only card closes at once.
[[nodiscard]] CardExit leaveCard(const CardLayout& layout, const CardRow& row, bool editable);

/// The row a card edits in place; every change is committed on its own.
class CardRow
{
public:
    /// Finds the row of `year` + `code` in the card's table. A missing row is
    /// appended with its year and code in an editable year; in a read-only one
    /// the card shows it blank and nothing is written.
    [[nodiscard]] static Result<CardRow> open(
        dbf::Database& bank, const CardLayout& layout, const QString& year, const QString& code, bool editable);

    /// The field's text without trailing blanks; blank while there is no row.
    [[nodiscard]] QString value(const QByteArray& field) const;
    /// The width of a field in characters.
    [[nodiscard]] int width(const QByteArray& field) const;
    /// Writes the field of the row.
    [[nodiscard]] Result<> store(const QByteArray& field, const QString& text);

    /// Whether the table holds the row of the year before with the same code.
    [[nodiscard]] bool hasLastYear() const;
    /// Copies every field of last year's row into this one but the year, the
    /// code and the archive status, which stay this year's.
    [[nodiscard]] Result<> carryOverLastYear();

private:
    CardRow(dbf::Database& bank, dbf::Table& table, QString year, QString code);
    [[nodiscard]] std::optional<dbf::Rec> find(const QString& year) const;
    [[nodiscard]] std::optional<int> fieldIndex(const QByteArray& field) const;
    [[nodiscard]] QString lastYear() const;

    dbf::Database* bank_;
    dbf::Table* table_;
    QString year_;
    QString code_;
    int yearField_ = 0;
    int codeField_ = 0;
    std::map<QByteArray, int> fields_;
    std::optional<dbf::Rec> record_;
};

/// The kinds of organisation that the card offers, in the order of class_ww.
[[nodiscard]] Result<QStringList> organisationKinds(dbf::Database& bank);

}  // namespace voskel::register_
