/*
 * Builds the RTF text in a byte buffer and passes it to the device in large parts. The constructor
 * opens the document group and sets the page, paragraph() and row() append content and flush when
 * the buffer is full, and finish() closes the group and writes the remainder. Cell and paragraph
 * content is inserted as it stands, so callers must run plain text through escapeRtf first. Each
 * paragraph and cell resets its formatting and states it anew, so nothing carries over from the
 * one before.
 */
#include "platform/report/rtf_writer.h"

#include "platform/report/page_geometry.h"

#include <QStringEncoder>
#include <charconv>
#include <cmath>
#include <iterator>

namespace voskel::report {
namespace {

/// Inner space between a cell's rule and its text: 1 mm.
constexpr int CellPaddingTwips = 57;
/// A thin rule: 0.5 pt.
constexpr char ThinRule[] = "\\brdrs\\brdrw10";
/// The part of the document held before it goes to the device.
constexpr qsizetype FlushBytes = 256 * 1024;

QByteArray number(int value)
{
    return QByteArray::number(value);
}

/// Appends the decimal digits of `value`, without a byte array of their own.
void appendNumber(QByteArray& out, int value)
{
    // Sixteen characters hold any 32-bit int with its sign, so to_chars cannot run out of room and
    // its error code is not looked at.
    char digits[16];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out.append(digits, end - digits);
}

int halfPointsOf(double pt)
{
    // RTF gives font sizes in half points: 10.5 pt becomes 21.
    return static_cast<int>(std::lround(pt * 2));
}

QByteArray halfPoints(double pt)
{
    return number(halfPointsOf(pt));
}

const char* alignment(Align align)
{
    switch (align) {
    case Align::Center:
        return "\\qc";
    case Align::Right:
        return "\\qr";
    case Align::Justify:
        return "\\qj";
    // A cell or paragraph with no alignment of its own goes to the left.
    case Align::Default:
    case Align::Left:
        break;
    }
    return "\\ql";
}

void appendFontControls(QByteArray& out, const RtfFont& font)
{
    out += "\\f0\\fs";
    appendNumber(out, halfPointsOf(font.sizePt));
    if (font.bold) {
        out += "\\b";
    }
    if (font.italic) {
        out += "\\i";
    }
    // The space ends the last control word and is not printed. Without it, content starting with
    // "5" after \fs22 would be read as \fs225.
    out += ' ';
}

/// The code page 1251 byte that old readers show in place of a \uN escape.
QByteArray fallback(QChar c)
{
    static QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
    const QByteArray encoded = encoder.encode(QStringView(&c, 1));
    if (encoded.size() != 1 || encoded[0] == '\x1a' || static_cast<unsigned char>(encoded[0]) < 0x80) {
        return "?";
    }
    return "\\'" + QByteArray::number(static_cast<unsigned char>(encoded[0]), 16);
}

}  // namespace

QByteArray escapeRtf(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t code = c.unicode();
        if (code == u'\\' || code == u'{' || code == u'}') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code == u'\r') {
            // A CR followed by LF writes nothing, as the LF writes the break: "a\r\nb" gets one
            // break, and a lone CR gets its own.
            if (i + 1 == text.size() || text[i + 1] != u'\n') {
                out += RtfLineBreak;
            }
        } else if (code == u'\n') {
            out += RtfLineBreak;
        } else if (code == u'\t') {
            out += "\\tab ";
        } else if (code < 0x20 || code == 0x7f) {
            continue;
        } else if (code < 0x80) {
            out += static_cast<char>(code);
        } else {
            out += "\\u";
            appendNumber(out, static_cast<qint16>(code));
            out += fallback(c);
        }
    }
    return out;
}

RtfWriter::RtfWriter(QIODevice& out, const PageSetup& page, double fontSizePt)
    : device_(out)
{
    // Landscape swaps the sides before they are written: 11906 by 16838 twips becomes 16838 by
    // 11906.
    const double widthMm = page.landscape ? PaperHeightMm : PaperWidthMm;
    const double heightMm = page.landscape ? PaperWidthMm : PaperHeightMm;
    const QByteArray size = "\\paperw" + number(twips(widthMm)) + "\\paperh" + number(twips(heightMm));
    const QByteArray margins = "\\margl" + number(twips(page.leftMm)) + "\\margr" + number(twips(page.rightMm))
        + "\\margt" + number(twips(page.topMm)) + "\\margb" + number(twips(page.bottomMm));
    const QByteArray sectionMargins = "\\marglsxn" + number(twips(page.leftMm)) + "\\margrsxn"
        + number(twips(page.rightMm)) + "\\margtsxn" + number(twips(page.topMm)) + "\\margbsxn"
        + number(twips(page.bottomMm));
    out_ = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\\uc1\n"
           "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset204 Times New Roman;}}\n";
    out_ += size + margins + (page.landscape ? "\\landscape" : "") + "\\widowctrl\\fs" + halfPoints(fontSizePt) + '\n';
    out_ += "\\sectd" + QByteArray(page.landscape ? "\\lndscpsxn" : "") + "\\pgwsxn" + number(twips(widthMm))
        + "\\pghsxn" + number(twips(heightMm)) + sectionMargins + '\n';
}

void RtfWriter::paragraph(
    const QByteArray& content, Align align, const RtfFont& paragraphFont, double spaceBeforePt, double spaceAfterPt)
{
    out_ += "\\pard\\plain";
    out_ += alignment(align);
    out_ += "\\sb";
    // A point is 20 twips, so 6 pt of space is written as 120.
    appendNumber(out_, static_cast<int>(std::lround(spaceBeforePt * 20)));
    out_ += "\\sa";
    appendNumber(out_, static_cast<int>(std::lround(spaceAfterPt * 20)));
    appendFontControls(out_, paragraphFont);
    out_ += content;
    out_ += "\\par\n";
    flushWhenFull();
}

void RtfWriter::row(const std::vector<RtfCell>& cells, bool heading)
{
    const auto padding = [this] { appendNumber(out_, CellPaddingTwips); };
    out_ += "\\trowd\\trgaph";
    padding();
    out_ += "\\trleft-";
    padding();
    out_ += "\\trqc";
    if (heading) {
        out_ += "\\trhdr";
    }
    out_ += "\\trpaddl";
    padding();
    out_ += "\\trpaddr";
    padding();
    // Unit 3 marks the paddings above as twips; without a unit readers ignore them.
    out_ += "\\trpaddfl3\\trpaddfr3\n";
    // RTF wants the definitions of all cells before the content of the first, hence two passes
    // over the same cells in the same order.
    for (const RtfCell& cell : cells) {
        if (cell.merge == VerticalMerge::First) {
            out_ += "\\clvmgf";
        } else if (cell.merge == VerticalMerge::Continued) {
            out_ += "\\clvmrg";
        }
        out_ += cell.alignBottom ? "\\clvertalb" : "\\clvertalc";
        if (cell.rules == CellRules::All) {
            for (const char* side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"}) {
                out_ += side;
                out_ += ThinRule;
            }
        } else if (cell.rules == CellRules::Bottom) {
            out_ += "\\clbrdrb";
            out_ += ThinRule;
        }
        // \cellx closes the definition of a cell, so its merge, alignment and rules have to be
        // written before it.
        out_ += "\\cellx";
        appendNumber(out_, cell.rightTwips);
        out_ += '\n';
    }
    for (const RtfCell& cell : cells) {
        out_ += "\\pard\\intbl\\plain";
        out_ += alignment(cell.align);
        appendFontControls(out_, cell.font);
        out_ += cell.content;
        // Empty and merged cells get their \cell as well, since the row needs as many of them as
        // it has \cellx.
        out_ += "\\cell\n";
    }
    out_ += "\\row\n";
    flushWhenFull();
}

void RtfWriter::endTable()
{
    // A paragraph of 2 pt type keeps the tables apart while taking little height.
    out_ += "\\pard\\plain\\sb0\\sa0\\fs4\\par\n";
}

void RtfWriter::pageBreak()
{
    out_ += "\\pard\\plain\\sb0\\sa0\\fs4\\page\\par\n";
}

void RtfWriter::finish()
{
    out_ += "}\n";
    // Writes whatever is left, however small. Nothing may be added afterwards, as the document
    // group is closed.
    device_.write(out_);
    out_.clear();
}

void RtfWriter::flushWhenFull()
{
    // Called after a whole paragraph or row, so the buffer can pass the limit by the size of the
    // last one.
    if (out_.size() >= FlushBytes) {
        device_.write(out_);
        out_.clear();
    }
}

}  // namespace voskel::report
