/*
 * Parses template XML into the blocks of a Template in one forward pass, gathering faults instead
 * of stopping at the first. Reader::readFile opens a stream for one file and passes its root to
 * readBody, which sends each child to the method for its element; an include calls readFile again,
 * and the blocks it yields join the including list. The methods share one stream position:
 * attributes are read while the reader stands on a start tag, and an element's method leaves it on
 * the matching end tag. Faulty pieces are dropped or get a default, so the content can be relied
 * on only when there are no faults.
 */
#include "platform/report/template_reader.h"

#include "platform/report/page_geometry.h"
#include "platform/wording.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>
#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace voskel::report {
namespace {

/// The widest a table may be beyond the text width before it is a fault, in mm.
constexpr double WidthToleranceMm = 0.5;
/// Decimals a field may be shown with: those of a Decimal.
constexpr int MaxDecimals = 18;

/// The root element a file must have: <report> for a template, <part> for an included one.
enum class Root { Report, Part };

/// Reads one template file; includes read further files through the same reader.
class Reader
{
public:
    Reader(const TemplateLookup& lookup, std::vector<Fault>& faults)
        : lookup_(lookup)
        , faults_(faults)
    {
    }

    void readReport(const TemplateText& source, Template& result)
    {
        // Set before any file is read: the page set-up and font size are written through it, and
        // table widths are checked against its page, those of included files too.
        result_ = &result;
        readFile(source, Root::Report, result.blocks);
    }

private:
    // Reads one file with a stream of its own. The current file and stream are swapped for the
    // time of the call and put back at the end, so after an include the outer file's faults carry
    // its own path and its reading goes on where it stopped.
    void readFile(const TemplateText& source, Root root, std::vector<Block>& blocks)
    {
        QXmlStreamReader xml(source.text);
        const QString file = source.path;
        const QString previousFile = file_;
        QXmlStreamReader* previousXml = xml_;
        file_ = file;
        xml_ = &xml;
        // The name without its last suffix, in lower case, is what readInclude compares: a file
        // Header.sab is pushed as header.
        includeStack_.append(QFileInfo(file).completeBaseName().toLower());

        bool rootSeen = false;
        // Once the stream has an error atEnd is true, so the nested loops unwind to here and the
        // error is reported once, below.
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartDocument) {
                const QString encoding = xml.documentEncoding().toString();
                if (!encoding.isEmpty() && encoding.compare(u"UTF-8"_s, Qt::CaseInsensitive) != 0) {
                    fault(u"шаблон должен быть записан в UTF-8, а не в %1"_s.arg(encoding));
                }
            } else if (token == QXmlStreamReader::StartElement) {
                const QString expected = root == Root::Report ? u"report"_s : u"part"_s;
                if (xml.name() != expected) {
                    fault(u"ожидался корневой элемент <%1>, а не <%2>"_s.arg(expected, xml.name().toString()));
                    xml.skipCurrentElement();
                } else if (root == Root::Report) {
                    readReportElement(blocks);
                } else {
                    allowAttributes({});
                    readBody(blocks, false);
                }
                // Set for a wrong root too, which has its own fault and must not also be reported
                // as missing.
                rootSeen = true;
            } else if (token == QXmlStreamReader::Characters && !xml.isWhitespace()) {
                fault(u"текст вне корневого элемента"_s);
            }
        }
        if (xml.hasError()) {
            fault(xml.errorString());
        } else if (!rootSeen) {
            fault(u"в шаблоне нет корневого элемента"_s);
        }

        // Popped so that only a file still being read blocks an include; the same part may be
        // included twice, one after the other.
        includeStack_.removeLast();
        file_ = previousFile;
        xml_ = previousXml;
    }

    void readReportElement(std::vector<Block>& blocks)
    {
        allowAttributes({u"size"});
        if (const auto size = pointSize(u"size"_s)) {
            result_->fontSizePt = *size;
        }
        readBody(blocks, true);
    }

    /// Reads the blocks of a <report> or <part> up to its end tag.
    void readBody(std::vector<Block>& blocks, bool pageAllowed)
    {
        // The page element has to come first because readColumns measures tables against the page
        // as set so far; a later one would change the margins after that check.
        bool first = true;
        while (nextChild()) {
            const auto name = xml_->name();
            if (name == u"page") {
                if (pageAllowed && first) {
                    readPage();
                } else {
                    fault(pageAllowed ? u"<page> должен быть первым элементом отчета"_s
                                      : u"<page> допустим только в <report>"_s);
                    xml_->skipCurrentElement();
                }
            } else if (name == u"include") {
                readInclude(blocks);
            } else {
                Block block;
                // Taken here, as the reader stands at the block's end tag once its content is
                // read.
                block.place = place();
                if (name == u"p") {
                    allowAttributes({u"align", u"bold", u"italic", u"size", u"space-before", u"space-after", u"when"});
                    block.when = whenTables();
                    block.content = readParagraph();
                } else if (name == u"table") {
                    allowAttributes({u"size", u"when"});
                    block.when = whenTables();
                    block.content = readTable();
                } else if (name == u"signature") {
                    allowAttributes({u"title", u"when"});
                    block.when = whenTables();
                    block.content = readSignature();
                } else if (name == u"page-break") {
                    allowAttributes({u"when"});
                    block.when = whenTables();
                    block.content = PageBreak {};
                    readEmpty();
                } else {
                    unknownElement();
                    // Nothing is added, and the flag for the first element is left as it was, so a
                    // page element is still accepted after an unknown one.
                    continue;
                }
                blocks.push_back(std::move(block));
            }
            first = false;
        }
    }

    void readPage()
    {
        allowAttributes({u"orientation", u"left", u"right", u"top", u"bottom"});
        PageSetup& page = result_->page;
        if (const auto orientation = attribute(u"orientation"_s)) {
            if (*orientation == u"landscape") {
                page.landscape = true;
            } else if (*orientation != u"portrait") {
                fault(u"orientation: ожидалось portrait или landscape, а не «%1»"_s.arg(*orientation));
            }
        }
        page.leftMm = millimetres(u"left"_s).value_or(page.leftMm);
        page.rightMm = millimetres(u"right"_s).value_or(page.rightMm);
        page.topMm = millimetres(u"top"_s).value_or(page.topMm);
        page.bottomMm = millimetres(u"bottom"_s).value_or(page.bottomMm);
        // Checked after all four margins are in, as each can be within its own range while
        // together they leave no room.
        if (textWidthMm(page) < 20 || textHeightMm(page) < 20) {
            fault(u"поля страницы не оставляют места для текста"_s);
        }
        readEmpty();
    }

    // Splices the blocks of another template file in at this point. A name already on the include
    // stack would recurse without end and is refused; this covers longer chains too, such as a
    // including b including a.
    void readInclude(std::vector<Block>& blocks)
    {
        allowAttributes({u"template", u"when"});
        const QStringList when = whenTables();
        // Kept for the faults that follow, because readEmpty moves the reader on to the end tag.
        const SourcePlace includePlace = place();
        const auto name = required(u"template"_s);
        readEmpty();
        if (!name) {
            return;
        }
        if (includeStack_.contains(name->toLower())) {
            faults_.push_back({includePlace, u"шаблон %1 включает сам себя"_s.arg(*name)});
            return;
        }
        const Result<TemplateText> part = lookup_.find(*name);
        if (!part) {
            faults_.push_back({includePlace, part.error().message});
            return;
        }
        // Collected apart, so that the include's own condition goes only to its blocks. Conditions
        // add up: a block with when a, included with when b, prints only if both tables have
        // records, and an outer include adds its tables in turn.
        std::vector<Block> included;
        readFile(*part, Root::Part, included);
        for (Block& block : included) {
            block.when += when;
            blocks.push_back(std::move(block));
        }
    }

    Paragraph readParagraph()
    {
        Paragraph paragraph;
        paragraph.align = alignment(u"align"_s).value_or(Align::Left);
        paragraph.bold = flag(u"bold"_s).value_or(false);
        paragraph.italic = flag(u"italic"_s).value_or(false);
        paragraph.size = pointSize(u"size"_s);
        paragraph.spaceBeforePt = pointSize(u"space-before"_s, 0).value_or(0);
        paragraph.spaceAfterPt = pointSize(u"space-after"_s, 0).value_or(0);
        paragraph.content = readInlineContent(QString());
        return paragraph;
    }

    /// Reads text, <field>, <br/> and <b> up to the end of the current element;
    /// unqualified fields belong to `bandTable`.
    InlineContent readInlineContent(const QString& bandTable)
    {
        InlineContent content;
        readInlineInto(content, bandTable, false);
        // Runs after all pieces are in, as trimming depends on what stands before and after each
        // one.
        tidyWhitespace(content);
        return content;
    }

    // Adds the pieces up to the end tag of the current element. Each child is read through to its
    // own end tag, by readEmpty, by the recursion or by skipping it, so the first end tag seen
    // here is the parent's.
    void readInlineInto(InlineContent& content, const QString& bandTable, bool bold)
    {
        while (!xml_->atEnd()) {
            const QXmlStreamReader::TokenType token = xml_->readNext();
            if (token == QXmlStreamReader::EndElement) {
                return;
            }
            if (token == QXmlStreamReader::Characters) {
                appendText(content, xml_->text(), bold);
            } else if (token == QXmlStreamReader::StartElement) {
                const auto name = xml_->name();
                if (name == u"field") {
                    allowAttributes({u"name", u"decimals", u"zero"});
                    const SourcePlace fieldPlace = place();
                    if (const auto fieldName = required(u"name"_s)) {
                        if (auto ref = fieldRef(*fieldName, bandTable, fieldPlace)) {
                            ref->format = format();
                            content.push_back({Inline::Kind::Field, {}, std::move(*ref), bold});
                        }
                    }
                    readEmpty();
                } else if (name == u"br") {
                    allowAttributes({});
                    content.push_back({Inline::Kind::LineBreak, {}, {}, bold});
                    readEmpty();
                } else if (name == u"b") {
                    allowAttributes({});
                    readInlineInto(content, bandTable, true);
                } else {
                    unknownElement();
                }
            }
        }
    }

    Table readTable()
    {
        Table table;
        table.size = pointSize(u"size"_s);
        bool columnsSeen = false;
        while (nextChild()) {
            const auto name = xml_->name();
            if (name == u"columns") {
                allowAttributes({});
                if (columnsSeen) {
                    fault(u"у таблицы может быть только один <columns>"_s);
                    xml_->skipCurrentElement();
                    continue;
                }
                columnsSeen = true;
                readColumns(table);
            } else if (name == u"head" || name == u"body") {
                allowAttributes({});
                // Rows need the column count and the columns' defaults, so a head or body that
                // comes before the columns is reported and skipped.
                if (!columnsSeen) {
                    fault(u"<columns> должен стоять в таблице перед <%1>"_s.arg(name.toString()));
                    xml_->skipCurrentElement();
                } else if (name == u"head") {
                    readHead(table);
                } else {
                    readTableBody(table);
                }
            } else {
                unknownElement();
            }
        }
        if (!columnsSeen) {
            fault(u"у таблицы нет <columns>"_s);
        }
        return table;
    }

    void readColumns(Table& table)
    {
        const SourcePlace columnsPlace = place();
        while (nextChildCalled(u"column")) {
            allowAttributes({u"width", u"align", u"decimals", u"zero"});
            Column column;
            // A missing or empty width is reported by required, one that is no number or out of
            // range by millimetres. Either way the column stays, with width 0, so the rows are
            // still checked against the right count.
            if (required(u"width"_s)) {
                column.widthMm = millimetres(u"width"_s, 1).value_or(0);
            }
            column.align = alignment(u"align"_s).value_or(Align::Default);
            column.format = format();
            table.columns.push_back(column);
            readEmpty();
        }
        // With a text width of 180 mm, columns adding up to 180.4 mm pass and 180.6 mm are a
        // fault.
        double widthMm = 0;
        for (const Column& column : table.columns) {
            widthMm += column.widthMm;
        }
        if (table.columns.empty()) {
            faults_.push_back({columnsPlace, u"в <columns> нет ни одного <column>"_s});
        } else if (widthMm > textWidthMm(result_->page) + WidthToleranceMm) {
            faults_.push_back({columnsPlace,
                u"таблица шириной %1 мм не помещается в ширину текста %2 мм"_s.arg(widthMm, 0, 'f', 1)
                    .arg(textWidthMm(result_->page), 0, 'f', 1)});
        }
    }

    /// Heading rows: a cell spanning rows keeps its columns taken in the rows below it.
    void readHead(Table& table)
    {
        // For each column the vector counts the further rows that a cell from above still covers.
        // With three columns, a first row made of a cell with rowspan 2 and a cell with colspan 2
        // fills all three and leaves 1, 0, 0. The first cell of the next row then starts at column
        // 1, counted from 0, and after two plain cells the counts are 0, 0, 0.
        const auto columnCount = static_cast<int>(table.columns.size());
        std::vector<int> rowsStillTaken(table.columns.size(), 0);
        while (nextChildCalled(u"row")) {
            allowAttributes({u"bold"});
            Row row;
            row.bold = flag(u"bold"_s).value_or(false);
            std::vector<int> takenBelow(table.columns.size(), 0);
            std::vector<bool> filled(table.columns.size(), false);
            for (int c = 0; c < columnCount; ++c) {
                filled[c] = rowsStillTaken[c] > 0;
                takenBelow[c] = std::max(0, rowsStillTaken[c] - 1);
            }
            int nextColumn = 0;
            while (nextChildCalled(u"cell")) {
                const SourcePlace cellPlace = place();
                Cell cell = readCell(QString(), true);
                while (nextColumn < columnCount && filled[nextColumn]) {
                    ++nextColumn;
                }
                if (nextColumn + cell.colspan > columnCount) {
                    faults_.push_back({cellPlace, u"ячейка заголовка выходит за последний столбец таблицы"_s});
                    continue;
                }
                cell.firstColumn = nextColumn;
                for (int c = nextColumn; c < nextColumn + cell.colspan; ++c) {
                    filled[c] = true;
                    takenBelow[c] = cell.rowspan - 1;
                }
                nextColumn += cell.colspan;
                row.cells.push_back(std::move(cell));
            }
            if (std::find(filled.begin(), filled.end(), false) != filled.end()) {
                fault(u"строка заголовка заполняет не все %1 таблицы"_s.arg(
                    counted(columnCount, u"столбец", u"столбца", u"столбцов")));
            }
            rowsStillTaken = takenBelow;
            table.head.push_back(std::move(row));
        }
        // After the last row nothing may remain covered: a rowspan of 2 in the last heading row
        // leaves 1 here.
        if (std::any_of(rowsStillTaken.begin(), rowsStillTaken.end(), [](int rows) { return rows > 0; })) {
            fault(u"ячейка заголовка уходит ниже последней строки заголовка"_s);
        }
    }

    void readTableBody(Table& table)
    {
        while (nextChild()) {
            const auto name = xml_->name();
            if (name == u"row") {
                allowAttributes({u"bold"});
                Row row;
                row.bold = flag(u"bold"_s).value_or(false);
                readBodyCells(table, row, QString());
                table.body.emplace_back(std::move(row));
            } else if (name == u"band") {
                allowAttributes({u"table", u"first", u"last", u"bold"});
                Band band;
                // A band without a table is reported but kept, with an empty table name; its
                // unqualified fields are then faults as well.
                band.table = required(u"table"_s).value_or(QString());
                band.first = wholeNumber(u"first"_s, 1).value_or(1);
                band.last = wholeNumber(u"last"_s, 1);
                if (band.last && *band.last < band.first) {
                    fault(u"last меньше first"_s);
                }
                band.row.bold = flag(u"bold"_s).value_or(false);
                readBodyCells(table, band.row, band.table);
                table.body.emplace_back(std::move(band));
            } else {
                unknownElement();
            }
        }
    }

    /// Cells of a body row, which must fill the columns exactly; what a cell
    /// leaves open its column gives.
    void readBodyCells(const Table& table, Row& row, const QString& bandTable)
    {
        const auto columnCount = static_cast<int>(table.columns.size());
        int nextColumn = 0;
        while (nextChildCalled(u"cell")) {
            const SourcePlace cellPlace = place();
            Cell cell = readCell(bandTable, false);
            if (nextColumn + cell.colspan > columnCount) {
                faults_.push_back({cellPlace, u"ячейка выходит за последний столбец таблицы"_s});
                // The refused cell takes up no columns. In a table of three columns, two cells
                // with colspan 2 give two faults: the second cell would need a fourth column, and
                // the row then fills only 2 of 3.
                continue;
            }
            cell.firstColumn = nextColumn;
            // The index is in range, as colspan is at least 1 and the check above passed. A cell
            // over several columns takes its defaults from the first of them.
            const Column& column = table.columns[static_cast<std::size_t>(nextColumn)];
            if (cell.align == Align::Default) {
                cell.align = column.align;
            }
            for (Inline& piece : cell.content) {
                if (piece.kind != Inline::Kind::Field) {
                    continue;
                }
                FieldFormat& own = piece.field.format;
                // Decimals and zero are settled separately: a field with decimals 2 in a column
                // with zero blank gets both. What neither gives stays open.
                own.decimals = own.decimals ? own.decimals : column.format.decimals;
                own.blankZero = own.blankZero ? own.blankZero : column.format.blankZero;
            }
            nextColumn += cell.colspan;
            row.cells.push_back(std::move(cell));
        }
        if (nextColumn != columnCount) {
            fault(u"строка заполняет %1 из %2 %3 таблицы"_s.arg(nextColumn)
                      .arg(columnCount)
                      .arg(agreedNoun(columnCount, u"столбца", u"столбцов", u"столбцов")));
        }
    }

    // A heading cell may span rows but takes no field attribute; for a body cell it is the
    // reverse. An attribute that this kind of cell does not allow is reported as unknown and then
    // ignored.
    Cell readCell(const QString& bandTable, bool inHead)
    {
        if (inHead) {
            allowAttributes({u"colspan", u"rowspan", u"align", u"bold"});
        } else {
            allowAttributes({u"colspan", u"align", u"bold", u"field", u"decimals", u"zero"});
        }
        Cell cell;
        cell.colspan = wholeNumber(u"colspan"_s, 1).value_or(1);
        cell.rowspan = inHead ? wholeNumber(u"rowspan"_s, 1).value_or(1) : 1;
        cell.align = alignment(u"align"_s).value_or(Align::Default);
        cell.bold = flag(u"bold"_s).value_or(false);
        const SourcePlace cellPlace = place();
        const auto fieldName = inHead ? std::nullopt : attribute(u"field"_s);
        const FieldFormat cellFormat = inHead ? FieldFormat {} : format();
        // Field elements inside the cell carry their own format, so a format on the cell itself
        // applies only to its field attribute.
        if (!fieldName && (cellFormat.decimals || cellFormat.blankZero)) {
            fault(u"decimals и zero у ячейки относятся к её field"_s);
        }
        cell.content = readInlineContent(bandTable);
        if (fieldName) {
            // Blanks and line ends between the tags do not count as text, since tidyWhitespace has
            // removed them. Where there is other content it is reported, and a well-formed field
            // then takes its place.
            if (!cell.content.empty()) {
                faults_.push_back({cellPlace, u"у ячейки с атрибутом field не может быть своего текста"_s});
            }
            if (auto ref = fieldRef(*fieldName, bandTable, cellPlace)) {
                ref->format = cellFormat;
                cell.content = {{Inline::Kind::Field, {}, std::move(*ref), false}};
            }
        }
        return cell;
    }

    Signature readSignature()
    {
        Signature signature;
        signature.title = attribute(u"title"_s);
        while (nextChildCalled(u"line")) {
            allowAttributes({u"field", u"caption", u"decimals", u"zero"});
            SignatureLine line;
            line.caption = attribute(u"caption"_s).value_or(QString());
            const FieldFormat lineFormat = format();
            if (const auto fieldName = attribute(u"field"_s)) {
                line.field = fieldRef(*fieldName, QString(), place());
                if (line.field) {
                    line.field->format = lineFormat;
                }
            }
            signature.lines.push_back(std::move(line));
            readEmpty();
        }
        if (signature.lines.empty()) {
            fault(u"в <signature> нет ни одной <line>"_s);
        }
        return signature;
    }

    // ---- pieces of elements

    /// `table.field`, or `field` of the band's table.
    std::optional<FieldRef> fieldRef(const QString& name, const QString& bandTable, const SourcePlace& at)
    {
        // For example, orders.sum gives table orders and field sum, and sum alone gives the same
        // inside a band over orders. A qualified name in a band may read another table. The name
        // sum outside a band is a fault, and so is a.b.c, which has three parts.
        const QStringList parts = name.split(u'.');
        FieldRef ref;
        ref.place = at;
        if (parts.size() == 1 && !bandTable.isEmpty()) {
            ref.table = bandTable;
            ref.field = parts[0];
        } else if (parts.size() == 2) {
            ref.table = parts[0];
            ref.field = parts[1];
        }
        if (ref.table.isEmpty() || ref.field.isEmpty()) {
            faults_.push_back({at,
                parts.size() == 1 ? u"поле «%1» вне <band> должно называть таблицу: таблица.поле"_s.arg(name)
                                  : u"неверное имя поля «%1»: ожидалось таблица.поле"_s.arg(name)});
            return std::nullopt;
        }
        return ref;
    }

    // What is not given stays unset, so that readBodyCells can fill it from the column; a faulty
    // value is reported and counts as unset.
    FieldFormat format()
    {
        FieldFormat result;
        result.decimals = wholeNumber(u"decimals"_s, 0, MaxDecimals);
        if (const auto zero = attribute(u"zero"_s)) {
            if (*zero == u"blank" || *zero == u"show") {
                result.blankZero = *zero == u"blank";
            } else {
                fault(u"zero: ожидалось blank или show, а не «%1»"_s.arg(*zero));
            }
        }
        return result;
    }

    QStringList whenTables()
    {
        const auto when = attribute(u"when"_s);
        if (!when) {
            return {};
        }
        QStringList tables = when->split(u' ', Qt::SkipEmptyParts);
        if (tables.isEmpty()) {
            fault(u"when: нужно имя таблицы"_s);
        }
        return tables;
    }

    // Gives nothing when the attribute is absent, otherwise its value without the blanks around
    // it, which may be empty. It reads the current start tag, so it must be called before the
    // reader moves on.
    std::optional<QString> attribute(const QString& name) const
    {
        const QXmlStreamAttributes attributes = xml_->attributes();
        if (!attributes.hasAttribute(name)) {
            return std::nullopt;
        }
        return attributes.value(name).toString().trimmed();
    }

    std::optional<QString> required(const QString& name)
    {
        auto value = attribute(name);
        if (!value || value->isEmpty()) {
            fault(u"у <%1> нет атрибута %2"_s.arg(xml_->name().toString(), name));
            return std::nullopt;
        }
        return value;
    }

    // Like the readers of alignments and numbers below, this gives nothing both for an absent
    // attribute and for a faulty one. Only the faulty one is reported, and the caller's default
    // then stands.
    std::optional<bool> flag(const QString& name)
    {
        const auto value = attribute(name);
        if (!value) {
            return std::nullopt;
        }
        if (*value == u"yes" || *value == u"no") {
            return *value == u"yes";
        }
        fault(u"%1: ожидалось yes или no, а не «%2»"_s.arg(name, *value));
        return std::nullopt;
    }

    std::optional<Align> alignment(const QString& name)
    {
        const auto value = attribute(name);
        if (!value) {
            return std::nullopt;
        }
        static const std::pair<QStringView, Align> names[] = {
            {u"left", Align::Left}, {u"center", Align::Center}, {u"right", Align::Right}, {u"justify", Align::Justify}};
        for (const auto& [text, align] : names) {
            if (*value == text) {
                return align;
            }
        }
        fault(u"%1: ожидалось left, center, right или justify, а не «%2»"_s.arg(name, *value));
        return std::nullopt;
    }

    // Both bounds are allowed values: decimals accept 0 as well as 18.
    std::optional<int> wholeNumber(const QString& name, int least, int most = 100000)
    {
        const auto value = attribute(name);
        if (!value) {
            return std::nullopt;
        }
        bool isNumber = false;
        const int number = value->toInt(&isNumber);
        if (!isNumber || number < least || number > most) {
            // The value goes in last, so a percent sign followed by a digit in it is not taken for
            // a placeholder.
            fault(u"%1: ожидалось целое число от %2 до %3, а не «%4»"_s.arg(name).arg(least).arg(most).arg(*value));
            return std::nullopt;
        }
        return number;
    }

    // Both bounds are allowed here too, so zero passes where the lower one is 0.
    std::optional<double> positiveNumber(const QString& name, double least, double most, const QString& unit)
    {
        const auto value = attribute(name);
        if (!value) {
            return std::nullopt;
        }
        bool isNumber = false;
        const double number = QString(*value).replace(u',', u'.').toDouble(&isNumber);
        if (!isNumber || number < least || number > most) {
            fault(u"%1: ожидалось число %2 от %3 до %4, а не «%5»"_s.arg(name, unit).arg(least).arg(most).arg(*value));
            return std::nullopt;
        }
        return number;
    }

    std::optional<double> millimetres(const QString& name, double least = 0)
    {
        return positiveNumber(name, least, PaperHeightMm, u"миллиметров"_s);
    }

    std::optional<double> pointSize(const QString& name, double least = 4)
    {
        return positiveNumber(name, least, 72, u"пунктов"_s);
    }

    // ---- the reader's position

    /// Moves to the next child element of the current one; false at its end tag.
    bool nextChild()
    {
        // The previous child must have been read to its end tag, or that tag would be taken for
        // the parent's and end the caller's loop early. Comments are passed over and loose text is
        // reported. A stream error also gives false, so the callers' loops end.
        while (!xml_->atEnd()) {
            const QXmlStreamReader::TokenType token = xml_->readNext();
            if (token == QXmlStreamReader::StartElement) {
                return true;
            }
            if (token == QXmlStreamReader::EndElement) {
                return false;
            }
            if (token == QXmlStreamReader::Characters && !xml_->isWhitespace()) {
                faults_.push_back(
                    {textStart(), u"текст «%1» стоит вне абзаца или ячейки"_s.arg(xml_->text().trimmed().left(40))});
            }
        }
        return false;
    }

    /// Moves to the next child element called `name`, reporting and skipping
    /// any other; false at the end tag.
    bool nextChildCalled(QStringView name)
    {
        while (nextChild()) {
            if (xml_->name() == name) {
                return true;
            }
            unknownElement();
        }
        return false;
    }

    /// Skips to the end of an element that takes no content, reporting any.
    void readEmpty()
    {
        // Leaves the reader on the element's end tag, as nextChild and readInlineInto need. It is
        // called for self-closing elements as well, since the stream gives an end tag for those
        // too.
        while (nextChild()) {
            fault(u"элемент <%1> здесь не допускается"_s.arg(xml_->name().toString()));
            xml_->skipCurrentElement();
        }
    }

    void unknownElement()
    {
        fault(u"неизвестный элемент <%1>"_s.arg(xml_->name().toString()));
        xml_->skipCurrentElement();
    }

    void allowAttributes(std::initializer_list<QStringView> allowed)
    {
        // The qualified name is compared, so an attribute with a prefix is unknown even if its
        // local name is allowed.
        for (const QXmlStreamAttribute& attribute : xml_->attributes()) {
            if (std::find(allowed.begin(), allowed.end(), attribute.qualifiedName()) == allowed.end()) {
                fault(u"неизвестный атрибут %1 у <%2>"_s.arg(
                    attribute.qualifiedName().toString(), xml_->name().toString()));
            }
        }
    }

    SourcePlace place() const
    {
        return {file_, static_cast<int>(xml_->lineNumber()), static_cast<int>(xml_->columnNumber())};
    }

    /// Where the text just read begins, blanks before it aside: the reader stands at its end.
    SourcePlace textStart() const
    {
        const QStringView text = xml_->text();
        qsizetype first = 0;
        while (first < text.size() && text[first].isSpace()) {
            ++first;
        }
        const auto linesAfter = static_cast<int>(text.sliced(first).count(u'\n'));
        const qsizetype lineStart = text.first(first).lastIndexOf(u'\n') + 1;
        SourcePlace at = place();
        at.line -= linesAfter;
        at.column = linesAfter > 0 ? static_cast<int>(first - lineStart + 1)
                                   : at.column - static_cast<int>(text.size() - first);
        return at;
    }

    // Reports at the reader's present position. For a fault noticed after the reader has moved on,
    // save the place beforehand and push to the list directly, as readInclude does.
    void fault(const QString& message) { faults_.push_back({place(), message}); }

    // ---- whitespace of text

    /// Runs of blanks and line ends read as one blank, as a maintainer lays out XML.
    static void appendText(InlineContent& content, QStringView raw, bool bold)
    {
        // A line end, two blanks, Total, three blanks and sum become a blank, Total, a blank and
        // sum. The blank at the edge is kept, as it may part the text from a field beside it;
        // tidyWhitespace later drops those at the ends and at line breaks.
        QString text;
        text.reserve(raw.size());
        bool inBlanks = false;
        for (const QChar c : raw) {
            if (c.isSpace()) {
                if (!inBlanks) {
                    text += u' ';
                }
                inBlanks = true;
            } else {
                text += c;
                inBlanks = false;
            }
        }
        // One text can arrive in several tokens, for example on both sides of a comment. Parts of
        // the same weight are joined, and where both have a blank at the seam one is dropped, so
        // that a single blank is left.
        if (!content.empty() && content.back().kind == Inline::Kind::Text && content.back().bold == bold) {
            QString& previous = content.back().text;
            if (previous.endsWith(u' ') && text.startsWith(u' ')) {
                text.remove(0, 1);
            }
            previous += text;
        } else {
            content.push_back({Inline::Kind::Text, text, {}, bold});
        }
    }

    /// Drops the blanks at the start and end of the content and around line breaks.
    static void tidyWhitespace(InlineContent& content)
    {
        for (std::size_t i = 0; i < content.size(); ++i) {
            Inline& piece = content[i];
            if (piece.kind != Inline::Kind::Text) {
                continue;
            }
            if (i == 0 || content[i - 1].kind == Inline::Kind::LineBreak) {
                while (piece.text.startsWith(u' ')) {
                    piece.text.remove(0, 1);
                }
            }
            if (i + 1 == content.size() || content[i + 1].kind == Inline::Kind::LineBreak) {
                while (piece.text.endsWith(u' ')) {
                    piece.text.chop(1);
                }
            }
        }
        // Done after the loop, as erasing inside it would shift the neighbours it looks at. A cell
        // holding only blanks ends up with no pieces, which readCell relies on.
        std::erase_if(
            content, [](const Inline& piece) { return piece.kind == Inline::Kind::Text && piece.text.isEmpty(); });
    }

    const TemplateLookup& lookup_;
    std::vector<Fault>& faults_;
    Template* result_ = nullptr;
    // Points to the stream local to the running readFile, and is null outside one.
    QXmlStreamReader* xml_ = nullptr;
    QString file_;
    QStringList includeStack_;
};

}  // namespace

QString Fault::text() const
{
    return u"%1, строка %2, столбец %3: %4"_s.arg(QDir::toNativeSeparators(place.file))
        .arg(place.line)
        .arg(place.column)
        .arg(message);
}

ReadTemplate readTemplate(const TemplateText& source, const TemplateLookup& lookup)
{
    // The reader adds faults to this result and blocks to its content as it goes. It is returned
    // whatever was found, so the caller has to look at the faults before using the content. Field
    // columns are still -1 until bindTables sets them.
    ReadTemplate result;
    Reader(lookup, result.faults).readReport(source, result.content);
    return result;
}

}  // namespace voskel::report
