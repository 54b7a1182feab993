/*
 * Shows the computed passport figures in a read-only grid inside a modal window. The list of
 * categories for the layout is fetched and put in print order first, and that one list then gives
 * both the row titles and the figures, so a title and its numbers cannot drift apart. The totals
 * take the row after the last category. Nothing is written back: the two buttons print the
 * passport or close the window.
 */
#include "workbench/windows/passport_window.h"

#include "shell/context.h"
#include "shell/workspace.h"
#include "ui/modal_runner.h"
#include "ui/number_grid.h"
#include "ui/report_viewer.h"
#include "ui/widgets.h"
#include "ui/window.h"
#include "workbench/form_print.h"
#include "workbench/windows/header_line.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::workbench {

namespace {

// Grid columns by position; the numbers must follow the order in which passportShape lists its
// columns, since setValue addresses a cell by these indices.
enum PassportColumn { ProceduresColumn = 0, DoseColumn = 1, MeanColumn = 2, PercentColumn = 3 };

QString categoryTitle(PassportCategory category)
{
    // The named cases return directly, while Special breaks out to the return below the switch, so
    // control reaches the end of the function with a title in hand.
    switch (category) {
    case PassportCategory::Fluorography:
        return u"Флюорографические"_s;
    case PassportCategory::Radiography:
        return u"Рентгенографические"_s;
    case PassportCategory::Fluoroscopy:
        return u"Рентгеноскопические"_s;
    case PassportCategory::ComputedTomography:
        return u"Компьютерная томография"_s;
    case PassportCategory::Radionuclide:
        return u"Радионуклидные"_s;
    case PassportCategory::Other:
        return u"Прочие"_s;
    case PassportCategory::Special:
        break;
    }
    return u"Специальные исследования"_s;
}

/// A heading as the paper form words it, its runs of blanks shown as line breaks; two
/// blanks together stand inside a line ("доза,  мЗв за 1").
QString headingLines(const QString& heading)
{
    // Three or more blanks make one line break, however long the run. Trimming comes first, or the
    // four blanks that open "    Средняя эффективная   доза,  мЗв за 1     процедуру" would give
    // an empty first line; as it is, that heading becomes three lines.
    static const QRegularExpression runOfBlanks(u" {3,}"_s);
    return heading.trimmed().replace(runOfBlanks, u"\n"_s);
}

/// The table of the layout: its categories, then the totals set apart. Doses show
/// three decimals as their mask "99999.999" and "99.999" does, percentages as their
/// field holds them; a figure wider than its mask is shown in full.
ui::GridShape passportShape(const std::vector<PassportCategory>& categories)
{
    ui::GridShape shape;
    shape.name = u"Таблица для РГ-паспорта"_s;
    shape.titleHeading = headingLines(u"Виды медицинских     исследований"_s);
    shape.titleNumber = QString();
    shape.rowNumbers = false;
    // The order here is that of PassportColumn. The last number of each entry is its count of
    // decimals: 0 for procedures, 3 for both doses, 7 for the percentage.
    shape.columns = {
        {{headingLines(u"Количество    процедур,      единиц"_s)}, u"1"_s, {}, 12, 0},
        {{headingLines(u"Коллективная         доза,              чел.-Зв/год"_s)}, u"2"_s, {}, 9, 3},
        {{headingLines(u"    Средняя эффективная   доза,  мЗв за 1     процедуру"_s)}, u"3"_s, {}, 6, 3},
        {{u"Процент измеренных доз, %"_s}, u"4"_s, {}, 11, 7},
    };
    for (PassportCategory category : categories) {
        shape.rows.append({QString(), categoryTitle(category)});
    }
    // This row has no category behind it, so its index equals categories.size(): with six
    // categories they fill rows 0 to 5 and the totals stand in row 6.
    shape.rows.append({QString(), u"Итого:"_s, {}, true});
    shape.kind = [](int, int) { return ui::CellKind::Shown; };
    return shape;
}

}  // namespace

void showPassportTable(Workspace& workspace, const PassportFigures& figures)
{
    // A local copy, because it may be reordered below; it has to be in its final order before
    // passportShape and the filling loop read it.
    std::vector<PassportCategory> categories = passportCategories(figures.layout);
    // The printed passport has the special examinations between the radionuclide ones and the others.
    if (const auto special = std::ranges::find(categories, PassportCategory::Special);
        special != categories.end() && special != categories.begin() && *(special - 1) == PassportCategory::Other) {
        // Swaps only direct neighbours: "..., Other, Special" becomes "..., Special, Other". A
        // layout without Special, or with it elsewhere, keeps its order; the test against begin()
        // comes before the look at the element in front.
        std::iter_swap(special, special - 1);
    }
    ui::Window window(
        u"Таблица для радиационно-гигиенического паспорта организации"_s, ui::Closing::AlsoByEscOrCloseBox);

    QLabel* title = ui::plainLabel(u"Таблица для радиационно-гигиенического паспорта организации"_s);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    QLineEdit* header = headerLine(workspace.context.name_W1, u"Организация и год"_s);

    auto* grid = new ui::NumberGrid(passportShape(categories));
    const auto show = [grid](int row, Decimal procedures, Decimal dose, Decimal mean, Decimal percent) {
        grid->setValue(row, ProceduresColumn, procedures);
        grid->setValue(row, DoseColumn, dose);
        grid->setValue(row, MeanColumn, mean);
        grid->setValue(row, PercentColumn, percent);
    };
    // Row numbers index the reordered list, and the figures are looked up by category, not by
    // position, so the swap above needs no counterpart in `figures`.
    for (int row = 0; row < int(categories.size()); ++row) {
        const PassportCategoryFigures& category = figures.category(categories[static_cast<std::size_t>(row)]);
        show(row, category.procedures, category.collectiveDose, category.meanDose, category.measuredPercent);
    }
    show(int(categories.size()), figures.totalProcedures, figures.totalDose, figures.meanDose, figures.measuredPercent);

    QPushButton* print = ui::pushButton(u"&П е ч а т ь"_s);
    QPushButton* exit = ui::exitButton(u"В    ы    &х    о   д"_s);
    const PassportLayout layout = figures.layout;
    // The print is built at each click from the bank and the layout, not from the figures on
    // screen. The workspace is held by reference, which holds good because the window is modal and
    // ends before this function returns.
    QObject::connect(print, &QPushButton::clicked, &window,
        [&workspace, layout] { ui::showReport(printPassport(workspace.bank, layout, workspace.context.sh_name)); });
    QObject::connect(exit, &QPushButton::clicked, &window, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addStretch(1);
    buttons->addWidget(exit);

    auto* column = new QVBoxLayout(&window);
    column->addWidget(title);
    column->addWidget(header);
    column->addWidget(grid);
    if (layout == PassportLayout::New) {
        column->addWidget(ui::plainLabel(u"Примечание. Информацию данной таблицы следует распечатать,\n"
                                         u"а затем ВРУЧНУЮ заполнить ячейки таблицы в программе для РГ-паспорта."_s));
    }
    column->addLayout(buttons);
    // The window keeps to the size its contents ask for and cannot be resized by hand.
    column->setSizeConstraint(QLayout::SetFixedSize);
    print->setFocus();
    ui::runModal(window);
}

}  // namespace voskel::workbench
