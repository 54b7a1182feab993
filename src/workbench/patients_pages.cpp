/*
 * Supplies the captions, tool tips and method row numbers of the patients window as constant data.
 * One builder makes each page, taking the layout where the wording depends on it, and
 * patientsPages() assembles the results into one list per layout. A line is tied to its boxes by
 * its row number and not by its position, so a caption can be moved freely but its number must
 * move with it.
 */
#include "workbench/patients_pages.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::workbench {
namespace {

using tables::FormLayout;

// Shared by the radiography and computed tomography pages, so a tool tip reads the same on both.
const QString digestiveTract = u"ЖКТ - желудочно-кишечный тракт"_s;
const QString maxillofacial = u"ЧЛО - челюстно-лицевая область"_s;
const QString urinarySystem = u"МВС - мочевыводящая система"_s;

/// Method rows 01-08, alike on "ФГ" and "РГ" in both layouts.
std::vector<PatientsLine> chestToRibs()
{
    // Row 2 is the preventive part of row 1, as its caption says, so adding the two would count
    // those examinations twice.
    return {{u"органы грудной клетки"_s, {}, 1}, {u"(в т.ч. профилактические)"_s, {}, 2}, {u"конечности"_s, {}, 3},
        {u"шейные позвонки"_s, {}, 4}, {u"грудные позвонки"_s, {}, 5}, {u"поясничные позвонки"_s, {}, 6},
        {u"таз и бедро"_s, {}, 7}, {u"ребра и грудина"_s, {}, 8}};
}

PatientsPage fluorography()
{
    return {XrayMethod::Fluorography, u"ФГ"_s, u"ФГ - флюорография"_s, u"Флюорография"_s, chestToRibs()};
}

// Both layouts use rows 9 to 16, but rows 12 and 13 differ in content: the maxillofacial area is
// grouped with the teeth in row 13 in the old layout and with the skull in row 12 in the new.
PatientsPage radiography(FormLayout layout)
{
    std::vector<PatientsLine> lines = chestToRibs();
    if (layout == FormLayout::Old) {
        lines.insert(lines.end(),
            {{u"брюшная полость"_s, {}, 9}, {u"верхняя часть ЖКТ"_s, digestiveTract, 10},
                {u"нижняя часть ЖКТ"_s, digestiveTract, 11}, {u"череп"_s, {}, 12},
                {u"ЧЛО, в т.ч. зубы"_s, maxillofacial, 13}, {u"почки, МВС"_s, urinarySystem, 14},
                {u"Молочная железа"_s, {}, 15}, {u"(в т.ч. профилактические)"_s, {}, 16}});
    } else {
        lines.insert(lines.end(),
            {{u"орг. брюшной полости"_s, u"орг. - органы"_s, 9}, {u"верхняя часть ЖКТ"_s, digestiveTract, 10},
                {u"нижняя часть ЖКТ"_s, digestiveTract, 11}, {u"череп, ЧЛО"_s, maxillofacial, 12}, {u"зубы"_s, {}, 13},
                {u"почки, МВС"_s, urinarySystem, 14}, {u"молочная железа"_s, {}, 15},
                {u"(в т.ч. профилактические)"_s, {}, 16}});
    }
    return {XrayMethod::Radiography, u"РГ"_s, u"РГ - рентгенография"_s, u"Рентгенография"_s, lines};
}

// Row numbers belong to the page's method: row 2 is the abdominal cavity here but preventive chest
// examinations on the fluorography page.
PatientsPage fluoroscopy()
{
    return {XrayMethod::Fluoroscopy, u"РС"_s, u"РС - рентгеноскопия"_s, u"Рентгеноскопия"_s,
        {{u"органы грудной клетки"_s, {}, 1}, {u"брюшная полость"_s, {}, 2}, {u"верхняя часть ЖКТ"_s, {}, 3},
            {u"нижняя часть ЖКТ"_s, {}, 4}}};
}

/// Thirteen lines in the order of main-table rows 01 and 03-14; the body
/// areas without a CT count have no box.
PatientsPage computedTomography(FormLayout layout)
{
    // Nine of the thirteen lines carry boxes, and numbering skips the others: ribs have 0, so the
    // abdomen after them is method row 7 although it stands for main-table row 09. The
    // maxillofacial tool tip follows its abbreviation from one caption to the other.
    const bool old = layout == FormLayout::Old;
    return {XrayMethod::ComputedTomography, u"КТ"_s, u"КТ - компьютерная томография"_s, u"Компьютерная томография"_s,
        {{u"органы грудной клетки"_s, {}, 1}, {u"конечности"_s, {}, 2}, {u"шейные позвонки"_s, {}, 3},
            {u"грудные позвонки"_s, {}, 4}, {u"поясничные позвонки"_s, {}, 5}, {u"таз и бедро"_s, {}, 6},
            {u"- ребра и грудина"_s, {}, 0}, {u"брюшная полость, печень"_s, {}, 7},
            {u"- верхняя часть ЖКТ"_s, digestiveTract, 0}, {u"- нижняя часть ЖКТ"_s, digestiveTract, 0},
            {old ? u"череп"_s : u"череп, ЧЛО"_s, old ? QString() : maxillofacial, 8},
            {old ? u"ЧЛО, в т.ч. зубы"_s : u"зубы"_s, old ? maxillofacial : QString(), 9},
            {u"- почки, МВС"_s, urinarySystem, 0}}};
}

// Here the undashed first line is the one without a box and the dashed lines below carry them, the
// reverse of the computed tomography page.
PatientsPage specialExaminations()
{
    return {XrayMethod::SpecialExaminations, u"СИ"_s, u"СИ - специальные исследования"_s, u"Специальные исследования"_s,
        {{u"Прочие"_s, {}, 0}, {u"- ангиографические исследования"_s, {}, 1},
            {u"- интервенционные исследования"_s, {}, 2}}};
}

}  // namespace

const std::vector<PatientsPage>& patientsPages(FormLayout layout)
{
    // Each list is built once, on the first call, and lives until the program ends, so callers may
    // keep the returned reference. The order of the entries is the tab order.
    static const std::vector<PatientsPage> oldPages {fluorography(), radiography(FormLayout::Old), fluoroscopy(),
        computedTomography(FormLayout::Old), specialExaminations()};
    static const std::vector<PatientsPage> newPages {
        fluorography(), radiography(FormLayout::New), computedTomography(FormLayout::New)};
    return layout == FormLayout::Old ? oldPages : newPages;
}

}  // namespace voskel::workbench
