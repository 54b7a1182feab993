/*
 * Shows one stored record in a modal window of three pages and writes edits back through the bank.
 * A typed cell goes to the bank first and then into the table copy in memory; totals come from
 * storage calls that return a whole new table, which replaces that copy and is drawn again. The
 * means of the third page are worked out from the copy whenever that page is entered or clicked.
 * Changing tabs drives most of this: the typing is stored, the page being left derives its totals,
 * then the new page sets itself up. A read-only year walks the same pages without deriving or
 * storing totals.
 */
#include "tables/windows/radionuclide_editor.h"

#include "platform/dbf/database.h"
#include "shell/context.h"
#include "shell/workspace.h"
#include "tables/field_shapes.h"
#include "tables/mean_dose_print.h"
#include "tables/radionuclide_table.h"
#include "tables/row_titles.h"
#include "tables/windows/mean_dose_colours.h"
#include "tables/windows/warning_windows.h"
#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "ui/number_grid.h"
#include "ui/report_viewer.h"
#include "ui/widgets.h"
#include "ui/window.h"

#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace voskel::tables {

namespace {

// The values are tab indices: changePage receives the index from the tab widget, so the order of
// the addTab calls in layPages must match.
enum Page { CountPage = 0, DosePage = 1, MeanPage = 2 };

const QColor figureBackground(255, 255, 255);

/// Mean doses per examination show three decimals, on page 2 as on page 3, and as many
/// whole digits as their fields hold.
constexpr int meanDecimals = 3;
// Seven whole digits, the point and three decimals make 11.
constexpr int meanTextWidth = 11;

/// The width and decimals of a column's cells.
dbf::Field cellShape(const FormOwner& owner, int column)
{
    // The field of row 1 stands for the whole column, which holds only while all rows of a column
    // share one field shape.
    return shippedFieldShape(owner.radionuclideTable(), radionuclideField(1, column));
}

// Indexed by kind - 1, for kinds 1 to 3 only; the last kind is the total and gets a heading of its
// own on each page.
const QStringList kindHeadings {u"Функци - ональные"_s, u"Сцинти - графия"_s, u"Прочие"_s};

/// Rows 01-09 with their organ titles, and row 10 set apart; the hint of row 04 where the page shows it.
QList<ui::GridRow> organRows(bool withHint)
{
    QList<ui::GridRow> rows;
    for (int row = 1; row <= radionuclideTotalRow; ++row) {
        rows.append({QString::number(row).rightJustified(2, u'0'), radionuclideRowTitle(row),
            withHint ? radionuclideRowHint(row) : QString(), row == radionuclideTotalRow});
    }
    return rows;
}

/// A page whose grid column c shows the form's column `formColumn(c)`; the entered cells take input.
ui::GridShape pageShape(
    const QString& name, QList<ui::GridColumn> columns, bool withHint, const std::function<int(int)>& formColumn)
{
    ui::GridShape shape;
    shape.name = name;
    shape.columns = std::move(columns);
    shape.rows = organRows(withHint);
    // The heading of the row numbers breaks where the word does, so that its column stays narrow.
    shape.rowNumberHeading = u"№ стро-\nки"_s;
    // The grid counts rows from 0 and the form from 1, hence row + 1. An empty formColumn makes
    // the whole page display only; it has to be tested before it is called, because calling an
    // empty std::function throws. It is captured by value since the shape outlives this call.
    shape.kind = [formColumn](int row, int column) {
        const bool entered = formColumn && isEnteredRadionuclideCell(row + 1, formColumn(column));
        return entered ? ui::CellKind::Typeable : ui::CellKind::Shown;
    };
    return shape;
}

/// Page 1 shows the counts of kinds 1-4.
int countPageColumn(int column)
{
    // Grid column 0 is kind 1, so grid column 3 is kind 4, the total.
    return countColumnOfKind(column + 1);
}

/// Page 2 shows the doses of kinds 1-4, then the mean dose per examination.
int dosePageColumn(int column)
{
    // Grid columns 0 to 3 give the doses of kinds 1 to 4; column 4 is no longer below kindCount
    // and gives the form's last column, the mean.
    return column < kindCount ? doseColumnOfKind(column + 1) : lastRadionuclideColumn;
}

ui::GridShape countPageShape(const FormOwner& owner)
{
    const dbf::Field count = cellShape(owner, countColumnOfKind(1));
    QList<ui::GridColumn> columns;
    for (int kind = 1; kind <= 3; ++kind) {
        columns.append({{u"Количество исследований, ед"_s, kindHeadings[kind - 1]},
            QString::number(countColumnOfKind(kind)), {}, count.length, count.decimals});
    }
    columns.append({{u"Общее.  количество исследов., ед"_s}, QString::number(countColumnOfKind(kindCount)), {},
        count.length, count.decimals, true});
    return pageShape(u"Исследования"_s, columns, true, countPageColumn);
}

ui::GridShape dosePageShape(const FormOwner& owner)
{
    const dbf::Field dose = cellShape(owner, doseColumnOfKind(1));
    QList<ui::GridColumn> columns;
    for (int kind = 1; kind <= 3; ++kind) {
        columns.append({{u"Годовые коллективные дозы пациентов, чел.-Зв"_s, kindHeadings[kind - 1]},
            QString::number(doseColumnOfKind(kind)), {}, dose.length, dose.decimals});
    }
    columns.append({{u"Суммарная. доза, чел.-Зв"_s}, QString::number(doseColumnOfKind(kindCount)), {}, dose.length,
        dose.decimals, true});
    columns.append({{u"Средняя индивидуал. доза, мЗв"_s}, QString::number(lastRadionuclideColumn), {}, meanTextWidth,
        meanDecimals, true});
    return pageShape(u"Дозы"_s, columns, false, dosePageColumn);
}

ui::GridShape meanPageShape()
{
    QList<ui::GridColumn> columns;
    const QString heading = u"Средняя дозы пациентов за одно исследование, мЗв"_s;
    for (int kind = 1; kind <= 3; ++kind) {
        columns.append({{heading, kindHeadings[kind - 1]}, QString::number(doseColumnOfKind(kind)), {}, meanTextWidth,
            meanDecimals});
    }
    columns.append({{heading, u"Средняя доза по строке"_s}, QString::number(doseColumnOfKind(kindCount)), {},
        meanTextWidth, meanDecimals, true});
    // Passing no column mapping keeps input out of this page, so it needs no store callback.
    ui::GridShape shape = pageShape(u"Средние дозы"_s, columns, true, {});
    // Row 10 holds means over a column here, not sums, so its usual title is replaced. This relies
    // on organRows appending the total row last.
    shape.rows.last().title = u"Средняя доза по столбцу"_s;
    return shape;
}

/// D32: three pages over one record, the totals buttons as the titles of row 10, the
/// dose computation, the threshold, the print and the exit beside them.
class RadionuclideEditor : public ui::Window
{
public:
    RadionuclideEditor(Workspace& workspace, FormOwner owner, RadionuclideTable table);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The three pages: read only in an archived year, row 10 titled, each typed cell stored.
    void setUpPages();
    /// The pages on their tabs, with the mean-dose step run on a click on its tab.
    void layPages();
    /// The threshold of the mean-dose page, hidden until that page shows.
    void setUpThreshold();
    /// The year and the threshold above the tabs, the buttons below them.
    void layOut();
    [[nodiscard]] QWidget* totalRowTitle(Page page);
    void changePage(int page);
    void leave(int page);
    void enter(int page);
    void showCounts();
    void showDoses();
    void showMeans();
    void deriveCounts();
    void deriveDoses();
    void runMeanStep();
    void recolourByThresholdAlone();
    void pressTotals(Page page);
    void computeDoses();
    void print();
    void exit();
    /// Stores what is being typed on either page before anything else acts.
    void storeTyping();
    void keep(const Result<RadionuclideTable>& stored, const QString& what);

    Workspace& workspace_;
    FormOwner owner_;
    // Taken from the context once, at construction; it decides for the life of the window whether
    // totals are derived and written.
    bool editable_;
    // The record as last stored. It changes only after the bank has accepted a write, so the pages
    // can be redrawn from it after a failure.
    RadionuclideTable table_;
    // The result of the last mean step, default-constructed until the mean page is first entered.
    // Recolouring and printing work on it without computing the means again.
    RadionuclideMeanPage means_;
    // The page that changePage will leave; the tab widget has already moved on by the time that is
    // needed.
    int page_ = CountPage;

    QTabWidget* tabs_;
    ui::NumberGrid* counts_;
    ui::NumberGrid* doses_;
    ui::NumberGrid* meanGrid_;
    QLabel* thresholdLabel_;
    QLineEdit* threshold_;
    QPushButton* computation_;
    QPushButton* printButton_;
    QPushButton* exitButton_;
};

// Members are initialised in the order of their declaration, so owner_ must stay declared before
// the grids: their shapes are read from it, the parameter having been moved from by then.
RadionuclideEditor::RadionuclideEditor(Workspace& workspace, FormOwner owner, RadionuclideTable table)
    : Window(u"Радионуклидные исследования и эффективные дозы"_s, ui::Closing::ByButtonsOnly)
    , workspace_(workspace)
    , owner_(std::move(owner))
    , editable_(workspace.context.glYearE)
    , table_(table)
    , tabs_(ui::pageTabs())
    , counts_(new ui::NumberGrid(countPageShape(owner_)))
    , doses_(new ui::NumberGrid(dosePageShape(owner_)))
    , meanGrid_(new ui::NumberGrid(meanPageShape()))
    , thresholdLabel_(ui::plainLabel(u"До&за >="_s))
    , threshold_(new QLineEdit)
    , computation_(ui::pushButton(u"&Расчет доз"_s))
    , printButton_(ui::pushButton(u"&Печать"_s))
    , exitButton_(ui::exitButton())
{
    setUpPages();
    layPages();
    setUpThreshold();
    layOut();
    showCounts();
    showDoses();
    // Draws the still empty means_; the real figures arrive when the mean page is entered.
    showMeans();
    if (editable_) {
        counts_->focusFirstCell();
    } else {
        tabs_->tabBar()->setFocus();
    }
}

void RadionuclideEditor::setUpPages()
{
    counts_->setReadOnly(!editable_);
    doses_->setReadOnly(!editable_);
    counts_->setRowTitle(radionuclideTotalRow - 1, totalRowTitle(CountPage));
    doses_->setRowTitle(radionuclideTotalRow - 1, totalRowTitle(DosePage));
    ui::NumberGrid::alignColumns({counts_, doses_, meanGrid_});
    // The bank is written before table_, so a refused value never reaches the copy in memory, and
    // the error goes back to the grid. Only the typed cell changes in table_; its totals wait for
    // the next derivation.
    counts_->setStore([this](int row, int column, Decimal value) -> Result<> {
        const int cell = countPageColumn(column);
        Result<> stored = storeRadionuclideCell(workspace_.bank, owner_, row + 1, cell, value);
        if (stored) {
            table_.setCell(row + 1, cell, value);
        }
        return stored;
    });
    // The same order of writes, but with the dose page's own mapping: grid column 0 is the dose of
    // kind 1 here, not its count.
    doses_->setStore([this](int row, int column, Decimal value) -> Result<> {
        const int cell = dosePageColumn(column);
        Result<> stored = storeRadionuclideCell(workspace_.bank, owner_, row + 1, cell, value);
        if (stored) {
            table_.setCell(row + 1, cell, value);
        }
        return stored;
    });
}

void RadionuclideEditor::layPages()
{
    tabs_->addTab(counts_, u"&Исследования"_s);
    tabs_->addTab(doses_, u"&Дозы"_s);
    tabs_->addTab(meanGrid_, u"&Средние дозы"_s);
    tabs_->setAccessibleName(u"Страницы таблицы"_s);
    // A mouse press goes to the child widget under the pointer, so the page and its present
    // children are all watched. A child added to the grid after this point would not be.
    meanGrid_->installEventFilter(this);
    for (QWidget* part : meanGrid_->findChildren<QWidget*>()) {
        part->installEventFilter(this);
    }
    // Connected only after the tabs are added: adding the first tab makes it current and emits
    // currentChanged, which would otherwise run changePage and write totals while the window is
    // still being built.
    connect(tabs_, &QTabWidget::currentChanged, this, &RadionuclideEditor::changePage);
    // A click on the tab already current emits no currentChanged, so the step is started here. The
    // test of page_ leaves a click that switches pages to changePage, which would otherwise make
    // the step run twice.
    connect(tabs_, &QTabWidget::tabBarClicked, this, [this](int page) {
        if (page == MeanPage && page_ == MeanPage) {
            runMeanStep();
        }
    });
}

void RadionuclideEditor::setUpThreshold()
{
    threshold_->setAccessibleName(u"Доза >="_s);
    // Takes up to four digits, then optionally a point or comma with up to two decimals: "9999,99"
    // passes, "12345" does not. An empty box is valid too, so Return still works in it.
    threshold_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"^\\d{0,4}([.,]\\d{0,2})?$"_s), threshold_));
    threshold_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    threshold_->setMaximumWidth(threshold_->fontMetrics().horizontalAdvance(u"00000000"_s) + 16);
    threshold_->installEventFilter(this);
    thresholdLabel_->setBuddy(threshold_);
    connect(threshold_, &QLineEdit::returnPressed, this, &RadionuclideEditor::recolourByThresholdAlone);
}

void RadionuclideEditor::layOut()
{
    printButton_->setToolTip(u"Печать средних доз на одно исследование"_s);
    // The dose computation is offered only for the old layout in an editable year, and only beside
    // the counts: leave and enter repeat this rule.
    computation_->setVisible(editable_ && owner_.layout() == FormLayout::Old);
    thresholdLabel_->hide();
    threshold_->hide();
    printButton_->hide();
    // The button is enabled only on the mean page, so a user who closes an editable record with it
    // has gone through the derivation of the dose totals and the mean step first.
    exitButton_->setEnabled(false);
    connect(computation_, &QPushButton::clicked, this, &RadionuclideEditor::computeDoses);
    connect(printButton_, &QPushButton::clicked, this, &RadionuclideEditor::print);
    connect(exitButton_, &QPushButton::clicked, this, &RadionuclideEditor::exit);

    QLineEdit* year = ui::shownValue(owner_.year, u"год"_s);
    year->setEnabled(false);
    year->setMaximumWidth(year->fontMetrics().horizontalAdvance(u"00000"_s) + 16);
    auto* top = new QHBoxLayout;
    top->addWidget(ui::plainLabel(u"год"_s));
    top->addWidget(year);
    top->addStretch(1);
    top->addWidget(thresholdLabel_);
    top->addWidget(threshold_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(computation_);
    buttons->addWidget(printButton_);
    buttons->addStretch(1);
    buttons->addWidget(exitButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);
}

QWidget* RadionuclideEditor::totalRowTitle(Page page)
{
    // A read-only year gets a plain label, since pressing the button would write totals to the
    // bank.
    if (!editable_) {
        return ui::plainLabel(u"Всего:"_s);
    }
    QPushButton* totals = ui::pushButton(u"&Всего:"_s);
    // A mouse click does not move the focus to this button, so the cell being typed in keeps it
    // and is not stored by losing it. That is why pressTotals stores the typing itself.
    totals->setFocusPolicy(Qt::TabFocus);
    connect(totals, &QPushButton::clicked, this, [this, page] { pressTotals(page); });
    return totals;
}

void RadionuclideEditor::keyPressEvent(QKeyEvent* event)
{
    if (ui::turnPageByKey(*tabs_, *event)) {
        return;
    }
    // A read-only year has nothing to bring up to date: Esc closes it at once.
    if (!editable_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        reject();
        return;
    }
    Window::keyPressEvent(event);
}

bool RadionuclideEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == threshold_) {
        if (event->type() == QEvent::FocusIn) {
            // Deferred to the event loop because this filter runs before the box handles the
            // event; on a mouse click the press that follows would clear a selection made now.
            QTimer::singleShot(0, threshold_, &QLineEdit::selectAll);
        }
        // Leaving the box colours by the threshold, also when it was left as it was. A
        // message or warning that takes the focus from the window is no leaving.
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                recolourByThresholdAlone();
            }
        }
        return Window::eventFilter(watched, event);
    }
    // A click anywhere on page 3 runs the computation once: the press goes no further,
    // so that a part of the page that passes it on to the page does not run it again.
    if (event->type() == QEvent::MouseButtonPress && page_ == MeanPage) {
        runMeanStep();
        return true;
    }
    return Window::eventFilter(watched, event);
}

void RadionuclideEditor::storeTyping()
{
    // Both grids are asked, whichever page is current, so callers need not know where the typing
    // was.
    counts_->storeTyping();
    doses_->storeTyping();
}

void RadionuclideEditor::changePage(int page)
{
    // The order matters. The totals are computed from the record in the bank, so pending typing
    // must be there before leave derives them. page_ still names the old page for leave and must
    // name the new one before enter, because the mean step can open message boxes and the event
    // filter consults page_ meanwhile.
    storeTyping();
    leave(page_);
    page_ = page;
    enter(page);
}

void RadionuclideEditor::leave(int page)
{
    switch (page) {
    case CountPage:
        if (editable_) {
            // Going from counts to doses thus stores the count totals without the totals button
            // being pressed.
            deriveCounts();
        }
        computation_->hide();
        break;
    case DosePage:
        if (editable_) {
            deriveDoses();
        }
        break;
    case MeanPage:
        thresholdLabel_->hide();
        threshold_->hide();
        printButton_->hide();
        exitButton_->setEnabled(false);
        break;
    }
}

void RadionuclideEditor::enter(int page)
{
    switch (page) {
    case CountPage:
        computation_->setVisible(editable_ && owner_.layout() == FormLayout::Old);
        counts_->focusFirstCell();
        break;
    case DosePage:
        doses_->focusFirstCell();
        break;
    case MeanPage:
        thresholdLabel_->show();
        threshold_->show();
        printButton_->show();
        exitButton_->setEnabled(true);
        printButton_->setFocus();
        // However the page was reached, it shows the means of the doses as they now
        // stand; in an editable year the dose totals are brought up to date first.
        if (editable_) {
            deriveDoses();
        }
        // Reads table_, which deriveDoses has just replaced, so it has to come last.
        runMeanStep();
        break;
    }
}

void RadionuclideEditor::showCounts()
{
    for (int row = 1; row <= radionuclideTotalRow; ++row) {
        for (int kind = 1; kind <= kindCount; ++kind) {
            counts_->setValue(row - 1, kind - 1, table_.cell(row, countColumnOfKind(kind)));
        }
    }
}

void RadionuclideEditor::showDoses()
{
    for (int row = 1; row <= radionuclideTotalRow; ++row) {
        for (int kind = 1; kind <= kindCount; ++kind) {
            doses_->setValue(row - 1, kind - 1, table_.cell(row, doseColumnOfKind(kind)));
        }
        // Grid column kindCount is the one after the four doses: the mean per examination.
        doses_->setValue(row - 1, kindCount, table_.cell(row, lastRadionuclideColumn));
    }
}

void RadionuclideEditor::showMeans()
{
    for (int row = 1; row <= radionuclideTotalRow; ++row) {
        for (int kind = 1; kind <= kindCount; ++kind) {
            // Only single organ rows under single kinds can be coloured. The total row and the
            // total column get an invalid colour, which means the ordinary one: row 3 of kind 2
            // may turn red, row 3 of kind 4 may not.
            const bool coloured = row <= lastOrganRow && kind < kindCount;
            meanGrid_->setValue(row - 1, kind - 1, means_.figure(row, kind));
            meanGrid_->setColours(row - 1, kind - 1,
                {figureBackground, coloured ? meanDoseTextColour(means_.colour(row, kind)) : QColor()});
        }
    }
}

void RadionuclideEditor::keep(const Result<RadionuclideTable>& stored, const QString& what)
{
    // On failure table_ keeps its earlier contents, and the callers' redraw then shows those
    // again. On success the whole table is replaced, not just the totals.
    if (!stored) {
        ui::SayOk({what, stored.error().message});
        return;
    }
    table_ = *stored;
}

void RadionuclideEditor::deriveCounts()
{
    // The call is given only the bank and the owner, so it works from the stored record: anything
    // typed but not yet stored would be missing from the totals.
    keep(storeRadionuclideCountTotals(workspace_.bank, owner_), u"Итоги исследований не записаны."_s);
    showCounts();
}

void RadionuclideEditor::deriveDoses()
{
    keep(storeRadionuclideDoseTotals(workspace_.bank, owner_), u"Итоги доз не записаны."_s);
    showDoses();
}

Decimal typedThreshold(const QLineEdit& box)
{
    // An empty box or text that does not parse counts as a threshold of zero.
    return Decimal::parse(box.text()).value_or(Decimal());
}

void RadionuclideEditor::runMeanStep()
{
    means_ = radionuclideMeanStep(table_, typedThreshold(*threshold_));
    // Each mismatch gets its own message box, closed before the next one opens and before the new
    // figures are drawn.
    for (const QStringList& mismatch : means_.mismatches) {
        ui::SayOk(mismatch);
    }
    showMeans();
    // The warning comes after showMeans, so the red figures it speaks of are already on the page.
    // A read-only year shows the same colours without the warning, as its data cannot be corrected
    // here.
    if (means_.anyRed && editable_) {
        warnOfHighMeanDoses();
    }
}

void RadionuclideEditor::recolourByThresholdAlone()
{
    // Changes only the colours in means_; the figures stay, and neither the mismatch messages nor
    // the red warning appear. Those belong to runMeanStep.
    recolourByThreshold(means_, typedThreshold(*threshold_));
    showMeans();
}

void RadionuclideEditor::pressTotals(Page page)
{
    storeTyping();
    if (page == CountPage) {
        deriveCounts();
    } else {
        deriveDoses();
    }
}

void RadionuclideEditor::computeDoses()
{
    // Done before the question, so what was typed is stored even if the answer is no, and the
    // computation works from the latest counts.
    storeTyping();
    if (!ui::SayYN({u"Провести расчет доз по таблицы средних доз?"_s})) {
        return;
    }
    const Result<TypicalDoses> typical = loadTypicalDoses(workspace_.bank);
    if (!typical) {
        ui::SayOk({u"Расчет доз не проведен."_s, typical.error().message});
        // Nothing has been written at this point, so the stored doses stay as they were.
        return;
    }
    keep(storeDosesFromTypical(workspace_.bank, owner_, *typical), u"Расчет доз не проведен."_s);
    // The button sits beside the count page, so these doses are seen only once the dose page is
    // opened.
    showDoses();
}

void RadionuclideEditor::print()
{
    // Prints means_ as it stands, with the page's current figures and threshold colours; nothing
    // is computed again.
    ui::showReport(printRadionuclideMeans(workspace_.bank, owner_.year, workspace_.context.sh_name, means_));
}

void RadionuclideEditor::exit()
{
    storeTyping();
    if (editable_) {
        // Stores the totals of the table in one call. The returned table is not kept because the
        // window closes next; on failure the window stays open, so the user can try again.
        const Result<RadionuclideTable> derived = storeRadionuclideTotals(workspace_.bank, owner_);
        if (!derived) {
            ui::SayOk({u"Итоги таблицы не записаны."_s, derived.error().message});
            return;
        }
    }
    accept();
}

}  // namespace

void showRadionuclideEditor(Workspace& workspace, const FormOwner& owner)
{
    const Result<std::optional<RadionuclideTable>> table = loadRadionuclideTable(workspace.bank, owner);
    if (!table) {
        ui::SayOk({u"Таблица радионуклидных исследований не прочитана."_s, table.error().message});
        return;
    }
    // Two different failures are told apart: an error in the Result means the table could not be
    // read, while an empty optional means it was read but holds no record for this owner and year.
    if (!*table) {
        ui::SayOk({u"Таблица радионуклидных исследований не прочитана."_s,
            u"В таблице %1 нет записи за %2 год."_s.arg(
                QDir::toNativeSeparators(QDir(workspace.bank.folder()).filePath(owner.radionuclideTable() + u".dbf"_s)),
                owner.year)});
        return;
    }
    // The first asterisk opens the Result and the second the optional, which is valid only after
    // both checks above. The editor keeps its own copies of owner and table but only a reference
    // to the workspace, which must outlive the modal run.
    RadionuclideEditor editor(workspace, owner, **table);
    ui::runModal(editor);
}

}  // namespace voskel::tables
