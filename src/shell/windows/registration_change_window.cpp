/*
 * Lets the user replace the region and department of an installation that is already registered.
 * changeRegistration reads the stored registration and the region list and opens the window only
 * when it has both. Inside, the region page fills regionCode_ and regionName_, the spinner holds
 * the department, and confirm() hands all three to the change in the bank. The outcome decides
 * whether the window stays open, and changed_ carries a rewrite back to the caller.
 */
#include "shell/windows/registration_change_window.h"

#include "shell/registration_change.h"
#include "shell/windows/registration_windows.h"
#include "shell/workspace.h"
#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "ui/wait_window.h"
#include "ui/widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

/// The department field: 0 to 99, always shown with two digits.
class TwoDigitDepartmentSpinner : public DepartmentSpinner
{
protected:
    // Pads with a zero to two places, so 7 is shown as "07" and 42 stays "42". Only the display
    // changes: the value remains a number, and "07" typed in is read back as 7.
    QString textFromValue(int value) const override { return u"%1"_s.arg(value, 2, 10, QChar(u'0')); }
};

// Three characters are added to the width as room for the frame and margins: for 2 characters of 8
// pixels the box is 40 pixels wide.
QLineEdit* narrowValue(const QString& value, const QString& accessibleName, int characters)
{
    QLineEdit* box = ui::shownValue(value, accessibleName);
    box->setFixedWidth(box->fontMetrics().averageCharWidth() * (characters + 3));
    return box;
}

/// Shows one page of `pages`, which then takes the room of that page only, not of the largest.
void showOnly(QStackedWidget& pages, int index)
{
    // A stack asks for the largest size among its pages, but a page with the Ignored policy counts
    // as nothing. The callers follow with adjustSize(), since the window would not shrink to the
    // smaller page by itself.
    for (int page = 0; page < pages.count(); ++page) {
        const QSizePolicy::Policy policy = page == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        pages.widget(page)->setSizePolicy(policy, policy);
    }
    pages.setCurrentIndex(index);
}

}  // namespace

RegistrationChangeWindow::RegistrationChangeWindow(
    dbf::Database& bank, const Registration& stored, const std::vector<FederationSubject>& regions)
    : Window(u"Замена СУБЪЕКТА РФ и номера ОТДЕЛЕНИЯ VOSKEL"_s, ui::Closing::AlsoByEscOrCloseBox)
    , bank_(bank)
    , stored_(stored)
    , regions_(regions)
    , regionCode_(stored.installationCode.left(2))
    , regionName_(stored.regionName)
{
    // The pending region starts as the stored one, so confirming without a choice submits the old
    // region. The code is cut by position, its first two characters being the region and its last
    // two the department: "4507" gives region "45" and department "07".
    regionNameBox_ = ui::shownValue(regionName_, u"Наименование региона"_s);
    regionNameBox_->setMinimumWidth(regionNameBox_->fontMetrics().averageCharWidth() * 72);
    regionCodeBox_ = narrowValue(regionCode_, u"Новый код региона"_s, 2);
    QPushButton* replaceRegion = ui::pushButton(u"&Заменить"_s);
    replaceRegion->setToolTip(u"Выбрать другой субъект РФ из таблицы"_s);
    connect(replaceRegion, &QPushButton::clicked, this, [this] { showRegionPage(); });

    auto* region = new QHBoxLayout;
    QLabel* codeLabel = ui::plainLabel(u"Код региона"_s);
    codeLabel->setBuddy(regionCodeBox_);
    region->addWidget(codeLabel);
    region->addWidget(regionCodeBox_);
    region->addWidget(replaceRegion);
    region->addStretch(1);

    // The order of these two calls fixes the page numbers: showDepartmentPage relies on 0 and
    // showRegionPage on 1.
    pages_ = new QStackedWidget;
    pages_->addWidget(departmentPage());
    pages_->addWidget(regionPage());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(regionNameBox_);
    // Shows the stored code with its two parts set apart, "4507" as "45--07". It stays as it is
    // when another region is picked; only the boxes for the new name and code follow the choice.
    layout->addWidget(ui::plainLabel(u"Текущий регистрационный номер: "_s + stored.installationCode.left(2) + u"--"_s
        + stored.installationCode.right(2)));
    layout->addLayout(region);
    layout->addWidget(pages_, 1);
    // Has to come last, as it uses the stack, the spinner and the confirm button made above.
    showDepartmentPage();
}

// Besides returning the page, this sets spinner_ and confirmButton_, which showDepartmentPage and
// confirm need.
QWidget* RegistrationChangeWindow::departmentPage()
{
    auto* page = new QWidget;
    const QString oldDepartment = stored_.installationCode.right(2);
    spinner_ = new TwoDigitDepartmentSpinner;
    spinner_->setAccessibleName(u"Новый номер отделения VOSKEL"_s);
    // A department part that is not a number converts to 0, so the spinner then starts at 0.
    spinner_->setValue(oldDepartment.toInt());

    auto* numbers = new QGridLayout;
    numbers->addWidget(ui::plainLabel(u"Номер отделения VOSKEL"_s), 0, 0, 1, 3);
    numbers->addWidget(ui::plainLabel(u"Старый номер"_s), 1, 0);
    numbers->addWidget(narrowValue(oldDepartment, u"Старый номер отделения"_s, 2), 1, 1);
    QLabel* newLabel = ui::plainLabel(u"Новый номер"_s);
    newLabel->setBuddy(spinner_);
    numbers->addWidget(newLabel, 2, 0);
    numbers->addWidget(spinner_, 2, 1);
    numbers->addWidget(ui::plainLabel(u"(0 - 99)"_s), 2, 2);
    numbers->setColumnStretch(3, 1);

    confirmButton_ = ui::pushButton(u"&Подтвердить"_s);
    connect(confirmButton_, &QPushButton::clicked, this, [this] { confirm(); });
    QPushButton* cancel = ui::pushButton(u"&Отменить"_s);
    // Cancelling closes the whole window without calling confirm, so a region picked earlier is
    // dropped as well.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QGridLayout;
    buttons->addWidget(ui::plainLabel(u"Введите номера и щелкните по кнопке "_s), 0, 0);
    buttons->addWidget(confirmButton_, 0, 1);
    buttons->addWidget(ui::plainLabel(u"Для отмены операции  щелкните по кнопке "_s), 1, 0);
    buttons->addWidget(cancel, 1, 1);
    buttons->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(numbers);
    layout->addSpacing(layout->spacing() * 2);
    layout->addWidget(ui::plainLabel(u"ВНИМАНИЕ! "_s));
    layout->addWidget(ui::plainParagraph(u"1. Номер отделения регионального банка данных (VOSKEL) необходимо уточнить "
                                         u"у  Головного  KVL, которому Вы и будет отсылать файл передачи."_s));
    layout->addWidget(ui::plainParagraph(
        u"2. Номер отделения регионального банка данных (VOSKEL)  должен быть УНИКАЛЬНЫМ в субъекте РФ"_s));
    layout->addSpacing(layout->spacing() * 2);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return page;
}

QWidget* RegistrationChangeWindow::regionPage()
{
    auto* page = new QWidget;
    // Row n shows regions_[n], and takeRegionOfCurrentRow uses the row as an index. Sorting the
    // grid would break that link and pick a wrong region.
    grid_ = new QTableWidget(int(regions_.size()), 2);
    grid_->setAccessibleName(u"Субъекты и структуры РФ"_s);
    grid_->setHorizontalHeaderLabels({u"Код"_s, u"Наименование региона (структуры)"_s});
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab then leaves the grid for the buttons instead of moving from cell to cell.
    grid_->setTabKeyNavigation(false);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (int row = 0; row < int(regions_.size()); ++row) {
        const FederationSubject& subject = regions_[std::size_t(row)];
        // The table takes ownership of the items it is given.
        grid_->setItem(row, 0, new QTableWidgetItem(subject.code));
        grid_->setItem(row, 1, new QTableWidgetItem(subject.name));
    }
    grid_->resizeColumnToContents(0);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    const int rowHeight = grid_->fontMetrics().height() + 6;
    grid_->verticalHeader()->setDefaultSectionSize(rowHeight);
    // A font 16 pixels high gives rows of 22 and a minimum height of 352. The header takes its
    // share of that, so slightly fewer than 16 rows are sure to be visible.
    grid_->setMinimumHeight(rowHeight * 16);

    takeButton_ = ui::pushButton(u"З&анести данные из таблицы"_s);
    connect(takeButton_, &QPushButton::clicked, this, [this] { takeRegionOfCurrentRow(); });
    QPushButton* keepRegion = ui::pushButton(u"Отменить замену &региона"_s);
    // Going back this way leaves the pending region alone, including one taken on an earlier visit
    // to the table.
    connect(keepRegion, &QPushButton::clicked, this, [this] { showDepartmentPage(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(takeButton_);
    buttons->addStretch(1);
    buttons->addWidget(keepRegion);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui::plainLabel(u"Выберите свой субъект РФ (структуру)  из таблицы"_s));
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    return page;
}

void RegistrationChangeWindow::showDepartmentPage()
{
    // The page is switched first, because the size depends on the page shown and a widget on a
    // hidden page cannot receive the focus. The Enter button is moved too, or Enter would still
    // act for the other page.
    showOnly(*pages_, 0);
    adjustSize();
    setEnterButton(confirmButton_);
    spinner_->setFocus();
}

void RegistrationChangeWindow::showRegionPage()
{
    showOnly(*pages_, 1);
    adjustSize();
    setEnterButton(takeButton_);
    if (!regions_.empty()) {
        // Each visit starts at the first row, not at the region now pending. With an empty list no
        // cell becomes current, and taking the row changes nothing.
        grid_->setCurrentCell(0, 1);
    }
    grid_->setFocus();
}

void RegistrationChangeWindow::takeRegionOfCurrentRow()
{
    const int row = grid_->currentRow();
    // currentRow() is -1 when the grid has no current cell.
    if (row >= 0 && row < int(regions_.size())) {
        regionCode_ = regions_[std::size_t(row)].code.trimmed();
        regionName_ = regions_[std::size_t(row)].name.trimmed();
        regionCodeBox_->setText(regionCode_);
        regionNameBox_->setText(regionName_);
        // setText leaves the cursor at the end, which would scroll a long name out of view; this
        // shows its beginning.
        regionNameBox_->setCursorPosition(0);
    }
    showDepartmentPage();
}

void RegistrationChangeWindow::confirm()
{
    // Every code of the bank is rewritten: the notice tells that it goes on.
    const ChosenRegistration chosen {regionCode_, regionName_, spinner_->value()};
    // The spinner has been read into `chosen` beforehand, so the work gets plain values. The
    // lambda holds `chosen` by reference, which is valid because the result is awaited here.
    const auto change
        = ui::whilePleaseWait(windowTitle(), [&] { return confirmRegistrationChange(bank_, stored_, chosen); });
    // An error closes the window with changed_ still false, so the caller does not go on to end
    // the program.
    if (!change) {
        ui::SayOk({u"Регистрационный код НЕ заменен!"_s, QString(), change.error().message});
        reject();
        return;
    }
    ui::SayOk(change->message);
    // A refusal keeps the window open for another number. An unchanged registration closes it like
    // a cancel, and only a rewrite sets changed_.
    switch (change->kind) {
    case RegistrationChange::Kind::Refused:
        spinner_->setFocus();
        return;
    case RegistrationChange::Kind::Unchanged:
        reject();
        return;
    case RegistrationChange::Kind::Rewritten:
        changed_ = true;
        accept();
        return;
    }
}

bool changeRegistration(Workspace& workspace)
{
    const auto stored = readRegistration(workspace.bank);
    const auto regions = federationSubjectsByCode(workspace.bank);
    // The result wraps an optional: the outer test catches a failed read, the inner one a bank
    // without a registration. The inner value may be looked at only after the outer test has
    // passed.
    if (!stored || !regions || !*stored) {
        // The causes are tried in the same order as in the condition, so when both reads fail the
        // message gives the error of the registration.
        const QString reason = !stored ? stored.error().message
            : !regions                 ? regions.error().message
                                       : u"Программа еще не зарегистрирована."_s;
        ui::SayOk({u"Замена регистрации невозможна."_s, QString(), reason});
        return false;
    }
    RegistrationChangeWindow window(workspace.bank, **stored, *regions);
    ui::runModal(window);
    // The answer comes from the flag, which is set on one path only, and not from how the dialog
    // was closed.
    return window.changed();
}

}  // namespace voskel::shell
