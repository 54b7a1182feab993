#pragma once
// A report template as read from its file: the page set-up and the blocks of
// the body (paragraphs, tables, signature lines, page breaks), includes spliced in.

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

namespace voskel::report {

/// A place in a template file, for messages.
struct SourcePlace
{
    QString file;
    int line = 0;
    int column = 0;
};

enum class Align { Default, Left, Center, Right, Justify };

/// How a field's value is shown: its decimals (the stored ones when not
/// given) and whether a zero is left blank (not when not given). What a field
/// leaves open its column may give.
struct FieldFormat
{
    std::optional<int> decimals;
    std::optional<bool> blankZero;
};

/// A field of a named table; outside a band it reads the table's first record.
struct FieldRef
{
    QString table;
    QString field;
    FieldFormat format;
    SourcePlace place;
    /// The field's position in the loaded table, set when the data are bound.
    int column = -1;
};

/// A piece of a paragraph or cell: fixed text, a field's value or a line break.
struct Inline
{
    enum class Kind { Text, Field, LineBreak };
    Kind kind = Kind::Text;
    QString text;
    FieldRef field;
    bool bold = false;
};

using InlineContent = std::vector<Inline>;

/// A paragraph of fixed text and fields.
struct Paragraph
{
    InlineContent content;
    Align align = Align::Left;
    bool bold = false;
    bool italic = false;
    std::optional<double> size;
    double spaceBeforePt = 0;
    double spaceAfterPt = 0;
};

/// A table column: its width and what its body cells show by default.
struct Column
{
    double widthMm = 0;
    Align align = Align::Default;
    FieldFormat format;
};

/// A table cell, spanning columns (and, in a heading, rows).
struct Cell
{
    InlineContent content;
    int colspan = 1;
    int rowspan = 1;
    int firstColumn = 0;
    Align align = Align::Default;
    bool bold = false;
};

/// A fixed row of a table.
struct Row
{
    std::vector<Cell> cells;
    bool bold = false;
};

/// A body row repeated once per record of `table`, records `first` to `last`
/// (counted from 1; to the end when `last` is not given).
struct Band
{
    QString table;
    int first = 1;
    std::optional<int> last;
    Row row;
};

/// A ruled table whose heading rows repeat at the top of each page.
struct Table
{
    std::vector<Column> columns;
    std::vector<Row> head;
    std::vector<std::variant<Row, Band>> body;
    std::optional<double> size;
};

/// One line of a signature: a ruled space, the field's value on it, a caption under it.
struct SignatureLine
{
    std::optional<FieldRef> field;
    QString caption;
};

/// A signature block: its lines side by side, after a title column when it has one.
struct Signature
{
    std::optional<QString> title;
    std::vector<SignatureLine> lines;
};

struct PageBreak
{
};

/// A block of the body, printed only when each table of `when` has records.
struct Block
{
    std::variant<Paragraph, Table, Signature, PageBreak> content;
    QStringList when;
    SourcePlace place;
};

/// A4 paper, its orientation and margins.
struct PageSetup
{
    bool landscape = false;
    double leftMm = 20;
    double rightMm = 10;
    double topMm = 15;
    double bottomMm = 15;
};

/// A whole template.
struct Template
{
    PageSetup page;
    double fontSizePt = 11;
    std::vector<Block> blocks;
};

}  // namespace voskel::report
