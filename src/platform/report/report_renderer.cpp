/*
 * Walks the template's blocks in order and turns each into calls on an RtfWriter, which sends the
 * document to the device. Text and field values pass through contentRtf, which takes values from
 * fieldValue, shapes them with formatValue and escapes them. A band supplies its current record;
 * elsewhere a field reads the first record of its table, which is cached for the whole run. Fields
 * must already be bound to column numbers, and finish() has to be the last call on the writer.
 */
#include "platform/report/report_renderer.h"

#include "platform/report/page_geometry.h"
#include "platform/report/rtf_writer.h"

#include <algorithm>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace voskel::report {
namespace {

/// The blank between two lines of a signature.
constexpr double SignatureGapMm = 5;
/// The share of the text width that a signature's title takes.
constexpr double SignatureTitleShare = 0.34;
/// Captions under signature lines are this much smaller than the text.
constexpr double CaptionShrinkPt = 3;

/// The record of a band being printed, if any.
struct BandRecord
{
    QString table;
    // Points at a record owned by the caller, so it is valid only while that record lives. Null
    // means that no band is being printed.
    const Record* record = nullptr;
};

class Renderer
{
public:
    Renderer(const Template& content, const BoundTables& tables, QIODevice& out)
        : content_(content)
        , tables_(tables)
        , writer_(out, content.page, content.fontSizePt)
    {
    }

    void render()
    {
        for (const Block& block : content_.blocks) {
            // A block is printed only when each table named in `when` has records; an empty list
            // is true for all_of, so such a block is printed unconditionally.
            if (!std::all_of(
                    block.when.begin(), block.when.end(), [&](const QString& name) { return hasRecords(name); })) {
                continue;
            }
            if (const auto* paragraph = std::get_if<Paragraph>(&block.content)) {
                writeParagraph(*paragraph);
            } else if (const auto* table = std::get_if<Table>(&block.content)) {
                writeTable(*table);
            } else if (const auto* signature = std::get_if<Signature>(&block.content)) {
                writeSignature(*signature);
            } else {
                writer_.pageBreak();
            }
        }
        writer_.finish();
    }

private:
    bool hasRecords(const QString& name) const
    {
        // A table that was not bound and a table without records count alike.
        const ReportTable* table = tables_.find(name);
        return table != nullptr && !table->empty();
    }

    void writeParagraph(const Paragraph& paragraph)
    {
        const RtfFont font {paragraph.size.value_or(content_.fontSizePt), paragraph.bold, paragraph.italic};
        writer_.paragraph(
            contentRtf(paragraph.content, {}), paragraph.align, font, paragraph.spaceBeforePt, paragraph.spaceAfterPt);
    }

    void writeTable(const Table& table)
    {
        std::vector<int> rightEdges;
        double edgeMm = 0;
        for (const Column& column : table.columns) {
            // Widths are summed in millimetres and only the sum is rounded, so rounding errors do
            // not pile up. Ten columns of 10 mm end at 5669 twips, while ten widths rounded one by
            // one would give 5670.
            edgeMm += column.widthMm;
            rightEdges.push_back(twips(edgeMm));
        }
        const double sizePt = table.size.value_or(content_.fontSizePt);
        writeHead(table, rightEdges, sizePt);
        for (const auto& bodyRow : table.body) {
            if (const auto* band = std::get_if<Band>(&bodyRow)) {
                writeBand(*band, rightEdges, sizePt);
            } else {
                writeBodyRow(std::get<Row>(bodyRow), {}, rightEdges, sizePt);
            }
        }
        writer_.endTable();
    }

    /// Heading rows, where a cell spanning rows continues as merged cells below it.
    void writeHead(const Table& table, const std::vector<int>& rightEdges, double sizePt)
    {
        struct Owner
        {
            std::size_t row = 0;
            const Cell* cell = nullptr;
        };
        const std::size_t columnCount = table.columns.size();
        // A grid of heading rows by columns that tells which cell covers each position and in
        // which row that cell starts. If A spans two rows in column 0 and B spans columns 1 and 2,
        // the second row still finds A at column 0, followed by its own cells.
        std::vector<std::vector<Owner>> owners(table.head.size(), std::vector<Owner>(columnCount));
        for (std::size_t r = 0; r < table.head.size(); ++r) {
            for (const Cell& cell : table.head[r].cells) {
                // A rowspan reaching past the last heading row is cut off there, so the grid is
                // not overrun.
                for (std::size_t below = r; below < std::min(r + static_cast<std::size_t>(cell.rowspan), owners.size());
                     ++below) {
                    for (int c = cell.firstColumn; c < cell.firstColumn + cell.colspan; ++c) {
                        owners[below][static_cast<std::size_t>(c)] = {r, &cell};
                    }
                }
            }
        }
        for (std::size_t r = 0; r < table.head.size(); ++r) {
            std::vector<RtfCell> cells;
            std::size_t c = 0;
            while (c < columnCount) {
                const Owner owner = owners[r][c];
                // A position that no cell covers gives no RTF cell. RTF states only right edges,
                // so the next cell then begins where the previous one ended.
                if (owner.cell == nullptr) {
                    ++c;
                    continue;
                }
                const Cell& cell = *owner.cell;
                RtfCell out;
                out.rightTwips = rightEdges[static_cast<std::size_t>(cell.firstColumn + cell.colspan - 1)];
                out.align = cell.align == Align::Default ? Align::Center : cell.align;
                out.font = {sizePt, cell.bold || table.head[r].bold, false};
                // The content goes out once, in the row where the cell starts. The rows below
                // repeat its right edge with an empty Continued cell, which RTF needs to join
                // them.
                if (owner.row == r) {
                    out.content = contentRtf(cell.content, {});
                    out.merge = cell.rowspan > 1 ? VerticalMerge::First : VerticalMerge::None;
                } else {
                    out.merge = VerticalMerge::Continued;
                }
                cells.push_back(std::move(out));
                // Steps over all columns of the cell, because the grid names the same owner in
                // each of them.
                c += static_cast<std::size_t>(cell.colspan);
            }
            writer_.row(cells, true);
        }
    }

    void writeBand(const Band& band, const std::vector<int>& rightEdges, double sizePt)
    {
        const ReportTable* table = tables_.find(band.table);
        if (table == nullptr) {
            return;
        }
        const std::size_t count = table->size();
        // `first` and `last` count from 1 and both are included: 2 to 3 prints indexes 1 and 2. A
        // `last` beyond the table is cut to its size, and a `first` beyond it prints nothing.
        const std::size_t last = band.last ? std::min(count, static_cast<std::size_t>(*band.last)) : count;
        for (std::size_t i = static_cast<std::size_t>(band.first) - 1; i < last; ++i) {
            // Records are fetched one at a time, and this one has to outlive the writeBodyRow call
            // that gets its address.
            const Record record = table->record(i);
            writeBodyRow(band.row, {band.table, &record}, rightEdges, sizePt);
        }
    }

    void writeBodyRow(const Row& row, const BandRecord& band, const std::vector<int>& rightEdges, double sizePt)
    {
        std::vector<RtfCell> cells;
        for (const Cell& cell : row.cells) {
            RtfCell out;
            out.rightTwips = rightEdges[static_cast<std::size_t>(cell.firstColumn + cell.colspan - 1)];
            bool numeric = false;
            // Must come before the alignment is chosen, as it sets `numeric`. One Decimal field is
            // enough to move a cell without its own alignment to the right, even when text stands
            // beside it.
            out.content = contentRtf(cell.content, band, &numeric);
            out.align = cell.align != Align::Default ? cell.align : numeric ? Align::Right : Align::Left;
            out.font = {sizePt, cell.bold || row.bold, false};
            cells.push_back(std::move(out));
        }
        writer_.row(cells, false);
    }

    /// A row of ruled spaces with the values on them, and a row of their captions.
    void writeSignature(const Signature& signature)
    {
        const double widthMm = textWidthMm(content_.page);
        const double titleMm = signature.title ? widthMm * SignatureTitleShare : 0;
        const auto lineCount = static_cast<double>(signature.lines.size());
        // The title and the gaps are taken off and the rest is shared equally. On a text width of
        // 180 mm with a title and two lines, the title gets 61.2 mm and each line (180 - 61.2 - 5)
        // / 2 = 56.9 mm.
        const double lineMm = (widthMm - titleMm - SignatureGapMm * (lineCount - 1)) / lineCount;
        const RtfFont font {content_.fontSizePt, false, false};
        // Captions do not go below 4 pt: text of 11 pt gives 8, text of 6 pt gives 4.
        const RtfFont captionFont {std::max(4.0, content_.fontSizePt - CaptionShrinkPt), false, true};

        std::vector<RtfCell> lines;
        std::vector<RtfCell> captions;
        double edgeMm = 0;
        // Adds a cell to both rows at the same right edge, so that each caption stays under its
        // line. Cells must be added from left to right, because edgeMm only grows.
        const auto addCell = [&](double cellMm, QByteArray line, CellRules rules, QByteArray caption) {
            edgeMm += cellMm;
            lines.push_back({twips(edgeMm), std::move(line), Align::Center, font, rules, VerticalMerge::None, true});
            captions.push_back({twips(edgeMm), std::move(caption), Align::Center, captionFont, CellRules::None,
                VerticalMerge::None, false});
        };
        // The width is above zero only when there is a title, which makes it valid to dereference
        // it here.
        if (titleMm > 0) {
            addCell(titleMm, escapeRtf(*signature.title), CellRules::None, {});
            lines.back().align = Align::Left;
        }
        bool anyCaption = false;
        for (std::size_t i = 0; i < signature.lines.size(); ++i) {
            const SignatureLine& line = signature.lines[i];
            if (i > 0) {
                addCell(SignatureGapMm, {}, CellRules::None, {});
            }
            // With no band given, the value comes from the first record of the field's table. A
            // line without a field stays blank, to be filled in by hand.
            const QByteArray value
                = line.field ? escapeRtf(formatValue(fieldValue(*line.field, {}), line.field->format)) : QByteArray();
            addCell(lineMm, value, CellRules::Bottom, escapeRtf(line.caption));
            anyCaption = anyCaption || !line.caption.isEmpty();
        }
        writer_.row(lines, false);
        // The caption row is left out when no line has a caption, so it takes no space.
        if (anyCaption) {
            writer_.row(captions, false);
        }
        writer_.endTable();
    }

    /// The RTF of text and fields; `numeric` tells whether a field gave a number.
    QByteArray contentRtf(const InlineContent& pieces, const BandRecord& band, bool* numeric = nullptr) const
    {
        QByteArray out;
        for (const Inline& piece : pieces) {
            QByteArray text;
            if (piece.kind == Inline::Kind::LineBreak) {
                out += RtfLineBreak;
                continue;
            }
            if (piece.kind == Inline::Kind::Text) {
                text = escapeRtf(piece.text);
            } else {
                const Value value = fieldValue(piece.field, band);
                // The flag is only ever raised here, so the caller must start it at false. Dates,
                // logicals and strings leave it alone.
                if (numeric != nullptr && std::holds_alternative<Decimal>(value)) {
                    *numeric = true;
                }
                text = escapeRtf(formatValue(value, piece.field.format));
            }
            // The braces keep the bold inside this piece; without them it would run on into the
            // pieces that follow.
            out += piece.bold ? "{\\b " + text + '}' : text;
        }
        return out;
    }

    /// A field of the band's record, or of the first record of a one-row table.
    Value fieldValue(const FieldRef& ref, const BandRecord& band) const
    {
        const Record* record = nullptr;
        // Only fields of the band's own table follow the band. A field of another table inside the
        // band repeats that table's first record on each row.
        if (band.record != nullptr && ref.table.compare(band.table, Qt::CaseInsensitive) == 0) {
            record = band.record;
        } else if (const ReportTable* table = tables_.find(ref.table); table != nullptr && !table->empty()) {
            record = &firstRecord(*table);
        }
        // A missing record or a column outside it prints as empty text instead of stopping the
        // report.
        if (record == nullptr || ref.column < 0 || static_cast<std::size_t>(ref.column) >= record->size()) {
            return QString();
        }
        return (*record)[static_cast<std::size_t>(ref.column)];
    }

    /// The first record of a table, read once.
    const Record& firstRecord(const ReportTable& table) const
    {
        // The cache is keyed by the table's address, so the bound tables must stay in place while
        // rendering. Adding to a std::map does not move its entries, so references returned
        // earlier remain valid.
        auto found = firstRecords_.find(&table);
        if (found == firstRecords_.end()) {
            found = firstRecords_.emplace(&table, table.record(0)).first;
        }
        return found->second;
    }

    const Template& content_;
    const BoundTables& tables_;
    RtfWriter writer_;
    // Mutable because const methods fill it on first use.
    mutable std::map<const ReportTable*, Record> firstRecords_;
};

}  // namespace

QString formatValue(const Value& value, const FieldFormat& format)
{
    const bool blankZero = format.blankZero.value_or(false);
    if (const auto* number = std::get_if<Decimal>(&value)) {
        // The value is tested before the decimals are applied, so a small non-zero number is not
        // blanked.
        if (blankZero && number->isZero()) {
            return {};
        }
        // Without given decimals the number keeps its own scale.
        return number->toQString(format.decimals.value_or(number->scale())).replace(u'.', u',');
    }
    if (const auto* logical = std::get_if<bool>(&value)) {
        // blankZero also hides a false logical, while true is still shown.
        return *logical ? u"Да"_s : blankZero ? QString() : u"Нет"_s;
    }
    if (const auto* date = std::get_if<QDate>(&value)) {
        return date->isNull() ? QString() : date->toString(u"dd.MM.yyyy"_s);
    }
    return std::get<QString>(value);
}

void renderReport(const Template& content, const BoundTables& tables, QIODevice& out)
{
    Renderer(content, tables, out).render();
}

}  // namespace voskel::report
