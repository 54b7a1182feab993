/*
 * Lets the user type the year's counts of procedures and examinations, one tab per X-ray method,
 * and on exit carries them into the calculated table. Each typed value goes through the grid's
 * store function to the bank and then into counts_, from which the sums, the check of procedures
 * against examinations and the refilling of cells are worked out. So typing that is still pending
 * must be stored before sums are shown, a page is turned or the window closes. Leaving by the exit
 * button runs the transfer in an editable year; leaving by Esc does not.
 */
#include "workbench/windows/patients_window.h"

#include "shell/context.h"
#include "shell/workspace.h"
#include "tables/main_table_records.h"
#include "tables/windows/warning_windows.h"
#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "ui/number_grid.h"
#include "ui/widgets.h"
#include "ui/window.h"
#include "workbench/patients_pages.h"
#include "workbench/patients_table.h"
#include "workbench/patients_transfer.h"
#include "workbench/windows/header_line.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace voskel::workbench {

namespace {

const QColor wrongRowBackground(255, 0, 0);
const QColor rightSumBackground(192, 192, 192);
const QColor rightExaminationsBackground(255, 255, 255);

/// Columns of a film/digital page: film, digital, their sum, examinations.
enum FilmDigitalColumn { FilmColumn = 0, DigitalColumn = 1, SumColumn = 2, ExaminationsColumn = 3 };

/// The width of a count box: whole numbers, as the patients table stores them.
constexpr int countWidth = 12;

/// The tab captions with their access keys, by method.
QString tabCaption(XrayMethod method)
{
    // SpecialExaminations breaks out to the return below, so the function ends with a caption
    // whatever the method.
    switch (method) {
    case XrayMethod::Fluorography:
        return u"&ФГ"_s;
    case XrayMethod::Radiography:
        return u"&РГ"_s;
    case XrayMethod::Fluoroscopy:
        return u"Р&С"_s;
    case XrayMethod::ComputedTomography:
        return u"&КТ"_s;
    case XrayMethod::SpecialExaminations:
        break;
    }
    return u"С&И"_s;
}

/// What a page of one-step counts says under its column.
QStringList pageNotes(XrayMethod method)
{
    // Pages that split film from digital take the default and get no note: there procedures and
    // examinations are counted in separate columns and may differ.
    switch (method) {
    case XrayMethod::Fluoroscopy:
        return {u"(Исследования только  с УРИ)"_s, u"Примечание."_s,
            u"При рентгеноскопии количество процедур совпадает с количеством исследований."_s};
    case XrayMethod::ComputedTomography:
        return {u"Примечание."_s,
            u"При компьютерной томографии  количество процедур совпадает с количеством исследований."_s};
    case XrayMethod::SpecialExaminations:
        return {u"(интервенционная радиология)"_s, u"Примечание."_s,
            u"При специальных исследованиях  количество процедур совпадает с количеством исследований."_s};
    default:
        return {};
    }
}

const QString examinationsHeading = u"Количество исследоваия, ед"_s;

/// One page as the paper form draws it: the method's lines, then its totals line.
ui::GridShape pageShape(const PatientsPage& page)
{
    const bool filmAndDigital = hasFilmAndDigital(page.method);
    ui::GridShape shape;
    shape.name = page.tab;
    if (filmAndDigital) {
        const QString procedures = u"Количество процедур, ед"_s;
        // Listed in the order of FilmDigitalColumn, which the rest of the window uses as column
        // indices.
        shape.columns = {
            {{procedures, u"пленочные"_s}, u"3"_s, {}, countWidth, 0},
            {{procedures, u"цифровые"_s}, u"4"_s, {}, countWidth, 0},
            {{procedures, u"сумма"_s}, u"5"_s, {}, countWidth, 0},
            {{examinationsHeading}, u"6"_s, {}, countWidth, 0, true},
        };
    } else {
        // A one-step page has a single column, index 0, that holds the count and its total alike.
        shape.columns = {{{examinationsHeading}, u"3"_s, {}, countWidth, 0}};
    }
    shape.rowNumberHeading = u"№ строки"_s;
    for (const PatientsLine& line : page.lines) {
        // A line with no method row, such as one that only carries a caption, gets no number.
        // Others show their row of the main table in at least two digits: 7 becomes "07", 12 stays
        // "12".
        const QString number = line.methodRow > 0
            ? QString::number(mainTableRow(page.method, line.methodRow)).rightJustified(2, u'0')
            : QString();
        shape.rows.append({number, line.caption, line.hint});
    }
    shape.rows.append({QString(), u"Всего"_s, QString(), true});
    // Copied so that the function stored in the shape does not depend on how long `page` lives.
    const std::vector<PatientsLine> lines = page.lines;
    // The row after the last line is the totals row, which is computed and so only shown. On
    // film/digital pages the column alone decides; on one-step pages a line without a method row
    // has no cell at all, which is why users of grid.cell() test for null.
    shape.kind = [lines, filmAndDigital](int row, int column) {
        if (row >= int(lines.size())) {
            return ui::CellKind::Shown;
        }
        if (filmAndDigital) {
            return column == SumColumn ? ui::CellKind::Shown : ui::CellKind::Typeable;
        }
        return lines[static_cast<std::size_t>(row)].methodRow > 0 ? ui::CellKind::Typeable : ui::CellKind::Absent;
    };
    return shape;
}

/// The field of the patients record behind a typeable cell of a page.
QByteArray fieldOf(const PatientsPage& page, int row, int column)
{
    // Valid only for rows that are lines of the page: the totals row would index past the end.
    // SumColumn has no field either and would fall into the default branch as examinations, so
    // callers keep it out.
    const int methodRow = page.lines[static_cast<std::size_t>(row)].methodRow;
    if (!hasFilmAndDigital(page.method)) {
        return procedureField(page.method, methodRow);
    }
    switch (column) {
    case FilmColumn:
        return procedureField(page.method, methodRow, Medium::Film);
    case DigitalColumn:
        return procedureField(page.method, methodRow, Medium::Digital);
    default:
        return examinationField(page.method, methodRow);
    }
}

/// Pat_2 and Pat_2n: one page per X-ray method of the layout, its totals line headed by
/// the button "Всего", the method's name in the header and the exit button below.
class PatientsWindow : public ui::Window
{
public:
    PatientsWindow(Workspace& workspace, tables::FormOwner organisation, PatientCounts counts);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] QWidget* pageOf(int index);
    [[nodiscard]] QWidget* totalsTitle(int index);
    void changePage(int index);
    void leave(int index);
    void enter(int index);
    void showCounts(int index);
    void showSums(int index);
    void check(int index);
    void pressTotals(int index);
    void exit();
    /// Stores what is being typed on every page before anything else acts.
    void storeTyping();
    [[nodiscard]] int lineCount(int index) const { return int(pages_[static_cast<std::size_t>(index)].lines.size()); }
    [[nodiscard]] const PatientsPage& page(int index) const { return pages_[static_cast<std::size_t>(index)]; }

    // Declaration order matters here: pages_ and tabs_ are initialised from organisation_, which
    // must therefore stand before them.
    Workspace& workspace_;
    tables::FormOwner organisation_;
    bool editable_;
    // The window's own copy of the record's counts, changed only after the bank has accepted a
    // value, so sums and checks work from stored figures.
    PatientCounts counts_;
    // A reference, not a copy: the list of pages has to outlive the window. Its indices are also
    // those of the tabs and of grids_.
    const std::vector<PatientsPage>& pages_;
    QList<ui::NumberGrid*> grids_;
    /// The last typeable cell of each page but the last: Enter there turns the page.
    QList<QWidget*> lastCells_;
    // The page last entered. While changePage runs it still names the page being left, although
    // the tab widget has already moved on.
    int current_ = 0;

    QTabWidget* tabs_;
    QLineEdit* methodName_;
    QPushButton* exitButton_;
};

PatientsWindow::PatientsWindow(Workspace& workspace, tables::FormOwner organisation, PatientCounts counts)
    : Window(u"Количество процедур и исследований"_s, ui::Closing::ByButtonsOnly)
    , workspace_(workspace)
    , organisation_(std::move(organisation))
    , editable_(workspace.context.glYearE)
    , counts_(counts)
    , pages_(patientsPages(organisation_.layout()))
    // Only the new layout underlines the caption of the page shown.
    , tabs_(ui::pageTabs(nullptr, organisation_.layout() == tables::FormLayout::New))
    , methodName_(ui::shownValue(QString(), u"Метод"_s))
    , exitButton_(ui::exitButton(u"В    ы   &х    о    д"_s))
{
    // The tabs are added before currentChanged is connected: adding the first one emits that
    // signal, and changePage would then run on a half-built window. Page 0 is entered explicitly
    // at the end instead.
    for (int index = 0; index < int(pages_.size()); ++index) {
        tabs_->addTab(pageOf(index), tabCaption(page(index).method));
        tabs_->setTabToolTip(index, page(index).tabHint);
    }
    // Needs the grids of all pages, so it waits until the loop has filled grids_.
    ui::NumberGrid::alignColumns(grids_);
    tabs_->setAccessibleName(u"Методы"_s);
    connect(tabs_, &QTabWidget::currentChanged, this, &PatientsWindow::changePage);
    connect(exitButton_, &QPushButton::clicked, this, &PatientsWindow::exit);

    QLineEdit* subtitle = headerLine(workspace.context.n_form, u"Организация и год"_s);
    methodName_->setEnabled(false);
    auto* header = new QHBoxLayout;
    header->addWidget(subtitle, 2);
    header->addWidget(methodName_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(exitButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);

    // Comes after the layout is set, because enter() activates the window's layout and reads its
    // size hints.
    enter(0);
    // With nothing to type in a read-only year, the focus goes to the tab bar. This follows
    // enter(), which asks for the first cell to have it.
    if (!editable_) {
        tabs_->tabBar()->setFocus();
    }
}

QWidget* PatientsWindow::pageOf(int index)
{
    auto* grid = new ui::NumberGrid(pageShape(page(index)));
    grid->setReadOnly(!editable_);
    // lineCount(index) is the index of the totals row, so its title is replaced by the widget from
    // totalsTitle.
    grid->setRowTitle(lineCount(index), totalsTitle(index));
    // Runs for a typed value: the bank first, counts_ only on success. If storing fails, the error
    // goes back to the grid and the sums go on using the former count.
    grid->setStore([this, index](int row, int column, Decimal value) -> Result<> {
        const QByteArray field = fieldOf(page(index), row, column);
        Result<> stored = storePatientCount(workspace_.bank, organisation_, field, value);
        if (stored) {
            counts_.setCount(field, value);
        }
        return stored;
    });
    // showCounts reads grids_[index], so the grid must be in the list before the call. The sums
    // wait for enter().
    grids_.append(grid);
    showCounts(index);

    // The last page has no next one to turn to, and a read-only year has no typing, so neither
    // registers a cell.
    if (editable_ && index + 1 < int(pages_.size())) {
        // Searches upwards from the bottom line and leftwards from the last column for a cell that
        // takes the focus. On a film/digital page that is the examinations box of the last line; a
        // one-step page whose last line has no cell goes on to the line above. The size test ends
        // the outer loop once this page's cell is in the list, where its position equals the page
        // index.
        for (int row = lineCount(index) - 1; row >= 0 && lastCells_.size() == index; --row) {
            for (int column = grid->columnCount() - 1; column >= 0; --column) {
                ui::NumberCell* cell = grid->cell(row, column);
                if (cell && cell->focusPolicy() != Qt::NoFocus) {
                    cell->installEventFilter(this);
                    lastCells_.append(cell);
                    break;
                }
            }
        }
    }

    auto* surface = new QWidget;
    auto* layout = new QVBoxLayout(surface);
    layout->addWidget(grid);
    for (const QString& note : pageNotes(page(index).method)) {
        layout->addWidget(ui::plainLabel(note));
    }
    layout->addStretch(1);
    return surface;
}

QWidget* PatientsWindow::totalsTitle(int index)
{
    const QString caption = page(index).method == XrayMethod::SpecialExaminations ? u"Всего:"_s : u"Всего"_s;
    if (!editable_) {
        return ui::plainLabel(caption);
    }
    QPushButton* totals = ui::pushButton(u"&"_s + caption);
    // Clicking the button does not take the focus from the box being typed in, so the click alone
    // does not end the typing; pressTotals stores it itself.
    totals->setFocusPolicy(Qt::TabFocus);
    connect(totals, &QPushButton::clicked, this, [this, index] { pressTotals(index); });
    return totals;
}

void PatientsWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc leaves from anywhere, keeping what was typed but carrying nothing over.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Stored before reject() closes the window, so the last figure typed reaches the bank like
        // those before it.
        storeTyping();
        reject();
        return;
    }
    if (ui::turnPageByKey(*tabs_, *event)) {
        return;
    }
    Window::keyPressEvent(event);
}

bool PatientsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on the last box of a page goes on to the next page, so that the whole
    // table is typed from the number pad.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad arrives with KeypadModifier, so it has to count as a plain key
        // as well.
        const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
        // The position in lastCells_ is the page index, and -1 stands for any other watched
        // object. The last page is not in the list, so index + 1 below is an existing tab.
        const int index = int(lastCells_.indexOf(watched));
        if (plain && index >= 0 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Emits currentChanged, so the typing is stored and the page checked by changePage as
            // for a click on a tab. Returning true keeps the key from the cell.
            tabs_->setCurrentIndex(index + 1);
            return true;
        }
    }
    return Window::eventFilter(watched, event);
}

void PatientsWindow::storeTyping()
{
    for (ui::NumberGrid* grid : grids_) {
        grid->storeTyping();
    }
}

void PatientsWindow::changePage(int index)
{
    // Comes first, because leave() computes its sums and its check from counts_, which would
    // otherwise lack the figure just typed.
    storeTyping();
    {
        // The page left is checked in front, so that its warning stands over the red boxes
        // it speaks of; the page picked comes forward after it.
        const QSignalBlocker quiet(tabs_);
        // Going from page 0 to page 2, the tabs have already switched to 2: they go back to 0,
        // page 0 is checked, then they go to 2 again. Without the blocker each of these calls
        // would start changePage anew.
        tabs_->setCurrentIndex(current_);
        leave(current_);
        tabs_->setCurrentIndex(index);
    }
    current_ = index;
    enter(index);
}

void PatientsWindow::leave(int index)
{
    // One-step pages have a single count per line and so nothing to compare; their total is
    // refreshed by enter() or by the totals button.
    if (hasFilmAndDigital(page(index).method)) {
        showSums(index);
        check(index);
    }
}

void PatientsWindow::enter(int index)
{
    // The window fits the page shown, so that a short page leaves no empty band under its grid.
    for (int other = 0; other < tabs_->count(); ++other) {
        tabs_->widget(other)->setSizePolicy(
            QSizePolicy::Preferred, other == index ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    // The tabs' own size hint counts every page, their least size only the page shown.
    tabs_->updateGeometry();
    // Recomputes the layout now, so that the hints read on the next line already reflect the
    // changed size policies.
    layout()->activate();
    // The height follows the page shown, but the width never shrinks: a window 700 wide stays so
    // on a page that asks for 600, and does not jump from tab to tab.
    resize(std::max(width(), sizeHint().width()), minimumSizeHint().height());
    methodName_->setText(page(index).methodName);
    methodName_->setCursorPosition(0);
    showSums(index);
    grids_[index]->focusFirstCell();
}

void PatientsWindow::showCounts(int index)
{
    ui::NumberGrid& grid = *grids_[index];
    for (int row = 0; row < lineCount(index); ++row) {
        for (int column = 0; column < grid.columnCount(); ++column) {
            const ui::NumberCell* cell = grid.cell(row, column);
            // Skips cells that do not exist and the sum column, which has no field in the record;
            // showSums fills that one.
            if (cell && !(hasFilmAndDigital(page(index).method) && column == SumColumn)) {
                grid.setValue(row, column, counts_.count(fieldOf(page(index), row, column)));
            }
        }
    }
}

void PatientsWindow::showSums(int index)
{
    ui::NumberGrid& grid = *grids_[index];
    const XrayMethod method = page(index).method;
    const int totals = lineCount(index);
    if (!hasFilmAndDigital(method)) {
        // Both branches take the totals from counts_, not from the cells. On failure a message is
        // shown and the earlier figures stay in the grid.
        const Result<Decimal> total = pageTotal(counts_, method);
        if (!total) {
            ui::SayOk({u"Итог страницы не подсчитан."_s, total.error().message});
            return;
        }
        grid.setValue(totals, 0, *total);
        return;
    }
    const Result<FilmDigitalSums> sums = filmDigitalSums(counts_, method);
    if (!sums) {
        ui::SayOk({u"Итоги страницы не подсчитаны."_s, sums.error().message});
        return;
    }
    // One sum per line of the page, in the same order, then the totals row beneath them.
    for (int row = 0; row < totals; ++row) {
        grid.setValue(row, SumColumn, sums->rowSums[static_cast<std::size_t>(row)]);
    }
    grid.setValue(totals, FilmColumn, sums->film);
    grid.setValue(totals, DigitalColumn, sums->digital);
    grid.setValue(totals, SumColumn, sums->procedures);
    grid.setValue(totals, ExaminationsColumn, sums->examinations);
}

void PatientsWindow::check(int index)
{
    const Result<std::vector<bool>> wrong = wrongPatientsRows(counts_, page(index).method);
    if (!wrong) {
        ui::SayOk({u"Проверка страницы не проведена."_s, wrong.error().message});
        return;
    }
    ui::NumberGrid& grid = *grids_[index];
    bool anyWrong = false;
    for (int row = 0; row < int(wrong->size()); ++row) {
        const bool isWrong = (*wrong)[static_cast<std::size_t>(row)];
        anyWrong = anyWrong || isWrong;
        // Right rows are painted too, so a row corrected since the last check loses its red. The
        // sum and the examinations are coloured together, as the two figures being compared.
        grid.setColours(row, SumColumn, {isWrong ? wrongRowBackground : rightSumBackground, {}});
        grid.setColours(row, ExaminationsColumn, {isWrong ? wrongRowBackground : rightExaminationsBackground, {}});
    }
    // One warning per check, however many rows are wrong, and only after every row has its colour:
    // rows 1 and 4 wrong give four red boxes and a single message.
    if (anyWrong) {
        tables::warnOfProceduresAgainstExaminations();
    }
}

void PatientsWindow::pressTotals(int index)
{
    storeTyping();
    showSums(index);
    if (hasFilmAndDigital(page(index).method)) {
        check(index);
    }
}

void PatientsWindow::exit()
{
    storeTyping();
    if (editable_) {
        // Asked before anything is moved. If the question itself fails, the window stays open and
        // nothing is transferred.
        const Result<bool> wipes = transferWouldWipeFigures(workspace_.bank, organisation_);
        if (!wipes) {
            ui::SayOk({u"Данные формы \"Пациенты\" не перенесены."_s, wipes.error().message});
            return;
        }
        // The question appears only when the transfer would wipe figures. Answering no still
        // closes the window: the counts stay in the patients record, and the calculated pair is
        // left as it was.
        if (*wipes && !ui::SayYN(transferQuestion())) {
            accept();
            return;
        }
        // A failed transfer keeps the window open, so the user can try again or leave by Esc.
        if (const Result<> moved = transferPatientsTable(workspace_.bank, organisation_); !moved) {
            ui::SayOk({u"Данные формы \"Пациенты\" не перенесены."_s, moved.error().message});
            return;
        }
    }
    // Reached after a successful transfer, or at once in a read-only year, where nothing is
    // carried over.
    accept();
}

}  // namespace

void showPatientsTable(Workspace& workspace, const tables::FormOwner& organisation)
{
    const Result<PatientCounts> counts = openPatientsRecord(workspace.bank, organisation);
    if (!counts) {
        ui::SayOk({u"Форма \"Пациенты\" не открыта."_s, counts.error().message});
        return;
    }
    // The exit button transfers into the calculated pair, so it is made beforehand; if that fails,
    // the window does not open at all. A read-only year makes no transfer and skips this.
    if (workspace.context.glYearE) {
        const Result<bool> made = tables::createMissingPair(workspace.bank, organisation, tables::DoseKind::Calculated);
        if (!made) {
            ui::SayOk({u"Таблица рассчитанных доз не заведена."_s, made.error().message});
            return;
        }
    }
    PatientsWindow window(workspace, organisation, *counts);
    ui::runModal(window);
}

}  // namespace voskel::workbench
