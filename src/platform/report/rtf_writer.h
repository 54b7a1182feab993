#pragma once
// Writing an A4 RTF document that Word and LibreOffice both read: paragraphs,
// ruled tables whose heading rows repeat on each page, and page breaks.

#include "platform/report/template_model.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <vector>

namespace voskel::report {

/// Text as RTF: backslash and braces escaped, a line end a line break, other
/// control characters dropped, and each letter past ASCII a \uN escape whose
/// fallback is its code page 1251 byte.
[[nodiscard]] QByteArray escapeRtf(QStringView text);

/// The RTF of a forced line break within a paragraph or cell.
inline constexpr char RtfLineBreak[] = "\\line ";

/// Character formatting of a paragraph or a cell.
struct RtfFont
{
    double sizePt = 11;
    bool bold = false;
    bool italic = false;
};

/// Which sides of a cell are ruled.
enum class CellRules { All, Bottom, None };

/// How a cell takes part in a cell spanning rows.
enum class VerticalMerge { None, First, Continued };

/// One cell of a row: its right edge from the row's start, its content as RTF.
struct RtfCell
{
    int rightTwips = 0;
    QByteArray content;
    Align align = Align::Left;
    RtfFont font;
    CellRules rules = CellRules::All;
    VerticalMerge merge = VerticalMerge::None;
    bool alignBottom = false;
};

/// Writes a document into `out` as it goes, a part at a time; finish() ends it.
/// Whether every write succeeded is the device's to tell (QSaveFile::commit).
class RtfWriter
{
public:
    RtfWriter(QIODevice& out, const PageSetup& page, double fontSizePt);

    void paragraph(
        const QByteArray& content, Align align, const RtfFont& font, double spaceBeforePt = 0, double spaceAfterPt = 0);
    /// A table row; heading rows must come first in their table and repeat on each page.
    void row(const std::vector<RtfCell>& cells, bool heading);
    /// Ends a table, so that a following one does not run into it.
    void endTable();
    void pageBreak();
    void finish();

private:
    /// Hands the part written so far to the device once it is large enough.
    void flushWhenFull();

    QIODevice& device_;
    QByteArray out_;
};

}  // namespace voskel::report
