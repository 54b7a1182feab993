#include "register/windows/organisation_list_window.h"

#include "platform/dbf/database.h"
#include "register/deletion.h"
#include "register/register_reports.h"
#include "register/windows/card_window.h"
#include "register/windows/code_form_window.h"
#include "register/windows/report_menu_window.h"
#include "shell/context.h"
#include "shell/windows/password_windows.h"
#include "shell/workspace.h"
#include "shell/year_list.h"
#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "ui/report_viewer.h"
#include "ui/wait_window.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::register_ {
namespace {

const QString questionToGoOn = u"Проводить  операцию?"_s;
const QString areYouSure = u"Вы УВЕРЕНЫ в своем решении!"_s;

/// The short-name column's editor: as long as the field, and what is typed
/// goes to the list's rename, once, and only when it differs.
class NameDelegate : public QStyledItemDelegate
{
public:
    NameDelegate(int longestName, std::function<void(int, const QString&)> store, QObject* parent)
        : QStyledItemDelegate(parent)
        , longestName_(longestName)
        , store_(std::move(store))
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* box = qobject_cast<QLineEdit*>(editor)) {
            box->setMaxLength(longestName_);
            box->setAccessibleName(u"Краткое наименование"_s);
        }
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const auto* box = qobject_cast<QLineEdit*>(editor);
        // A message about the name takes the focus from the editor, which then commits once more.
        if (storing_ || !box || box->text() == index.data(Qt::EditRole).toString()) {
            return;
        }
        storing_ = true;
        store_(index.row(), box->text());
        storing_ = false;
    }

private:
    int longestName_;
    std::function<void(int, const QString&)> store_;
    mutable bool storing_ = false;
};

/// Puts back the current code when an operation on one organisation ends.
class KeptCode
{
public:
    explicit KeptCode(Context& context)
        : context_(context)
        , code_(context.gcCodPr)
    {
    }
    ~KeptCode() { context_.gcCodPr = code_; }
    KeptCode(const KeptCode&) = delete;
    KeptCode& operator=(const KeptCode&) = delete;

private:
    Context& context_;
    QString code_;
};

QPushButton* listButton(const QString& caption, const QString& spoken, const QString& tip)
{
    QPushButton* button = ui::pushButton(caption);
    button->setAccessibleName(spoken);
    button->setToolTip(tip);
    return button;
}

}  // namespace

/// The buttons beside the grid, by what they do.
struct OrganisationListWindow::Buttons
{
    QPushButton* choose;
    QPushButton* card;
    QPushButton* copy;
    QPushButton* archive;
    QPushButton* transfer;
    QPushButton* checks;
    QPushButton* deleteAll;
    QPushButton* names;
    QPushButton* reports;
    QPushButton* code;
    QPushButton* exit;
};

OrganisationListWindow::OrganisationListWindow(Workspace& workspace, const ListActions& actions, OrganisationList& list)
    : Window(u"Список организаций"_s, ui::Closing::ByButtonsOnly)
    , workspace_(workspace)
    , actions_(actions)
    , list_(list)
    , years_(new QComboBox)
    , grid_(new QTableView)
    , count_(ui::shownValue(QString(), u"Всего"_s))
    , readRow_(new QWidget)
    , readCount_(ui::shownValue(QString(), u"Прочитано организаций"_s))
    , searchText_(new QLineEdit)
    , searchButton_(ui::pushButton(u"По&иск"_s))
    , resetButton_(listButton(u"&Сброс"_s, u"Сброс"_s, u"Возвращение к исходному состоянию"_s))
    , deleteButton_(listButton(u"&Удаление"_s, u"Удаление"_s, u"Удаление всей информации об организации"_s))
{
    setUpYears();
    setUpGrid();
    setUpCountAndSearch();
    const Buttons buttons = makeButtons();
    // The grid stays usable on an empty year: it shows its headings, and nothing more.
    needRows_ = {buttons.choose, buttons.card, buttons.copy, buttons.archive, buttons.transfer, buttons.checks,
        buttons.deleteAll, buttons.names, buttons.reports, searchText_};
    connectControls(buttons);
    layOut(buttons);
    fitHeightToRows();

    const QString& entered = workspace_.context.Str_NewO;
    goTo(entered.isEmpty() ? 0 : list_.firstRowBeginningWith(entered).value_or(0));
}

void OrganisationListWindow::setUpYears()
{
    const Result<QStringList> years = shell::yearList(workspace_.bank);
    years_->addItems(years ? *years : QStringList());
    if (years_->findText(list_.year()) < 0) {
        years_->addItem(list_.year());
    }
    years_->setCurrentText(list_.year());
    years_->setAccessibleName(u"Год"_s);
}

void OrganisationListWindow::setUpGrid()
{
    grid_->setModel(&list_);
    grid_->setAccessibleName(u"Список организаций"_s);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click, like Enter, opens the workbench; the short name is edited by typing or F2.
    grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    grid_->setTabKeyNavigation(false);
    grid_->setWordWrap(false);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
    grid_->horizontalHeader()->setSectionResizeMode(OrganisationList::NameColumn, QHeaderView::Stretch);
    // The archive column leaves room beside its heading.
    grid_->horizontalHeader()->setSectionResizeMode(OrganisationList::ArchiveColumn, QHeaderView::Fixed);
    grid_->horizontalHeader()->resizeSection(OrganisationList::ArchiveColumn,
        grid_->horizontalHeader()->sectionSizeHint(OrganisationList::ArchiveColumn)
            + grid_->fontMetrics().averageCharWidth() * 2);
    grid_->setItemDelegateForColumn(OrganisationList::NameColumn,
        new NameDelegate(
            list_.longestName(), [this](int position, const QString& name) { rename(position, name); }, grid_));
    grid_->setMinimumWidth(grid_->fontMetrics().averageCharWidth() * 90);
    grid_->installEventFilter(this);
}

void OrganisationListWindow::setUpCountAndSearch()
{
    // The counters show up to 99,999 organisations whole.
    count_->setFixedWidth(ui::widthShowing(*count_, u"99999"_s));
    count_->setAlignment(Qt::AlignRight);
    searchText_->setAccessibleName(u"Поиск организации"_s);
    searchText_->installEventFilter(this);
    searchButton_->setEnabled(false);
    resetButton_->setEnabled(false);
    setEnterButton(searchButton_);
}

OrganisationListWindow::Buttons OrganisationListWindow::makeButtons()
{
    Buttons buttons {
        listButton(u"&В  ы  б  о  р"_s, u"Выбор"_s, u"Просмотр/редактирование информации о форме №3-ДОЗ"_s),
        listButton(u"&Организация"_s, u"Организация"_s, u"Ввод/редактирование/просмотр реквизитов организации"_s),
        listButton(u"&К о п и я"_s, u"Копия"_s, u"Копирование информации об организации на следующий год"_s),
        listButton(u"В &архив\\Из архива"_s, u"В архив или из архива"_s,
            u"Перевод информации об организации в архив и обратно"_s),
        listButton(
            u"&Файл передачи"_s, u"Файл передачи"_s, u"Создание файла передачи информации выбранной организации"_s),
        listButton(u"&Проверка информации"_s, u"Проверка информации"_s, u"Проверка информации по полной схеме"_s),
        listButton(u"Удаление вс&ех"_s, u"Удаление всех"_s, u"Удаление всей информации за год"_s),
        listButton(
            u"Органи&зации"_s, u"Организации"_s, u"Вывод наименований организаций и ответственных  лиц в Word"_s),
        listButton(u"О т &ч е т ы"_s, u"Отчеты"_s, u"Вывод наименований организаций и доз в Word"_s),
        listButton(u"Номер регистрации"_s, u"Номер регистрации"_s, u"Просмотр/замена номера регистрации организации"_s),
        ui::exitButton(),
    };
    // The code replacement stays out of the users' reach: its button is never shown.
    buttons.code->hide();
    return buttons;
}

void OrganisationListWindow::connectControls(const Buttons& buttons)
{
    connect(years_, &QComboBox::currentTextChanged, this, &OrganisationListWindow::chooseYear);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &OrganisationListWindow::refreshControls);
    connect(grid_, &QTableView::activated, this, &OrganisationListWindow::openWorkbench);
    connect(buttons.choose, &QPushButton::clicked, this, &OrganisationListWindow::openWorkbench);
    connect(buttons.card, &QPushButton::clicked, this, &OrganisationListWindow::openCard);
    connect(buttons.copy, &QPushButton::clicked, this, &OrganisationListWindow::copy);
    connect(buttons.archive, &QPushButton::clicked, this, &OrganisationListWindow::toggleArchive);
    connect(deleteButton_, &QPushButton::clicked, this, &OrganisationListWindow::deleteOrganisation);
    connect(buttons.transfer, &QPushButton::clicked, this, &OrganisationListWindow::writeTransferFile);
    connect(buttons.checks, &QPushButton::clicked, this, &OrganisationListWindow::runChecks);
    connect(buttons.deleteAll, &QPushButton::clicked, this, &OrganisationListWindow::deleteWholeYear);
    connect(buttons.names, &QPushButton::clicked, this, &OrganisationListWindow::printNames);
    connect(buttons.reports, &QPushButton::clicked, this, &OrganisationListWindow::printDoseReports);
    connect(buttons.code, &QPushButton::clicked, this, &OrganisationListWindow::replaceRegistrationCode);
    connect(searchButton_, &QPushButton::clicked, this, &OrganisationListWindow::search);
    connect(resetButton_, &QPushButton::clicked, this, &OrganisationListWindow::dropSearch);
    connect(buttons.exit, &QPushButton::clicked, this, &QDialog::accept);
}

QLayout* OrganisationListWindow::buttonGroups(const Buttons& buttons)
{
    auto* one = new QGroupBox(u"[ ОДНА организация ]"_s);
    auto* oneLayout = new QVBoxLayout(one);
    for (QPushButton* button :
        {buttons.choose, buttons.card, buttons.copy, buttons.archive, deleteButton_, buttons.transfer, buttons.code}) {
        oneLayout->addWidget(button);
    }
    auto* all = new QGroupBox(u"[ ВСЕ органиции ]"_s);
    auto* allLayout = new QVBoxLayout(all);
    for (QPushButton* button : {buttons.checks, buttons.deleteAll, buttons.names, buttons.reports}) {
        allLayout->addWidget(button);
    }
    // The names list's counter stays after the print, showing the number printed.
    readCount_->setFixedWidth(ui::widthShowing(*readCount_, u"99999"_s));
    readCount_->setAlignment(Qt::AlignRight);
    readCount_->setFocusPolicy(Qt::NoFocus);
    auto* readLayout = new QHBoxLayout(readRow_);
    readLayout->setContentsMargins(0, 0, 0, 0);
    QLabel* readLabel = ui::plainLabel(u"Прочитано организаций"_s);
    readLabel->setBuddy(readCount_);
    readLayout->addWidget(readLabel);
    readLayout->addWidget(readCount_);
    readRow_->hide();
    allLayout->addWidget(readRow_);
    // The buttons of both groups are one width, with room beside the longest caption.
    const std::initializer_list<QPushButton*> shown {buttons.choose, buttons.card, buttons.copy, buttons.archive,
        deleteButton_, buttons.transfer, buttons.checks, buttons.deleteAll, buttons.names, buttons.reports};
    int buttonWidth = 0;
    for (QPushButton* button : shown) {
        buttonWidth = std::max(buttonWidth, button->sizeHint().width());
    }
    for (QPushButton* button : shown) {
        button->setMinimumWidth(buttonWidth + fontMetrics().averageCharWidth() * 3);
    }
    auto* column = new QVBoxLayout;
    column->addWidget(one);
    column->addWidget(all);
    column->addStretch(1);
    return column;
}

void OrganisationListWindow::layOut(const Buttons& buttons)
{
    auto* yearLabel = new QLabel(u"&Год"_s);
    yearLabel->setBuddy(years_);
    QLayout* groups = buttonGroups(buttons);

    auto* top = new QHBoxLayout;
    top->addWidget(yearLabel);
    top->addWidget(years_);
    top->addStretch(1);
    auto* countLabel = ui::plainLabel(u"Всего"_s);
    countLabel->setBuddy(count_);
    top->addWidget(countLabel);
    top->addWidget(count_);

    auto* middle = new QHBoxLayout;
    middle->addWidget(grid_, 1);
    middle->addLayout(groups);

    auto* searchLabel = ui::plainLabel(u"[ Поиск организации по совпадению с заданной строкой ]"_s);
    searchLabel->setBuddy(searchText_);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchText_, 1);
    searchRow->addWidget(searchButton_);
    searchRow->addWidget(resetButton_);
    searchRow->addSpacing(searchRow->spacing() * 6);
    searchRow->addWidget(buttons.exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(searchLabel);
    layout->addLayout(searchRow);

    const QList<QWidget*> tabOrder {years_, grid_, buttons.choose, buttons.card, buttons.copy, buttons.archive,
        deleteButton_, buttons.transfer, buttons.checks, buttons.deleteAll, buttons.names, buttons.reports, searchText_,
        searchButton_, resetButton_, buttons.exit};
    for (qsizetype i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
}

void OrganisationListWindow::fitHeightToRows()
{
    // Tall enough for the year's rows, as far as the screen allows, and never below the buttons.
    const int rowsHeight = grid_->horizontalHeader()->sizeHint().height()
        + grid_->verticalHeader()->defaultSectionSize() * (list_.rowCount() + 1) + grid_->frameWidth() * 2;
    int height = sizeHint().height() + std::max(0, rowsHeight - grid_->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // What the screen holds, less room for the frame's title bar.
        height = std::min(height, screen->availableGeometry().height() - fontMetrics().height() * 3);
    }
    resize(sizeHint().width(), std::max(height, minimumSizeHint().height()));
}

void OrganisationListWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        reject();
        return;
    }
    Window::keyPressEvent(event);
}

bool OrganisationListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == searchText_) {
            searchButton_->setEnabled(true);
        } else if (watched == grid_) {
            searchButton_->setEnabled(false);
        }
    }
    return Window::eventFilter(watched, event);
}

int OrganisationListWindow::currentPosition() const
{
    return grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
}

const OrganisationRow& OrganisationListWindow::chosen()
{
    const OrganisationRow& row = list_.row(currentPosition());
    chooseOrganisation(workspace_.context, list_.year(), row);
    return row;
}

void OrganisationListWindow::goTo(int position)
{
    if (list_.rowCount() > 0) {
        const QModelIndex index
            = list_.index(std::clamp(position, 0, list_.rowCount() - 1), OrganisationList::NameColumn);
        grid_->setCurrentIndex(index);
        grid_->scrollTo(index);
    }
    refreshControls();
    grid_->setFocus();
}

void OrganisationListWindow::refreshControls()
{
    const bool rowsShown = list_.rowCount() > 0;
    for (QWidget* control : std::as_const(needRows_)) {
        control->setEnabled(rowsShown);
    }
    deleteButton_->setEnabled(rowsShown && !list_.row(currentPosition()).archived);
    count_->setText(QString::number(list_.rowCount()));
}

void OrganisationListWindow::beginOperation()
{
    searchButton_->setEnabled(false);
    resetButton_->setEnabled(false);
}

void OrganisationListWindow::chooseYear()
{
    // Arrows in the chooser go on through the years: the focus stays where the year was chosen.
    const bool chosenInChooser = years_->hasFocus();
    workspace_.context.gnYearW = years_->currentText();
    list_.showYear(workspace_.context.gnYearW);
    beginOperation();
    goTo(0);
    if (list_.rowCount() == 0 || chosenInChooser) {
        years_->setFocus();
    }
}

void OrganisationListWindow::search()
{
    const SearchOutcome outcome = list_.search(searchText_->text());
    searchButton_->setEnabled(false);
    resetButton_->setEnabled(outcome == SearchOutcome::Found);
    if (outcome == SearchOutcome::NothingFound) {
        ui::SayOk({u"Организаций с такой строкой не зарегистрировано!"_s});
        refreshControls();
        searchText_->setFocus();
        return;
    }
    goTo(0);
}

void OrganisationListWindow::dropSearch()
{
    searchText_->clear();
    list_.showYear(list_.year());
    resetButton_->setEnabled(false);
    goTo(0);
}

void OrganisationListWindow::rename(int position, const QString& name)
{
    const Result<int> moved = list_.rename(position, name);
    if (!moved) {
        ui::tellFailure(u"Краткое наименование НЕ изменено!"_s, moved.error());
        // The message took the focus from the editor, which closes without giving it back: the row takes it.
        goTo(position);
        return;
    }
    grid_->scrollTo(list_.index(*moved, OrganisationList::NameColumn));
}

void OrganisationListWindow::openWorkbench()
{
    if (!actions_.workbench || list_.rowCount() == 0) {
        return;
    }
    KeptCode kept(workspace_.context);
    const QString name = chosen().shortName;
    beginOperation();
    actions_.workbench(workspace_);
    list_.refresh();
    if (list_.rowCount() == 0) {
        accept();
        return;
    }
    goTo(list_.rowFoundAgain(name));
}

void OrganisationListWindow::openCard()
{
    KeptCode kept(workspace_.context);
    const int position = currentPosition();
    (void)chosen();
    beginOperation();
    showOrganisationCard(workspace_);
    goTo(position);
}

void OrganisationListWindow::copy()
{
    KeptCode kept(workspace_.context);
    const QString year = list_.year();
    const OrganisationRow source = chosen();
    beginOperation();
    const CopyOutcome outcome = copyOrganisation(workspace_, year, source.code);
    workspace_.context.gnYearW = year;
    list_.showYear(year);
    goTo(list_.firstRowBeginningWith(year + outcome.shortName.leftJustified(list_.longestName())).value_or(0));
}

void OrganisationListWindow::toggleArchive()
{
    const int position = currentPosition();
    const OrganisationRow& row = chosen();
    beginOperation();
    const ui::HiddenWhileStepRuns hidden;
    const QString& name = workspace_.context.sh_name;
    if (row.archived) {
        if (ui::SayYN({u"Информация уже имеет статус АРХИВ!"_s, u" "_s, u"      Снять статус АРХИВ?"_s})) {
            if (const Result<> lifted = list_.setArchived(position, false); !lifted) {
                ui::tellFailure(u"Статус АРХИВ НЕ снят!"_s, lifted.error());
            } else {
                ui::SayOk({u"С информации снят статус АРХИВ."_s});
            }
        }
    } else if (ui::SayYN(
                   {u"В архиве редактирование ЗАПРЕЩЕНО!"_s, u" "_s, u"Организация: "_s + name, u" "_s, questionToGoOn})
        && ui::SayYN({areYouSure, u" "_s, questionToGoOn})) {
        if (const Result<> given = list_.setArchived(position, true); !given) {
            ui::tellFailure(u"Статус АРХИВ НЕ присвоен!"_s, given.error());
        } else {
            ui::SayOk({u"Информации присвоен статус АРХИВ."_s});
        }
    }
    goTo(position);
}

void OrganisationListWindow::deleteOrganisation()
{
    const int position = currentPosition();
    if (list_.row(position).archived) {
        ui::SayOk({u"Информация имеет статус архив и НЕ МОЖЕТ БЫТЬ УДАЛЕНА!"_s});
        goTo(position);
        return;
    }
    KeptCode kept(workspace_.context);
    const QString year = list_.year();
    const QString code = chosen().code;
    const QString name = workspace_.context.sh_name;
    beginOperation();
    const ui::HiddenWhileStepRuns hidden;
    if (!ui::SayYN({u"После удаления все данные об организации будут УТРАЧЕНЫ!"_s, u" "_s, u"Организация: "_s + name,
            u" "_s, questionToGoOn})
        || !ui::SayYN({areYouSure, u" "_s, questionToGoOn})) {
        goTo(position);
        return;
    }
    if (const Result<> deleted = deleteOrganisationYear(workspace_.bank, year, code); !deleted) {
        ui::tellFailure(u"Информация об организации НЕ удалена!"_s, deleted.error());
        list_.refresh();
        goTo(position);
        return;
    }
    ui::SayOk({u"Информация на "_s + year + u"  год"_s, u" "_s, u"организации "_s + name, u" "_s,
        u"удалена из базы данных!"_s});
    list_.refresh();
    if (list_.rowCount() == 0) {
        accept();
        return;
    }
    goTo(0);
}

void OrganisationListWindow::deleteWholeYear()
{
    const QString year = list_.year();
    if (!ui::SayYN({u"Провести удаление ВСЕЙ информации за "_s + year + u" год?"_s, u" "_s,
            u"Удаляются также и организации имеющие статус \"Архив\"."_s})) {
        return;
    }
    beginOperation();
    if (shell::checkAdministratorPassword(workspace_.settings)
        && ui::SayYN({u"Провести удаление информации за "_s + year + u" год?"_s})
        && ui::SayYN({areYouSure, u" "_s, questionToGoOn})) {
        const ui::HiddenWhileStepRuns hidden;
        // A year of thousands of organisations takes seconds: the notice tells that it goes on.
        if (const Result<> deleted
            = ui::whilePleaseWait(windowTitle(), [&] { return deleteYear(workspace_.bank, year); });
            !deleted) {
            ui::tellFailure(u"Информация за "_s + year + u" год НЕ удалена!"_s, deleted.error());
            list_.refresh();
            goTo(0);
            return;
        }
        ui::SayOk({u"Удалена информация за "_s + year + u" г.!"_s});
        accept();
        return;
    }
    goTo(0);
}

void OrganisationListWindow::writeTransferFile()
{
    KeptCode kept(workspace_.context);
    const QString year = list_.year();
    const OrganisationRow row = chosen();
    beginOperation();
    const ui::HiddenWhileStepRuns hidden;
    const Result<bool> rejected = listOkpoError(workspace_.bank, year, row.code);
    if (!rejected) {
        ui::tellFailure(u"Файл передачи НЕ создан!"_s, rejected.error());
    } else if (!*rejected) {
        if (actions_.transferFile) {
            actions_.transferFile(workspace_);
        }
    } else if (ui::SayYN({u"Информация в MOZ содержит ОШИБКИ!"_s, u"Файл передачи создать нельзя!"_s, u" "_s,
                   u"Показать ОШИБКИ?"_s})) {
        if (const Result<> header = writeReportHeader(workspace_.bank, year, workspace_.context.name_ter); !header) {
            ui::tellFailure(u"Список ошибок НЕ создан!"_s, header.error());
        } else {
            ui::showReport(printRegisterReport(workspace_.bank, u"comm_err"_s));
        }
    }
    list_.refresh();
    goTo(list_.rowFoundAgain(row.shortName));
}

void OrganisationListWindow::runChecks()
{
    if (!actions_.checks) {
        return;
    }
    beginOperation();
    actions_.checks(workspace_, list_.codesShown());
    goTo(0);
}

void OrganisationListWindow::printNames()
{
    beginOperation();
    readCount_->setText(QString::number(printNamesList(workspace_, list_.codesShown())));
    readRow_->show();
    goTo(currentPosition());
}

void OrganisationListWindow::printDoseReports()
{
    beginOperation();
    showDoseReports(workspace_, list_.codesShown());
    readCount_->setText(u"0"_s);
    goTo(0);
}

void OrganisationListWindow::replaceRegistrationCode()
{
    workspace_.context.Str_NewO.clear();
    KeptCode kept(workspace_.context);
    const OrganisationRow row = chosen();
    beginOperation();
    replaceCode(workspace_, list_.year(), row.code);
    list_.refresh();
    goTo(list_.rowFoundAgain(row.shortName));
}

void showOrganisationList(Workspace& workspace, const ListActions& actions)
{
    auto list = OrganisationList::open(workspace.bank);
    if (!list) {
        ui::tellFailure(u"Список организаций НЕ открыт!"_s, list.error());
        return;
    }
    if ((*list)->isRegisterEmpty()) {
        ui::SayOk({u"Список организаций пуст!"_s});
        return;
    }
    Context& context = workspace.context;
    const Context saved = context;
    if (context.Str_NewO.isEmpty()) {
        const Result<QStringList> years = shell::yearList(workspace.bank);
        if (!years) {
            ui::tellFailure(u"Список организаций НЕ открыт!"_s, years.error());
            return;
        }
        context.gnYearW = openingYear(*years, context.gnYearW);
    }
    (*list)->showYear(context.gnYearW);
    {
        OrganisationListWindow window(workspace, actions, **list);
        context.Str_NewO.clear();
        ui::runModal(window);
    }
    context.gnYearW = saved.gnYearW;
    context.glYearE = saved.glYearE;
    context.gcCodPr = saved.gcCodPr;
    context.gcStrF = saved.gcStrF;
}

}  // namespace voskel::register_
