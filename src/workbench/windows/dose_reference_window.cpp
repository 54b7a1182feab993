/*
 * Shows a finished DoseReference in a modal window: a header naming the region or organisation, a
 * grid of four rows by six columns, and buttons to print and to leave. referenceShape describes
 * the grid, and showDoseReference fills it, wires the buttons and runs the window. Nothing is
 * calculated or read back from the grid, so closing the window has nothing to store.
 */
#include "workbench/windows/dose_reference_window.h"

#include "shell/context.h"
#include "shell/workspace.h"
#include "ui/modal_runner.h"
#include "ui/number_grid.h"
#include "ui/report_viewer.h"
#include "ui/widgets.h"
#include "ui/window.h"
#include "workbench/form_print.h"
#include "workbench/windows/header_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace voskel::workbench {

namespace {

// Position in these two arrays is the grid's row and column index. The same arrays decide which
// cells exist and which figure goes into each, so their order must match the headings in
// referenceShape.
constexpr ReferenceRow referenceRows[]
    = {ReferenceRow::Calculated, ReferenceRow::Measured, ReferenceRow::Radionuclide, ReferenceRow::Total};
constexpr ReferenceColumn referenceColumns[]
    = {ReferenceColumn::CollectiveDose, ReferenceColumn::Share, ReferenceColumn::Procedures,
        ReferenceColumn::Examinations, ReferenceColumn::MeanPerProcedure, ReferenceColumn::MeanPerExamination};

/// The grid of the reference: its four rows by six columns, without the total's share.
ui::GridShape referenceShape()
{
    const QString dose = u"Коллективн. доза."_s;
    const QString counts = u"Количество, (шт.)"_s;
    const QString means = u"Средняя индивид. доза (мЗв)"_s;
    ui::GridShape shape;
    shape.name = u"Справка"_s;
    shape.titleNumber = QString();
    shape.rowNumberNumber = QString();
    shape.columns = {
        {{dose, u"чел.-Зв"_s}, u"1"_s, {}, 15, 7},
        {{u"%"_s}, u"2"_s, {}, 7, 2},
        {{counts, u"процедур"_s}, u"3"_s, {}, 12, 0, true},
        {{counts, u"исслед."_s}, u"4"_s, {}, 12, 0},
        {{means, u"на процедуру"_s}, u"5"_s, {}, 12, 3, true},
        {{means, u"на исслед."_s}, u"6"_s, {}, 12, 3},
    };
    shape.rows = {
        {u"1"_s, u"Расссчитанная\n( табл. 1000, 1100)"_s},
        {u"2"_s, u"Измеренная\n( табл. 2000, 2100)"_s},
        {u"3"_s, u"Радионукл. исслед.\n( табл. 3000)"_s},
        {u"4"_s, u"Итого"_s, {}, true},
    };
    // Captures nothing and reads only the constexpr arrays, so it stays valid after referenceShape
    // has returned.
    shape.kind = [](int row, int column) {
        return hasReferenceFigure(referenceRows[row], referenceColumns[column]) ? ui::CellKind::Shown
                                                                                : ui::CellKind::Absent;
    };
    return shape;
}

}  // namespace

void showDoseReference(Workspace& workspace, const tables::FormOwner& owner, const DoseReference& reference)
{
    const Context& context = workspace.context;
    ui::Window window(owner.isRegion() ? u"Справка по дозам облучения пациентов в субъекте РФ"_s
                                       : u"Справка по дозам облучения пациентов в организации"_s,
        ui::Closing::AlsoByEscOrCloseBox);

    auto* header = new QHBoxLayout;
    if (owner.isRegion()) {
        header->addWidget(headerLine(context.name_ter, u"Субъект РФ"_s), 1);
        header->addWidget(ui::plainLabel(u"год"_s));
        QLineEdit* year = headerLine(owner.year, u"год"_s);
        // Caps the box at the width of six digits in its own font plus 16 pixels, leaving the
        // spare width to the region's name.
        year->setMaximumWidth(year->fontMetrics().horizontalAdvance(u"000000"_s) + 16);
        header->addWidget(year);
    } else {
        header->addWidget(headerLine(context.name_W1, u"Организация и год"_s));
    }

    auto* grid = new ui::NumberGrid(referenceShape());
    // The bounds 4 and 6 are the lengths of referenceRows and referenceColumns; a row or column
    // added there needs them raised too.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            grid->setValue(row, column, reference.figure(referenceRows[row], referenceColumns[column]));
        }
    }

    QPushButton* print = ui::pushButton(u"&П е ч а т ь"_s);
    QPushButton* exit = ui::exitButton(u"В   ы   &х   о   д"_s);
    // Owner and reference are copied, so the report gets the same figures as the grid. The
    // workspace is held by reference and must outlive the window.
    QObject::connect(print, &QPushButton::clicked, &window, [&workspace, owner, reference] {
        ui::showReport(printDoseReference(workspace.bank, owner, reference, workspace.context.name_ter));
    });
    QObject::connect(exit, &QPushButton::clicked, &window, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addStretch(1);
    buttons->addWidget(exit);

    // Adding the parts to this layout makes the window their parent, so they are destroyed with it
    // when the function returns.
    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(header);
    layout->addWidget(grid);
    layout->addLayout(buttons);
    // Holds the window at the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    print->setFocus();
    ui::runModal(window);
}

}  // namespace voskel::workbench
