/*
 * Runs the modal editor of one owner's counts, doses and mean doses on three tabs. Opening loads
 * the reference doses and the stored figures; a typed cell goes to the bank first and then to
 * `table_`. Totals are derived through the bank, and the result replaces `table_` and is drawn on
 * its page. Turning a page stores the typing, brings the page left up to date and then prepares
 * the page entered. The exit button is enabled only on the mean-dose page, so the mean-dose step
 * has been run or tried before the window is left.
 */
#include "tables/windows/main_table_editor.h"

#include "platform/dbf/database.h"
#include "shell/context.h"
#include "shell/workspace.h"
#include "tables/derive.h"
#include "tables/field_shapes.h"
#include "tables/main_table_records.h"
#include "tables/mean_dose_print.h"
#include "tables/mean_doses.h"
#include "tables/reference_correction.h"
#include "tables/reference_doses.h"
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
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::tables {

namespace {

// The values are the tab indexes, so they have to follow the order in which `layPages` adds the
// tabs.
enum Page { CountPage = 0, DosePage = 1, MeanPage = 2 };

const QColor wrongRowBackground(255, 0, 0);
const QColor rightTotalBackground(192, 192, 192);
const QColor rightExaminationsBackground(255, 255, 255);
const QColor meanDoseBackground(255, 255, 255);

constexpr int meanDoseTextWidth = 8;

/// The eight method columns under the page's heading, each with its width and decimals;
/// the film radiographs are headed "пленочн." on the pages of figures and "пленочные" on
/// the page of mean doses.
QList<ui::GridColumn> methodColumns(
    const QString& pageHeading, int width, int decimals, const QString& filmRadiographs = u"пленочн."_s)
{
    struct Method
    {
        QStringList headings;
        QString toolTip;
    };
    // Indexed by column number below, so the order has to be that of the table's method columns.
    const QList<Method> methods {
        {{u"Флюорограммы"_s, u"пленочн."_s}, {}},
        {{u"Флюорограммы"_s, u"цифровые"_s}, {}},
        {{u"Рентгенограммы"_s, filmRadiographs}, {}},
        {{u"Рентгенограммы"_s, u"цифровые"_s}, {}},
        {{u"Р С"_s}, u"Рентгеноскопии"_s},
        {{u"К Т"_s}, u"Компьютерные томографии"_s},
        {{u"С И"_s}, u"Специальные исследования"_s},
        {{u"Прочие методы"_s}, u"Прочие"_s},
    };
    QList<ui::GridColumn> columns;
    for (int column = 0; column < methodColumnCount; ++column) {
        const Method& method = methods[column];
        // The heading list starts with the page's heading: a fluorography column gets three
        // entries, "Р С" only two.
        columns.append({QStringList {pageHeading} + method.headings, QString::number(printedColumn(column)),
            method.toolTip, width, decimals});
    }
    return columns;
}

/// Rows 01 to 18 with the layout's titles; row 18 set apart.
QList<ui::GridRow> mainTableRows(FormLayout layout)
{
    QList<ui::GridRow> rows;
    // Table rows count from 1 and grid rows from 0, so row 18 becomes grid row 17; the grid's
    // callbacks add the 1 back.
    for (int row = 1; row <= totalRow; ++row) {
        rows.append({QString::number(row).rightJustified(2, u'0'), screenRowTitle(layout, row),
            screenRowHint(layout, row), row == totalRow});
    }
    return rows;
}

ui::GridShape pageShape(const QString& name, QList<ui::GridColumn> columns, FormLayout layout,
    std::function<ui::CellKind(int row, int column)> kind)
{
    ui::GridShape shape;
    shape.name = name;
    shape.columns = std::move(columns);
    shape.rows = mainTableRows(layout);
    shape.kind = std::move(kind);
    return shape;
}

ui::CellKind gridKind(int row, int column)
{
    // There is no default label, so a compiler can point out a new state that is not handled here.
    // Derived cells leave the switch and are shown without being typeable.
    switch (cellState(row, column)) {
    case CellState::Typeable:
        return ui::CellKind::Typeable;
    case CellState::Hidden:
        return ui::CellKind::Absent;
    case CellState::Derived:
        break;
    }
    return ui::CellKind::Shown;
}

ui::GridShape countPageShape(const FormOwner& owner)
{
    // The field of row 1, column 0 sets the width and decimals of the whole page, totals included.
    const dbf::Field count = shippedFieldShape(owner.countTable(), countField(1, 0));
    QList<ui::GridColumn> columns = methodColumns(u"Количество процедур по видам, ед"_s, count.length, count.decimals);
    const QString allExaminations = u"Общееколичество проведенных исследований, ед."_s;
    // The total is appended before the examinations because `showChecked` colours these grid
    // columns by `rowTotalColumn` and `examinationsColumn`; the order has to agree with those
    // indexes.
    columns.append(
        {{u"Количество, ед."_s, u"процедур"_s}, u"11"_s, allExaminations, count.length, count.decimals, true});
    columns.append({{u"Количество, ед."_s, u"исследов."_s}, u"12"_s, allExaminations, count.length, count.decimals});
    return pageShape(
        u"Процедуры"_s, columns, owner.layout(), [](int row, int column) { return gridKind(row + 1, column); });
}

ui::GridShape dosePageShape(const FormOwner& owner)
{
    const dbf::Field dose = shippedFieldShape(owner.doseTable(), doseField(1, 0));
    QList<ui::GridColumn> columns
        = methodColumns(u"Коллективные годовые дозы пациентов по видам процедур, чел-Зв"_s, dose.length, dose.decimals);
    // The dose page has one column after the methods, the row's sum; examinations have no dose
    // column.
    columns.append({{u"Сумм. доза, чел-Зв"_s}, u"11"_s, u"Суммапная коллективная доза, чел-Зв (сумма граф с 3 по 10)"_s,
        dose.length, dose.decimals, true});
    return pageShape(u"Дозы"_s, columns, owner.layout(), [](int row, int column) { return gridKind(row + 1, column); });
}

ui::GridShape meanDosePageShape(const FormOwner& owner)
{
    return pageShape(u"Средние дозы"_s,
        methodColumns(
            u"Средняя доза пациента по видам процедур на одну процедуру, мЗв"_s, meanDoseTextWidth, 3, u"пленочные"_s),
        owner.layout(), [](int row, int column) {
            // No cell here is typeable: a cell hidden in the table is left out, and the others
            // only show the text that `runMeanDoseStep` sets.
            return cellState(row + 1, column) == CellState::Hidden ? ui::CellKind::Absent : ui::CellKind::Shown;
        });
}

/// The editor window: three pages over one record pair, the totals button as the
/// title of row 18, the correction, print and exit buttons beside them.
class MainTableEditor : public ui::Window
{
public:
    MainTableEditor(Workspace& workspace, FormOwner owner, DoseKind kind, MainTable table, ReferenceDoses reference);

    /// Opening in an editable year: the count totals and the check of procedures.
    void prepare();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The three pages: read only in an archived year, row 18 titled, each typed cell stored.
    void setUpPages();
    /// The pages on their tabs, with the mean-dose step run on a click on its tab.
    void layPages();
    /// The header line, the tabs and the buttons below them.
    void layOut();
    void openNearlyAsWideAsTheScreen();
    [[nodiscard]] QWidget* rowEighteenTitle(bool button);
    void changePage(int page);
    void leave(int page);
    void enter(int page);
    void showCounts();
    void showDoses();
    void showChecked(const ProcedureCheck& check);
    void deriveCounts();
    void deriveDoses();
    void checkProcedures();
    void runMeanDoseStep();
    void pressTotals();
    void correctDoses();
    void print();
    void exit();
    /// Stores what is being typed on every page before anything else acts.
    void storeTyping();

    Workspace& workspace_;
    FormOwner owner_;
    DoseKind kind_;
    // Read once from the context at construction. When false, the grids are read only and the
    // window stores no totals.
    bool editable_;
    // The figures as last loaded, typed or derived. The count and dose pages are drawn from it and
    // the check of procedures reads it, so a change in the bank has to be taken over here as well.
    MainTable table_;
    ReferenceDoses reference_;
    // The result of the last mean-dose step that succeeded; `print` uses it as it stands.
    MeanDosePage meanDoses_;
    // The page last entered. While `changePage` runs it still names the page being left, although
    // the tabs have already moved on.
    int page_ = CountPage;

    QTabWidget* tabs_;
    ui::NumberGrid* counts_;
    ui::NumberGrid* doses_;
    ui::NumberGrid* means_;
    QPushButton* correction_;
    QPushButton* printButton_;
    QPushButton* exitButton_;
};

// The grids are built from `owner_`, not from the parameter, which has been moved from; `owner_`
// therefore has to stay declared before them.
MainTableEditor::MainTableEditor(
    Workspace& workspace, FormOwner owner, DoseKind kind, MainTable table, ReferenceDoses reference)
    : Window(u"Форма №3-ДОЗ. Процедуры, исследования и дозы пациентов"_s, ui::Closing::ByButtonsOnly)
    , workspace_(workspace)
    , owner_(std::move(owner))
    , kind_(kind)
    , editable_(workspace.context.glYearE)
    , table_(table)
    , reference_(reference)
    , tabs_(ui::pageTabs())
    , counts_(new ui::NumberGrid(countPageShape(owner_)))
    , doses_(new ui::NumberGrid(dosePageShape(owner_)))
    , means_(new ui::NumberGrid(meanDosePageShape(owner_)))
    , correction_(ui::pushButton(u"&Корекция доз"_s))
    , printButton_(ui::pushButton(u"Пе&чать средних доз"_s))
    , exitButton_(ui::exitButton())
{
    // The order matters: the tabs take grids that already have their row titles, and the window's
    // size hint needs the finished layout.
    setUpPages();
    layPages();
    layOut();
    showCounts();
    showDoses();
    openNearlyAsWideAsTheScreen();
    if (editable_) {
        counts_->focusFirstCell();
    } else {
        // With read-only grids there is no cell to type in, so the keyboard starts on the tabs.
        tabs_->tabBar()->setFocus();
    }
}

void MainTableEditor::setUpPages()
{
    counts_->setReadOnly(!editable_);
    doses_->setReadOnly(!editable_);
    // Each grid needs a title widget of its own, since a widget can have only one parent.
    counts_->setRowTitle(totalRow - 1, rowEighteenTitle(editable_));
    doses_->setRowTitle(totalRow - 1, rowEighteenTitle(editable_));
    means_->setRowTitle(totalRow - 1, ui::plainLabel(u"Средние по столбцу"_s));
    // The bank is written first and `table_` follows only on success, so a refused value never
    // reaches the copy that the check reads. Grid row 0 is stored as row 1.
    counts_->setStore([this](int row, int column, Decimal value) -> Result<> {
        Result<> stored = storeCount(workspace_.bank, owner_, kind_, row + 1, column, value);
        if (stored) {
            table_.setCount(row + 1, column, value);
        }
        return stored;
    });
    doses_->setStore([this](int row, int column, Decimal value) -> Result<> {
        Result<> stored = storeDose(workspace_.bank, owner_, kind_, row + 1, column, value);
        if (stored) {
            table_.setDose(row + 1, column, value);
        }
        return stored;
    });
    // Gives the page its background before the first step has set any text; the empty second
    // colour leaves the text colour unset.
    for (int row = 0; row < means_->rowCount(); ++row) {
        for (int column = 0; column < means_->columnCount(); ++column) {
            means_->setColours(row, column, {meanDoseBackground, {}});
        }
    }
}

void MainTableEditor::layPages()
{
    // Cells wide enough for every digit of their fields may make the pages wider than a
    // small screen: they scroll sideways there.
    tabs_->addTab(ui::sidewaysScrolled(counts_), u"&Процедуры"_s);
    tabs_->addTab(ui::sidewaysScrolled(doses_), u"&Дозы"_s);
    tabs_->addTab(ui::sidewaysScrolled(means_), u"&Средние дозы"_s);
    tabs_->setAccessibleName(u"Страницы таблицы"_s);
    // A mouse press goes to the widget under the pointer, so the filter is set on the grid and on
    // each of its parts. Only parts that exist by now are found; one added later would not be
    // watched.
    means_->installEventFilter(this);
    for (QWidget* part : means_->findChildren<QWidget*>()) {
        part->installEventFilter(this);
    }
    // Connected after the tabs are added: the first `addTab` already emits `currentChanged`, which
    // would run `changePage` and derive totals during construction.
    connect(tabs_, &QTabWidget::currentChanged, this, &MainTableEditor::changePage);
    connect(tabs_, &QTabWidget::tabBarClicked, this, [this](int page) {
        // Clicking the tab already in front emits no `currentChanged`, so that case is caught
        // here. When the click comes from another page, `page_` is not yet MeanPage and the step
        // is left to `changePage`.
        if (page == MeanPage && page_ == MeanPage) {
            runMeanDoseStep();
        }
    });
}

void MainTableEditor::layOut()
{
    // Both buttons belong to a single page and are shown by `enter` and hidden by `leave`. Exit
    // keeps its place and is only disabled until page 3 is entered.
    correction_->hide();
    printButton_->hide();
    exitButton_->setEnabled(false);
    connect(correction_, &QPushButton::clicked, this, &MainTableEditor::correctDoses);
    connect(printButton_, &QPushButton::clicked, this, &MainTableEditor::print);
    connect(exitButton_, &QPushButton::clicked, this, &MainTableEditor::exit);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(correction_);
    buttons->addWidget(printButton_);
    buttons->addStretch(1);
    buttons->addWidget(exitButton_);

    QLineEdit* header = ui::shownValue(mainTableHeaderLine(owner_, kind_), u"Заголовок таблицы"_s);
    header->setEnabled(false);
    // The window's layout makes the window the parent of what is added, including the buttons of
    // the nested row, so they are deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);
}

void MainTableEditor::openNearlyAsWideAsTheScreen()
{
    // The cells grow with the window: it opens nearly as wide as the screen, so that
    // a region's totals in bold show whole.
    const QSize room = screen()->availableGeometry().size() * 19 / 20;
    // The preferred size is cut to the room but never goes below the minimum. On a free area of
    // 1920 × 1040 the room is 1824 × 988, so a preferred width of 2100 becomes 1824, while a
    // preferred width of 1200 stays.
    resize(std::max(minimumSizeHint().width(), std::min(sizeHint().width(), room.width())),
        std::max(minimumSizeHint().height(), std::min(sizeHint().height(), room.height())));
}

QWidget* MainTableEditor::rowEighteenTitle(bool button)
{
    if (!button) {
        return ui::plainLabel(u"Всего:"_s);
    }
    QPushButton* totals = ui::pushButton(u"&Всего:"_s);
    // A mouse click on the button leaves the focus in the cell being typed in, so losing focus
    // cannot be relied on to store it; `pressTotals` stores the typing itself.
    totals->setFocusPolicy(Qt::TabFocus);
    connect(totals, &QPushButton::clicked, this, &MainTableEditor::pressTotals);
    return totals;
}

void MainTableEditor::prepare()
{
    // The totals come first, because the check reads `table_`, which `deriveCounts` replaces.
    if (editable_) {
        deriveCounts();
        checkProcedures();
    }
}

void MainTableEditor::keyPressEvent(QKeyEvent* event)
{
    // A key that turned the page is used up here; the others get the window's usual handling.
    if (ui::turnPageByKey(*tabs_, *event)) {
        return;
    }
    Window::keyPressEvent(event);
}

bool MainTableEditor::eventFilter(QObject* watched, QEvent* event)
{
    // A click anywhere on page 3 runs the step once: the press goes no further, so
    // that a part of the page that passes it on to the page does not run it again.
    if (event->type() == QEvent::MouseButtonPress && page_ == MeanPage) {
        runMeanDoseStep();
        return true;
    }
    return Window::eventFilter(watched, event);
}

void MainTableEditor::storeTyping()
{
    counts_->storeTyping();
    doses_->storeTyping();
}

void MainTableEditor::changePage(int page)
{
    // Typing is stored before `leave`, because the totals are derived from the bank's records and
    // would miss a figure still being typed.
    storeTyping();
    {
        // The page left is brought up to date in front, so that the warning of its check
        // stands over the red cells it speaks of; the page picked comes forward after it.
        const QSignalBlocker quiet(tabs_);
        // From page 1 to page 2, for example, the tabs already show 2: they go back to 1, `leave`
        // runs for 1, then 2 comes forward again. Without the blocker these two calls would emit
        // `currentChanged` and enter this method again.
        tabs_->setCurrentIndex(page_);
        leave(page_);
        tabs_->setCurrentIndex(page);
    }
    // Set only after `leave`, which needs the old page, and before `enter`, whose step may open
    // messages while page 3 is current.
    page_ = page;
    enter(page);
}

void MainTableEditor::leave(int page)
{
    switch (page) {
    case CountPage:
        if (editable_) {
            deriveCounts();
            checkProcedures();
        }
        break;
    case DosePage:
        if (editable_) {
            deriveDoses();
        }
        // Hidden whether or not it was shown, so it never stays visible on another page.
        correction_->hide();
        break;
    case MeanPage:
        printButton_->hide();
        // Going back to the figures closes the way out again until page 3 is entered once more.
        exitButton_->setEnabled(false);
        break;
    }
}

void MainTableEditor::enter(int page)
{
    switch (page) {
    case CountPage:
        if (editable_) {
            deriveCounts();
            counts_->focusFirstCell();
        }
        break;
    case DosePage:
        if (editable_) {
            deriveDoses();
            // The correction works on the calculated pair whatever `kind_` is, so the button must
            // not appear for measured doses.
            correction_->setVisible(kind_ == DoseKind::Calculated);
            doses_->focusFirstCell();
        }
        break;
    case MeanPage:
        // Print and exit are offered in an archived year too. The button is shown before it is
        // given the focus, as a hidden widget cannot take it.
        printButton_->show();
        exitButton_->setEnabled(true);
        printButton_->setFocus();
        runMeanDoseStep();
        break;
    }
}

void MainTableEditor::showCounts()
{
    for (int row = 1; row <= totalRow; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            counts_->setValue(row - 1, column, table_.count(row, column));
        }
    }
}

void MainTableEditor::showDoses()
{
    for (int row = 1; row <= totalRow; ++row) {
        for (int column = 0; column < doseColumnCount; ++column) {
            doses_->setValue(row - 1, column, table_.dose(row, column));
        }
    }
}

void MainTableEditor::deriveCounts()
{
    Result<MainTable> derived = storeCountTotals(workspace_.bank, owner_, kind_);
    // On failure `table_` and the page keep their earlier figures.
    if (!derived) {
        ui::tellFailure(u"Итоги процедур и исследований не записаны."_s, derived.error());
        return;
    }
    table_ = *derived;
    showCounts();
}

void MainTableEditor::deriveDoses()
{
    Result<MainTable> derived = storeDoseTotals(workspace_.bank, owner_, kind_);
    if (!derived) {
        ui::tellFailure(u"Итоги доз не записаны."_s, derived.error());
        return;
    }
    table_ = *derived;
    // Only the dose grid is redrawn, although the whole of `table_` has been replaced.
    showDoses();
}

void MainTableEditor::checkProcedures()
{
    const ProcedureCheck check = checkProceduresAgainstExaminations(table_);
    // The rows are coloured before the warning, so that it refers to cells already marked.
    showChecked(check);
    if (check.anyWrong()) {
        warnOfProceduresAgainstExaminations();
    }
}

void MainTableEditor::showChecked(const ProcedureCheck& check)
{
    // Both outcomes are painted, so a row put right since the last check loses its red. Row 18 is
    // not checked: the loop ends at the last body row.
    for (int row = 1; row <= lastBodyRow; ++row) {
        const bool wrong = check.wrongRows[static_cast<std::size_t>(row - 1)];
        counts_->setColours(row - 1, rowTotalColumn, {wrong ? wrongRowBackground : rightTotalBackground, {}});
        counts_->setColours(
            row - 1, examinationsColumn, {wrong ? wrongRowBackground : rightExaminationsBackground, {}});
    }
}

void MainTableEditor::runMeanDoseStep()
{
    // However page 3 was reached, it shows the means of the figures as they now stand.
    Result<MeanDosePage> reached = reachMeanDosePage(workspace_.bank, owner_, kind_, reference_, editable_);
    // After a failure the earlier means stay on the page and in `meanDoses_`.
    if (!reached) {
        ui::tellFailure(u"Итоги доз не записаны."_s, reached.error());
        return;
    }
    meanDoses_ = *reached;
    // Each mismatch is a message of its own, shown before the page is filled.
    for (const QStringList& mismatch : meanDoses_.mismatches) {
        ui::SayOk(mismatch);
    }
    for (int row = 1; row <= totalRow; ++row) {
        for (int column = 0; column < methodColumnCount; ++column) {
            means_->setText(row - 1, column, meanDoses_.text(row, column));
            // Row 18 has no colour of its own: `colour` is asked only for body rows, and an
            // invalid QColor stands for no set text colour.
            const QColor text = row <= lastBodyRow ? meanDoseTextColour(meanDoses_.colour(row, column)) : QColor();
            means_->setColours(row - 1, column, {meanDoseBackground, text});
        }
    }
    // Comes last, when the coloured means are already on the page.
    if (warnsOfHighMeanDoses(meanDoses_, editable_)) {
        warnOfHighMeanDoses();
    }
}

void MainTableEditor::pressTotals()
{
    storeTyping();
    // There is no branch for page 3, whose row 18 title is a plain label and not this button.
    if (page_ == CountPage) {
        deriveCounts();
        checkProcedures();
    } else if (page_ == DosePage) {
        deriveDoses();
    }
}

void MainTableEditor::correctDoses()
{
    // The typing is stored before the question and stays stored if the answer is no. The
    // correction takes its counts from the bank, so a count still being typed would otherwise be
    // missed.
    storeTyping();
    if (!ui::SayYN({u"Провести коррекцию доз по таблицам средних доз?"_s})) {
        return;
    }
    Result<MainTable> corrected = storeDosesCorrectedByReference(workspace_.bank, owner_, reference_);
    if (!corrected) {
        ui::tellFailure(u"Коррекция доз не проведена."_s, corrected.error());
        return;
    }
    // The correction leaves the row sums and row 18 as they were; they follow when `deriveDoses`
    // next runs, on the totals button or on leaving the page.
    table_ = *corrected;
    showDoses();
}

void MainTableEditor::print()
{
    ui::showReport(printMeanDoses(workspace_.bank, owner_.layout(), kind_, meanDoses_));
}

void MainTableEditor::exit()
{
    storeTyping();
    if (editable_) {
        Result<MainTable> derived = storeAllTotals(workspace_.bank, owner_, kind_);
        // The window stays open when the totals cannot be stored, so exit can be tried again.
        if (!derived) {
            ui::tellFailure(u"Итоги таблицы не записаны."_s, derived.error());
            return;
        }
    }
    accept();
}

}  // namespace

QString mainTableHeaderLine(const FormOwner& owner, DoseKind kind)
{
    const QString doses = kind == DoseKind::Calculated ? u"Рассчитанные дозы и процедуры пациентов"_s
                                                       : u"Измеренные дозы и процедуры пациентов"_s;
    // For the year "2020", calculated doses and a region this gives "2020 год.   Рассчитанные дозы
    // и процедуры пациентов в субъекте РФ".
    return owner.year + u" год.   "_s + doses + (owner.isRegion() ? u" в субъекте РФ"_s : QString());
}

void showMainTableEditor(Workspace& workspace, const FormOwner& owner, DoseKind kind)
{
    // Both reads come before the window is built, so a failure ends in a message and no editor
    // opens.
    const Result<ReferenceDoses> reference = loadReferenceDoses(workspace.bank, owner.layout());
    if (!reference) {
        ui::SayOk({u"Таблица средних доз не прочитана."_s, reference.error().message});
        return;
    }
    const Result<std::optional<MainTable>> table = loadMainTable(workspace.bank, owner, kind);
    if (!table) {
        ui::SayOk({u"Таблица процедур и доз не прочитана."_s, table.error().message});
        return;
    }
    // A successful read may still find no record; this is told apart from a failed read and names
    // the count table's file and the year.
    if (!*table) {
        ui::SayOk({u"Таблица процедур и доз не прочитана."_s,
            u"В таблице %1 нет записи за %2 год."_s.arg(
                QDir::toNativeSeparators(QDir(workspace.bank.folder()).filePath(owner.countTable() + u".dbf"_s)),
                owner.year)});
        return;
    }
    // The first star opens the Result, the second the optional; both were checked above.
    MainTableEditor editor(workspace, owner, kind, **table, *reference);
    // Run before the window is shown modally, so it opens with fresh count totals and with wrong
    // rows already marked.
    editor.prepare();
    ui::runModal(editor);
}

}  // namespace voskel::tables
