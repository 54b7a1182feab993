/*
 * Gives the titles and hints of table rows, the titles from fixed arrays that are built at the
 * first call and then kept. A main-table title is found by taking the entry at row - 1 and then
 * the text of the layout. The title lookups check no range, so callers have to keep to the rows
 * the arrays hold: 1 to 18 for the main table, 1 to 10 for the radionuclide table.
 */
#include "tables/row_titles.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace voskel::tables {
namespace {

/// One row's texts in the old and the new layout.
struct LayoutTexts
{
    QString old;
    QString current;

    // A layout other than Old takes the new text.
    [[nodiscard]] const QString& of(FormLayout layout) const { return layout == FormLayout::Old ? old : current; }
};

const std::array<LayoutTexts, 18>& screenTitles()
{
    // Entry 0 is row 01 and entry 17 is row 18, so no entry may be moved or left out.
    // Abbreviations used here are spelled out by `screenRowHint`, which has to follow when one
    // moves to another row.
    static const std::array<LayoutTexts, 18> titles {{
        {u"Органы грудной клетки"_s, u"органы грудной клетки"_s},
        {u"(в т.ч. профилактические)"_s, u"(в т.ч. профилактические)"_s},
        {u"Конечности"_s, u"конечности"_s},
        {u"Шейные позвонки"_s, u"шейные позвонки"_s},
        {u"Грудные позвонки"_s, u"грудные позвонки"_s},
        {u"Поясничные позвонки"_s, u"поясничные позвонки"_s},
        {u"Таз и бедро"_s, u"таз и бедро"_s},
        {u"Ребра и грудина"_s, u"ребра и грудина"_s},
        {u"Брюшная полость"_s, u"орг. брюшной полости"_s},
        {u"Верхняя часть ЖКТ"_s, u"верхняя часть ЖКТ"_s},
        {u"Нижняя часть ЖКТ"_s, u"нижняя часть ЖКТ"_s},
        {u"Череп"_s, u"череп, ЧЛО"_s},
        {u"ЧЛО, в т.ч. зубы"_s, u"зубы"_s},
        {u"Почки, МВС"_s, u"почки, МВС"_s},
        {u"Молочная железа"_s, u"молочная железа"_s},
        {u"(в т.ч. профилактические)"_s, u"(в т.ч. профилактические)"_s},
        {u"Прочие органы"_s, u"прочие"_s},
        {u"Всего:"_s, u"Всего:"_s},
    }};
    return titles;
}

const std::array<LayoutTexts, 18>& printTexts()
{
    // The same row order as in `screenTitles`, but row 18 is titled as the means of the columns,
    // not as a total.
    static const std::array<LayoutTexts, 18> texts {{
        {u"Органы грудной клетки"_s, u"органы грудной клетки"_s},
        {u"в т.ч. за счет профилактических процедур"_s, u"в т.ч. за счет профилактических процедур"_s},
        {u"Конечности"_s, u"конечности"_s},
        {u"Шейные позвонки"_s, u"шейные позвонки"_s},
        {u"Грудные позвонки"_s, u"грудные позвонки"_s},
        {u"Поясничные позвонки"_s, u"поясничные позвонки"_s},
        {u"Таз и бедро"_s, u"таз и бедро"_s},
        {u"Ребра и грудина"_s, u"ребра и грудина"_s},
        {u"Органов пищеварения"_s, u"органы брюшной полости"_s},
        {u"Верхняя часть желудочно-кишечного тракта"_s, u"верхняя часть желудочно-кишечного тракта"_s},
        {u"Нижняя часть желудочно-кишечного тракта"_s, u"нижняя часть желудочно-кишечного тракта"_s},
        {u"Череп"_s, u"череп, челюстно-лицевая область"_s},
        {u"Челюстно-лицевая область, в т.ч. зубы"_s, u"зубы"_s},
        {u"Почки, мочевыводящая система"_s, u"почки, мочевыводящая система"_s},
        {u"Молочная железа"_s, u"молочная железа"_s},
        {u"в т.ч. за счет профилактических процедур"_s, u"в т.ч. за счет профилактических процедур"_s},
        {u"Прочие"_s, u"прочие"_s},
        {u"Средние по столбцу"_s, u"Средние по столбцу"_s},
    }};
    return texts;
}

}  // namespace

QString screenRowTitle(FormLayout layout, int row)
{
    return screenTitles()[static_cast<std::size_t>(row - 1)].of(layout);
}

QString screenRowHint(FormLayout layout, int row)
{
    QString digestiveTract = u"ЖКТ - желудочно-кишечный тракт"_s;
    const QString maxillofacial = u"ЧЛО - челюстно-лицевая область"_s;
    QString urinary = u"МВС - мочевыводящая система"_s;
    switch (row) {
    case 10:
    case 11:
        return digestiveTract;
    case 12:
        // ЧЛО stands in row 12 of the new titles ("череп, ЧЛО") but in row 13 of the old ones
        // ("ЧЛО, в т.ч. зубы"), so each layout explains it in one row only.
        return layout == FormLayout::New ? maxillofacial : QString();
    case 13:
        return layout == FormLayout::Old ? maxillofacial : QString();
    case 14:
        return urinary;
    default:
        return {};
    }
}

QString meanDosePrintRowText(FormLayout layout, int row)
{
    return printTexts()[static_cast<std::size_t>(row - 1)].of(layout);
}

QString radionuclideRowTitle(int row)
{
    static const std::array<QString, 10> titles {u"Легкие"_s, u"Сердце"_s, u"Скелет"_s, u"ЖКТ"_s, u"Головной мозг"_s,
        u"Щитовидная железа"_s, u"Почки"_s, u"Печень"_s, u"Прочие"_s, u"Всего:"_s};
    // Row 1 reads entry 0 and row 10, the total, entry 9; both layouts share these titles.
    return titles[static_cast<std::size_t>(row - 1)];
}

QString radionuclideRowHint(int row)
{
    // Row 4 holds the one abbreviated title, ЖКТ.
    return row == 4 ? u"Желудочно-кишечный тракт"_s : QString();
}

}  // namespace voskel::tables
