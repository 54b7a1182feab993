#include "ui/number_grid.h"

#include "ui/message_box.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QValidator>

using namespace Qt::Literals::StringLiterals;

namespace voskel::ui {

namespace {

// The cells carry their own colours, so that the marks stay readable on a dark desktop.
const QColor typeableBackground(255, 255, 255);
const QColor shownBackground(222, 222, 222);
const QColor readOnlyBackground(240, 240, 240);
const QColor ordinaryText(0, 0, 0);
const QColor readOnlyText(60, 60, 60);
constexpr int gapWidth = 6;

}  // namespace

/// Why a text is no figure of a number field.
enum class Refusal {
    None,
    Fraction,  ///< a point or comma in a count
    TooLong,  ///< more digits before or after the point than the field holds
    InnerBlank,  ///< a number with blanks inside it ("1 000")
    NotNumber,
};

/// Takes what fits a number field of the given width and decimals: an optional
/// minus, digits, and a comma or point followed by at most `decimals` digits.
/// Blanks around a number are dropped, unless the cell shows a text of its own.
/// It remembers why it last refused a text.
class NumberValidator : public QValidator
{
public:
    NumberValidator(int width, int decimals, QObject* parent)
        : QValidator(parent)
        , width_(width)
        , decimals_(decimals)
    {
    }

    State validate(QString& input, int& position) const override
    {
        const QString trimmed = input.trimmed();
        if (trimBlanks_ && trimmed.size() != input.size()) {
            const auto [state, refusal] = judge(trimmed);
            refusal_ = refusal;
            refused_ = trimmed;
            if (state != Invalid) {
                qsizetype leading = 0;
                while (leading < input.size() && input[leading].isSpace()) {
                    ++leading;
                }
                position = int(std::clamp<qsizetype>(position - leading, 0, trimmed.size()));
                input = trimmed;
            }
            return state;
        }
        const auto [state, refusal] = judge(input);
        refusal_ = refusal;
        refused_ = input;
        return state;
    }

    /// What a text is to the field: a figure, the start of one, or refused and why.
    [[nodiscard]] std::pair<State, Refusal> judge(const QString& input) const
    {
        static const QRegularExpression number(u"^(-?)(\\d*)(?:([.,])(\\d*))?$"_s);
        const QRegularExpressionMatch match = number.match(input);
        if (!match.hasMatch()) {
            static const QRegularExpression blank(u"\\s"_s);
            QString closed = input;
            closed.remove(blank);
            const bool blanks = closed.size() != input.size() && !closed.isEmpty() && number.match(closed).hasMatch();
            return {Invalid, blanks ? Refusal::InnerBlank : Refusal::NotNumber};
        }
        const bool negative = !match.captured(1).isEmpty();
        const bool point = !match.captured(3).isEmpty();
        const qsizetype whole = match.captured(2).size();
        const qsizetype fraction = match.captured(4).size();
        if (point && decimals_ == 0) {
            return {Invalid, Refusal::Fraction};
        }
        if (fraction > decimals_ || whole > wholeRoom() - (negative ? 1 : 0)) {
            return {Invalid, Refusal::TooLong};
        }
        return {(negative || point) && whole + fraction == 0 ? Intermediate : Acceptable, Refusal::None};
    }

    /// Digits the field holds before the point, for a figure without a minus.
    [[nodiscard]] int wholeRoom() const { return width_ - (decimals_ > 0 ? decimals_ + 1 : 0); }
    [[nodiscard]] int decimals() const { return decimals_; }
    /// Why the text last checked was refused; Refusal::None when it was not.
    [[nodiscard]] Refusal refusal() const { return refusal_; }
    /// The text last refused.
    [[nodiscard]] const QString& refused() const { return refused_; }
    void setTrimBlanks(bool trim) { trimBlanks_ = trim; }

private:
    int width_;
    int decimals_;
    bool trimBlanks_ = true;
    mutable Refusal refusal_ = Refusal::None;
    mutable QString refused_;
};

namespace {

/// "цифр" as it follows "не более" and a number.
QString digitsAfter(int count)
{
    return count % 10 == 1 && count % 100 != 11 ? u"цифры"_s : u"цифр"_s;
}

[[nodiscard]] bool plainKey(const QKeyEvent& key)
{
    return key.modifiers() == Qt::NoModifier || key.modifiers() == Qt::KeypadModifier;
}

/// A heading as it shows: a hyphen inside a word ("чел-Зв") never breaks the line.
QString headingShown(QString text)
{
    static const QRegularExpression innerHyphen(u"(?<=[\\p{L}\\p{N}.])-(?=[\\p{L}\\p{N}])"_s);
    return text.replace(innerHyphen, QString(QChar(0x2011)));
}

/// A ruled heading of the grid; its text keeps clear of the rules, and a heading
/// given in lines, or kept whole, breaks only where its lines do. Its accessible
/// name is the heading as written.
QLabel* headingLabel(const QString& text, const QString& toolTip, bool whole = false)
{
    QLabel* label = plainLabel(headingShown(text));
    label->setAccessibleName(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFrameShape(QFrame::Box);
    label->setContentsMargins(3, 2, 3, 2);
    label->setToolTip(toolTip);
    if (whole || text.contains(u'\n')) {
        int widest = 0;
        for (const QString& line : label->text().split(u'\n')) {
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        }
        label->setMinimumWidth(widest + 2 * label->frameWidth() + 12);
    }
    return label;
}

}  // namespace

NumberCell::NumberCell(NumberGrid& grid, int row, int column)
    : grid_(grid)
    , row_(row)
    , column_(column)
{
    const GridColumn& shape = grid.shape_.columns[column];
    const GridRow& line = grid.shape_.rows[row];
    validator_ = new NumberValidator(shape.width, shape.decimals, this);
    setValidator(validator_);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAccessibleName(u"%1: строка %2, графа %3"_s.arg(
        grid.shape_.name, line.number.isEmpty() ? line.title : line.number, shape.number));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (line.setApart) {
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
    }
    // Wide enough for the widest figure of its field, every digit of it.
    const int whole = shape.width - (shape.decimals > 0 ? shape.decimals + 1 : 0);
    const QString widest
        = QString(whole, u'0') + (shape.decimals > 0 ? u"."_s + QString(shape.decimals, u'0') : QString());
    setMinimumWidth(ui::widthShowing(*this, widest));
    connect(this, &QLineEdit::textEdited, this, [this] { typed_ = true; });
    // A paste or a drop that makes no figure of the field is refused, telling why, as a
    // typed point in a count is; a key the cell drops is checked before it is typed. The
    // box waits until the cell has put back what it held before the paste.
    connect(this, &QLineEdit::inputRejected, this, [this] {
        const Refusal refusal = validator_->refusal();
        if (typingKey_ || refusal == Refusal::None || !isTypeable()) {
            return;
        }
        const QString refused = validator_->refused();
        QMetaObject::invokeMethod(
            this, [this, refusal, refused] { refuse(refusal, refused); }, Qt::QueuedConnection);
    });
}

bool NumberCell::event(QEvent* event)
{
    // An access key acts on its button without moving the focus: what is typed is stored first.
    if (event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent*>(event)->modifiers().testFlag(Qt::AltModifier)) {
        grid_.store(*this);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && plainKey(*key) && grid_.move(*this, NumberGrid::Step::Next, false)) {
            return true;
        }
        if (key->key() == Qt::Key_Backtab && grid_.move(*this, NumberGrid::Step::Previous, false)) {
            return true;
        }
    }
    return QLineEdit::event(event);
}

void NumberCell::keyPressEvent(QKeyEvent* event)
{
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool character = !command && isTypeable() && event->text().size() == 1 && event->text().front().isPrint();
    if (character && (event->text() == u"."_s || event->text() == u","_s)
        && grid_.shape_.columns[column_].decimals == 0) {
        refuse(Refusal::Fraction, {});
        event->accept();
        return;
    }
    if (character && event->text().front().isSpace()) {
        event->accept();  // a blank is no part of a figure
        return;
    }
    // Until something is typed, a zero shown in the cell is no figure to add digits to.
    if (character && !typed_ && !text_ && value_.isZero()) {
        selectAll();
    }
    if (character) {
        // A digit that the field has no room for is refused, not dropped without a word.
        QString typed = text();
        if (hasSelectedText()) {
            typed.replace(selectionStart(), selectedText().size(), event->text());
        } else {
            typed.insert(cursorPosition(), event->text());
        }
        if (validator_->judge(typed).second == Refusal::TooLong) {
            refuse(Refusal::TooLong, typed);
            event->accept();
            return;
        }
    }
    const QScopedValueRollback typing(typingKey_, character);
    if (!plainKey(*event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    using Step = NumberGrid::Step;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        grid_.move(*this, Step::Next, true);
        break;
    case Qt::Key_Up:
        grid_.move(*this, Step::Up, false);
        break;
    case Qt::Key_Down:
        grid_.move(*this, Step::Down, false);
        break;
    case Qt::Key_Left:
        grid_.move(*this, Step::Left, false);
        break;
    case Qt::Key_Right:
        grid_.move(*this, Step::Right, false);
        break;
    default:
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool NumberCell::selectByClick(QMouseEvent& event)
{
    // A click selects the whole content, whether it gave the focus or the cell had it
    // already, as entering by key does: the cursor never lands beside a figure.
    if (event.button() != Qt::LeftButton || !isTypeable()) {
        return false;
    }
    selectingByClick_ = true;
    selectAll();
    event.accept();
    return true;
}

void NumberCell::mousePressEvent(QMouseEvent* event)
{
    if (!selectByClick(*event)) {
        QLineEdit::mousePressEvent(event);
    }
}

void NumberCell::mouseMoveEvent(QMouseEvent* event)
{
    if (!selectingByClick_) {
        QLineEdit::mouseMoveEvent(event);
    }
}

void NumberCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (selectingByClick_) {
        selectingByClick_ = false;
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void NumberCell::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!selectByClick(*event)) {
        QLineEdit::mouseDoubleClickEvent(event);
    }
}

void NumberCell::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!typed_) {
        showValue();
    }
    selectAll();
}

bool NumberCell::isTypeable() const
{
    return grid_.takesFocus(this);
}

void NumberCell::refuse(Refusal refusal, const QString& refused)
{
    // The cell goes back to what it held before the box says why, so that nothing
    // typed before is stored when the box takes the focus.
    typed_ = false;
    showValue();
    selectAll();
    SayOk(refusalLines(refusal, refused));
}

QStringList NumberCell::refusalLines(Refusal refusal, const QString& refused) const
{
    QString shown = refused.trimmed();
    if (shown.size() > 40) {
        shown = shown.left(40) + u"..."_s;
    }
    switch (refusal) {
    case Refusal::Fraction:
        return {u"Количество - целое число: точка и запятая в нем не ставятся."_s};
    case Refusal::InnerBlank:
        return {u"Вставленный текст - не число: \"%1\"."_s.arg(shown), u"Пробелы внутри числа не ставятся."_s};
    case Refusal::NotNumber:
        return {u"Вставленный текст - не число: \"%1\"."_s.arg(shown)};
    case Refusal::TooLong:
    case Refusal::None:
        break;
    }
    const int whole = validator_->wholeRoom();
    const int decimals = validator_->decimals();
    QStringList lines {decimals == 0
            ? u"Количество не помещается в ячейку: в ней не более %1 %2."_s.arg(whole).arg(digitsAfter(whole))
            : u"Число не помещается в ячейку: до точки в ней не более %1 %2, после точки - не более %3 %4."_s.arg(whole)
                  .arg(digitsAfter(whole))
                  .arg(decimals)
                  .arg(digitsAfter(decimals))};
    if (shown.startsWith(u'-')) {
        lines.append(u"Минус занимает место одной цифры до точки."_s);
    }
    return lines;
}

void NumberCell::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) {
        grid_.store(*this);
    }
}

void NumberCell::showValue()
{
    // A text shown in place of the value stands as it is given.
    validator_->setTrimBlanks(false);
    const auto trimAgain = qScopeGuard([this] { validator_->setTrimBlanks(true); });
    if (text_) {
        setText(*text_);
    } else if (value_.isZero() && QApplication::focusWidget() != this) {
        clear();
    } else {
        setText(value_.toQString(grid_.shape_.columns[column_].decimals));
    }
    setCursorPosition(0);
}

void NumberCell::applyColours()
{
    const bool typeable = grid_.shape_.kind(row_, column_) == CellKind::Typeable;
    QPalette colours = palette();
    const QColor background = marks_.background.isValid() ? marks_.background
        : typeable                                        ? typeableBackground
                                                          : shownBackground;
    const QColor text = marks_.text.isValid() ? marks_.text : ordinaryText;
    colours.setColor(QPalette::Active, QPalette::Base, background);
    colours.setColor(QPalette::Inactive, QPalette::Base, background);
    colours.setColor(QPalette::Active, QPalette::Text, text);
    colours.setColor(QPalette::Inactive, QPalette::Text, text);
    colours.setColor(
        QPalette::Disabled, QPalette::Base, marks_.background.isValid() ? marks_.background : readOnlyBackground);
    colours.setColor(QPalette::Disabled, QPalette::Text, marks_.text.isValid() ? marks_.text : readOnlyText);
    setPalette(colours);
}

NumberGrid::NumberGrid(GridShape shape, QWidget* parent)
    : QWidget(parent)
    , shape_(std::move(shape))
    , layout_(new QGridLayout(this))
{
    setAccessibleName(shape_.name);
    layout_->setSpacing(0);
    layout_->setContentsMargins(0, 0, 0, 0);
    layOutHeadings(*layout_);

    qsizetype levels = 1;
    for (const GridColumn& column : shape_.columns) {
        levels = std::max(levels, column.headings.size());
    }
    int layoutRow = int(levels) + 1;
    // A row without a box is as high as the rows with boxes, so that the lines run evenly.
    const int boxHeight = QLineEdit().sizeHint().height();
    for (int row = 0; row < rowCount(); ++row) {
        const GridRow& line = shape_.rows[row];
        if (line.setApart) {
            layout_->setRowMinimumHeight(layoutRow++, gapWidth);
        }
        layout_->setRowMinimumHeight(layoutRow, boxHeight);
        QLabel* title = plainLabel(line.title);
        title->setToolTip(line.toolTip);
        // A title of two lines keeps apart from the titles above and below.
        const int apart = line.title.contains(u'\n') ? 3 : 0;
        title->setContentsMargins(4, apart, 4, apart);
        rowTitles_.append(title);
        layout_->addWidget(title, layoutRow, 0);
        if (shape_.rowNumbers) {
            QLabel* number = plainLabel(line.number);
            number->setAlignment(Qt::AlignCenter);
            number->setContentsMargins(4, 0, 4, 0);
            layout_->addWidget(number, layoutRow, 1);
        }

        QList<NumberCell*> cells;
        int layoutColumn = 2;
        for (int column = 0; column < columnCount(); ++column) {
            layoutColumn += shape_.columns[column].setApart ? 1 : 0;
            const CellKind kind = shape_.kind(row, column);
            NumberCell* cell = nullptr;
            if (kind != CellKind::Absent) {
                cell = new NumberCell(*this, row, column);
                if (kind == CellKind::Shown) {
                    cell->setReadOnly(true);
                    cell->setFocusPolicy(Qt::NoFocus);
                }
                cell->applyColours();
                layout_->addWidget(cell, layoutRow, layoutColumn);
            }
            cells.append(cell);
            ++layoutColumn;
        }
        cells_.append(cells);
        ++layoutRow;
    }
}

NumberGrid::~NumberGrid()
{
    // The cells go first, while the shape they read still stands; nothing is stored then.
    store_ = nullptr;
    for (QList<NumberCell*>& row : cells_) {
        qDeleteAll(row);
        row.clear();
    }
}

void NumberGrid::layOutHeadings(QGridLayout& layout)
{
    qsizetype levels = 1;
    QList<int> layoutColumns;
    int next = 2;
    for (const GridColumn& column : shape_.columns) {
        levels = std::max(levels, column.headings.size());
        next += column.setApart ? 1 : 0;
        if (column.setApart) {
            layout.setColumnMinimumWidth(next - 1, gapWidth);
        }
        layoutColumns.append(next++);
    }
    const int numbersRow = int(levels);

    const bool titleThroughNumbers = !shape_.titleHeading.isEmpty() && shape_.titleNumber.isEmpty();
    layout.addWidget(headingLabel(shape_.titleHeading, QString()), 0, 0, numbersRow + (titleThroughNumbers ? 1 : 0), 1);
    if (!titleThroughNumbers) {
        layout.addWidget(headingLabel(shape_.titleNumber, QString()), numbersRow, 0);
    }
    if (shape_.rowNumbers) {
        layout.addWidget(headingLabel(shape_.rowNumberHeading, QString(), true), 0, 1, numbersRow, 1);
        layout.addWidget(headingLabel(shape_.rowNumberNumber, QString()), numbersRow, 1);
    }

    const auto agreeDownTo = [this](int a, int b, qsizetype level) {
        const QStringList& first = shape_.columns[a].headings;
        const QStringList& second = shape_.columns[b].headings;
        const bool firstEnds = first.size() == level + 1;
        const bool secondEnds = second.size() == level + 1;
        return second.size() > level && firstEnds == secondEnds && first.mid(0, level + 1) == second.mid(0, level + 1);
    };
    for (qsizetype level = 0; level < levels; ++level) {
        for (int first = 0; first < columnCount();) {
            const QStringList& headings = shape_.columns[first].headings;
            if (headings.size() <= level) {
                ++first;
                continue;
            }
            int last = first;
            while (last + 1 < columnCount() && agreeDownTo(first, last + 1, level)) {
                ++last;
            }
            const bool ends = headings.size() == level + 1;
            QString toolTip = shape_.columns[first].toolTip;
            for (int column = first; column <= last; ++column) {
                toolTip = shape_.columns[column].toolTip == toolTip ? toolTip : QString();
            }
            layout.addWidget(headingLabel(headings[level], toolTip), int(level), layoutColumns[first],
                ends ? numbersRow - int(level) : 1, layoutColumns[last] - layoutColumns[first] + 1);
            first = last + 1;
        }
    }
    for (int column = 0; column < columnCount(); ++column) {
        const GridColumn& shape = shape_.columns[column];
        layout.addWidget(headingLabel(shape.number, shape.toolTip), numbersRow, layoutColumns[column]);
    }
}

void NumberGrid::setStore(Store store)
{
    store_ = std::move(store);
}

void NumberGrid::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    for (const QList<NumberCell*>& row : cells_) {
        for (NumberCell* cell : row) {
            if (cell && shape_.kind(cell->row(), cell->column()) == CellKind::Typeable) {
                cell->setEnabled(!readOnly);
            }
        }
    }
}

void NumberGrid::setValue(int row, int column, Decimal value)
{
    NumberCell* place = cells_[row][column];
    if (!place) {
        return;
    }
    place->value_ = value;
    place->typed_ = false;
    place->showValue();
    if (place->hasFocus()) {
        place->selectAll();
    }
}

Decimal NumberGrid::value(int row, int column) const
{
    const NumberCell* place = cells_[row][column];
    return place ? place->value_ : Decimal();
}

void NumberGrid::setText(int row, int column, const QString& text)
{
    if (NumberCell* place = cells_[row][column]) {
        place->text_ = text;
        place->showValue();
    }
}

void NumberGrid::setColours(int row, int column, CellColours colours)
{
    if (NumberCell* place = cells_[row][column]) {
        place->marks_ = colours;
        place->applyColours();
    }
}

void NumberGrid::alignColumns(const QList<NumberGrid*>& grids)
{
    // Each grid is laid out at its own natural size, and every column takes the widest it is on any page.
    QList<int> widths;
    for (NumberGrid* grid : grids) {
        QGridLayout& layout = *grid->layout_;
        grid->resize(grid->sizeHint());
        layout.invalidate();
        layout.activate();
        for (int column = 0; column < layout.columnCount(); ++column) {
            if (widths.size() <= column) {
                widths.append(0);
            }
            widths[column] = std::max(widths[column], layout.cellRect(0, column).width());
        }
        // A grid not yet placed in its window is laid out as a window, which fixes its least size.
        if (grid->isWindow()) {
            grid->setMinimumSize(0, 0);
        }
    }
    for (NumberGrid* grid : grids) {
        QGridLayout& layout = *grid->layout_;
        const int columns = layout.columnCount();
        for (int column = 0; column < columns; ++column) {
            layout.setColumnMinimumWidth(column, widths[column]);
        }
        layout.setColumnStretch(columns, 1);
        // A heading that wraps keeps the height its lines take at the width its columns now have.
        for (int index = 0; index < layout.count(); ++index) {
            auto* heading = qobject_cast<QLabel*>(layout.itemAt(index)->widget());
            if (!heading || !heading->wordWrap()) {
                continue;
            }
            int row = 0;
            int column = 0;
            int rowSpan = 0;
            int columnSpan = 0;
            layout.getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            int width = 0;
            for (int spanned = column; spanned < column + columnSpan && spanned < columns; ++spanned) {
                width += widths[spanned];
            }
            heading->setMinimumHeight(heading->heightForWidth(width));
        }
        grid->updateGeometry();
    }
}

void NumberGrid::setRowTitle(int row, QWidget* title)
{
    QWidget* old = rowTitles_[row];
    if (qobject_cast<QLabel*>(title)) {
        title->setContentsMargins(old->contentsMargins());
    }
    delete layout_->replaceWidget(old, title);  // the layout item it gives back is ours to free
    delete old;
    rowTitles_[row] = title;
}

bool NumberGrid::storeTyping()
{
    bool stored = true;
    for (const QList<NumberCell*>& row : cells_) {
        for (NumberCell* cell : row) {
            if (cell && cell->typed_) {
                stored = store(*cell) && stored;
            }
        }
    }
    return stored;
}

void NumberGrid::focusFirstCell()
{
    for (const QList<NumberCell*>& row : cells_) {
        for (NumberCell* cell : row) {
            if (takesFocus(cell)) {
                cell->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
}

NumberCell* NumberGrid::cell(int row, int column) const
{
    return cells_[row][column];
}

bool NumberGrid::takesFocus(const NumberCell* cell) const
{
    return cell && !readOnly_ && shape_.kind(cell->row(), cell->column()) == CellKind::Typeable;
}

NumberCell* NumberGrid::neighbour(const NumberCell& from, Step step) const
{
    int row = from.row();
    int column = from.column();
    const auto inside = [this](int r, int c) { return r >= 0 && r < rowCount() && c >= 0 && c < columnCount(); };
    while (true) {
        switch (step) {
        case Step::Next:
            column = column + 1 < columnCount() ? column + 1 : 0;
            row += column == 0 ? 1 : 0;
            break;
        case Step::Previous:
            column = column > 0 ? column - 1 : columnCount() - 1;
            row -= column == columnCount() - 1 ? 1 : 0;
            break;
        case Step::Up:
            --row;
            break;
        case Step::Down:
            ++row;
            break;
        case Step::Left:
            --column;
            break;
        case Step::Right:
            ++column;
            break;
        }
        if (!inside(row, column)) {
            return nullptr;
        }
        if (takesFocus(cells_[row][column])) {
            return cells_[row][column];
        }
    }
}

bool NumberGrid::move(const NumberCell& from, Step step, bool wrap)
{
    NumberCell* target = neighbour(from, step);
    if (!target && wrap) {
        focusFirstCell();
        return true;
    }
    if (!target) {
        return false;
    }
    target->setFocus(step == Step::Previous ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

bool NumberGrid::store(NumberCell& cell)
{
    if (!cell.typed_) {
        cell.showValue();
        return true;
    }
    cell.typed_ = false;
    const std::optional<Decimal> typed = Decimal::parse(cell.text());
    if (!typed || *typed == cell.value_) {
        cell.showValue();
        return true;
    }
    if (store_) {
        const Result<> stored = store_(cell.row(), cell.column(), *typed);
        if (!stored) {
            cell.showValue();
            SayOk({u"Число не записано в таблицу."_s, stored.error().message});
            return false;
        }
    }
    cell.value_ = *typed;
    cell.showValue();
    return true;
}

}  // namespace voskel::ui
