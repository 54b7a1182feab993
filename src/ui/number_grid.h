#pragma once
// The number grid that every table screen is made of: grouped column headings,
// row numbers and titles, typeable cells and cells of totals set apart.

#include "platform/decimal.h"
#include "platform/result.h"

#include <QColor>
#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QGridLayout;

namespace voskel::ui {

class NumberGrid;
class NumberValidator;
enum class Refusal;

/// What a place of the grid holds.
enum class CellKind {
    Typeable,  ///< takes the focus and input, unless the grid is read only
    Shown,  ///< a total or a derived figure: shown, never takes the focus
    Absent,  ///< no cell: the place stays empty
};

/// One column of numbers: its headings from the top down, its number on the form,
/// and the width and decimals of the field it shows.
struct GridColumn
{
    /// Neighbouring columns that agree down to a level share its heading; the last
    /// heading of a column reaches down to the line of numbers.
    QStringList headings {};
    QString number {};
    QString toolTip {};  ///< on the column's own heading and number
    int width = 12;  ///< characters of the field, sign and point included
    int decimals = 0;
    bool setApart = false;  ///< a gap before the column
};

/// One row: its number and title on the form, and whether a gap sets it apart from the rows above.
struct GridRow
{
    QString number {};
    QString title {};
    QString toolTip {};
    bool setApart = false;
};

/// Everything a grid shows besides its figures.
struct GridShape
{
    QString name;  ///< the grid's accessible name, and the start of its cells' names
    QList<GridColumn> columns;
    QList<GridRow> rows;
    std::function<CellKind(int row, int column)> kind;
    QString titleNumber = QStringLiteral("1");  ///< number of the column of row titles
    QString rowNumberNumber = QStringLiteral("2");  ///< number of the column of row numbers
    QString rowNumberHeading {};
    /// Heading over the row titles; without a title number it reaches down through the line of numbers.
    QString titleHeading {};
    bool rowNumbers = true;  ///< false: no column of row numbers
};

/// Colours of one cell that carry meaning; an invalid colour keeps the grid's own.
struct CellColours
{
    QColor background;
    QColor text;
};

/// One cell of a number grid: a box showing one value, or a text in its place.
class NumberCell : public QLineEdit
{
    Q_OBJECT

public:
    NumberCell(NumberGrid& grid, int row, int column);

    [[nodiscard]] int row() const { return row_; }
    [[nodiscard]] int column() const { return column_; }
    [[nodiscard]] Decimal value() const { return value_; }
    /// True while what the box shows was typed and not yet stored.
    [[nodiscard]] bool isTyped() const { return typed_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class NumberGrid;
    void showValue();
    void applyColours();
    /// True when the cell takes the focus and input.
    [[nodiscard]] bool isTypeable() const;
    /// Selects the whole content for a left click or double click; false for any other.
    bool selectByClick(QMouseEvent& event);
    /// Refuses what was typed, pasted or dropped, telling why; the cell keeps its value.
    void refuse(Refusal refusal, const QString& refused);
    [[nodiscard]] QStringList refusalLines(Refusal refusal, const QString& refused) const;

    NumberGrid& grid_;
    NumberValidator* validator_ = nullptr;
    int row_;
    int column_;
    Decimal value_;
    std::optional<QString> text_;
    CellColours marks_;
    bool typed_ = false;
    bool selectingByClick_ = false;  ///< between a click's press and release, which select all
    bool typingKey_ = false;  ///< while a typed character goes into the box
};

/// A grid of number cells. A zero shows blank except while its cell has the focus;
/// entering a cell, by key or by any click, selects its content, so typing replaces
/// it; a comma and a point both make the decimal point, and a count refuses them.
/// A key, a paste or a drop that would make a figure longer than its field, before or
/// after the point, is refused in words, as is a paste or a drop of no number; blanks
/// around a pasted number are dropped. Each cell is wide enough for its widest figure.
/// Enter and Tab go to the next typeable cell (Tab leaves the grid after the last),
/// the arrows go their way. What is typed goes to the store when the cell is left,
/// or at once by storeTyping().
class NumberGrid : public QWidget
{
    Q_OBJECT

public:
    /// Keeps the value typed into a cell; on a failure the cell goes back to its value.
    using Store = std::function<Result<>(int row, int column, Decimal value)>;

    explicit NumberGrid(GridShape shape, QWidget* parent = nullptr);
    ~NumberGrid() override;

    void setStore(Store store);
    /// Read only, the typeable cells are disabled and never take the focus.
    void setReadOnly(bool readOnly);
    [[nodiscard]] bool isReadOnly() const { return readOnly_; }

    void setValue(int row, int column, Decimal value);
    [[nodiscard]] Decimal value(int row, int column) const;
    /// Shows a text in place of the cell's value (the figures of a page that only shows).
    void setText(int row, int column, const QString& text);
    void setColours(int row, int column, CellColours colours);

    /// Gives grids shown in turn on the pages of one window the same widths column by
    /// column (row titles, row numbers, then the figures by their place), so that their
    /// rules stay put when the page turns; what room a page has over stays at its right.
    static void alignColumns(const QList<NumberGrid*>& grids);

    /// Puts `title` (a button or a label) where the row's title stands.
    void setRowTitle(int row, QWidget* title);

    /// Stores the cell being typed in, as leaving it would; true unless the store refused.
    bool storeTyping();
    /// Gives the focus to the first typeable cell.
    void focusFirstCell();

    /// The cell at a place; nullptr where the place is absent.
    [[nodiscard]] NumberCell* cell(int row, int column) const;
    [[nodiscard]] int rowCount() const { return int(shape_.rows.size()); }
    [[nodiscard]] int columnCount() const { return int(shape_.columns.size()); }

private:
    friend class NumberCell;
    enum class Step { Next, Previous, Up, Down, Left, Right };

    void layOutHeadings(QGridLayout& layout);
    [[nodiscard]] bool takesFocus(const NumberCell* cell) const;
    /// The typeable cell one step away from `from`; nullptr when there is none that way.
    [[nodiscard]] NumberCell* neighbour(const NumberCell& from, Step step) const;
    /// Moves the focus one step; false when no cell lies that way.
    bool move(const NumberCell& from, Step step, bool wrap);
    bool store(NumberCell& cell);

    GridShape shape_;
    QList<QList<NumberCell*>> cells_;
    QList<QWidget*> rowTitles_;
    QGridLayout* layout_ = nullptr;
    Store store_;
    bool readOnly_ = false;
};

}  // namespace voskel::ui
