/*
 * Provides the two input steps of the registration: the choice of a region from a table, then the
 * number of the department. chooseRegion and askDepartment each build a window, run it modally and
 * read the answer from it afterwards; nothing is written to the bank here. The first step may end
 * without an answer, the second always gives a number. DepartmentSpinner lets loosely typed
 * numbers through its validation and leaves their correction to the conversion.
 */
#include "shell/windows/registration_windows.h"

#include "shell/registration.h"
#include "ui/modal_runner.h"
#include "ui/widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {

// Row n of the grid shows entry n of the list; chosen() depends on this, so the rows must not be
// sorted or filtered.
RegionChoiceWindow::RegionChoiceWindow(const std::vector<FederationSubject>& regions)
    : Window(u"Регистрация программы (1-й этап)"_s, ui::Closing::ByButtonsOnly)
    , regions_(regions)
    , grid_(new QTableWidget(int(regions.size()), 2))
{
    grid_->setAccessibleName(u"Субъекты и структуры РФ"_s);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setTabKeyNavigation(false);
    for (int row = 0; row < int(regions.size()); ++row) {
        auto* code = new QTableWidgetItem(regions[std::size_t(row)].code);
        // The code cells are not selectable, so the highlight appears in the name column alone.
        code->setFlags(Qt::ItemIsEnabled);
        grid_->setItem(row, 0, code);
        auto* name = new QTableWidgetItem(regions[std::size_t(row)].name);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid_->setItem(row, 1, name);
    }
    grid_->resizeColumnToContents(0);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    const int rowHeight = grid_->fontMetrics().height() + 6;
    grid_->verticalHeader()->setDefaultSectionSize(rowHeight);
    // With characters 8 pixels wide on average and a font 16 high, rows are 22 pixels and the grid
    // is at least 560 by 440, about 20 rows.
    grid_->setMinimumSize(grid_->fontMetrics().averageCharWidth() * 70, rowHeight * 20);
    if (!regions.empty()) {
        // The first region is preselected, so confirming at once returns it. In an empty list no
        // row is current, and chosen() returns nothing even after a confirmation.
        grid_->setCurrentCell(0, 1);
    }

    QPushButton* confirm = ui::pushButton(u"Подтвердить"_s);
    confirm->setToolTip(u"Выбор субъекта РФ"_s);
    QPushButton* cancel = ui::pushButton(u"Отменить выбор субъекта РФ и выйти из программы"_s);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setEnterButton(confirm);

    // Each heading stands over its column and starts where the column's text does.
    const int cellMargin = grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1;
    QLabel* codeHeading = ui::plainLabel(u"Код"_s);
    codeHeading->setIndent(cellMargin);
    const int codeText = codeHeading->fontMetrics().horizontalAdvance(codeHeading->text());
    // The column takes the wider of its contents and its heading: with contents of 30, heading
    // text of 24, a margin of 3 and characters of 8 pixels, 24 + 6 + 8 makes it 38.
    grid_->setColumnWidth(
        0, std::max(grid_->columnWidth(0), codeText + cellMargin * 2 + grid_->fontMetrics().averageCharWidth()));
    // The label is as wide as the frame and the first column together, so the next heading starts
    // at the second column. It must follow the final column width, and any spacing between the two
    // labels would shift the second one.
    codeHeading->setFixedWidth(grid_->frameWidth() + grid_->columnWidth(0));
    QLabel* nameHeading = ui::plainLabel(u"Субъект/структура    РФ"_s);
    nameHeading->setIndent(cellMargin);
    auto* headings = new QHBoxLayout;
    headings->setSpacing(0);
    headings->addWidget(codeHeading);
    headings->addWidget(nameHeading, 1);

    auto* side = new QVBoxLayout;
    side->addWidget(ui::plainParagraph(u"Выберите нужное и щелкните по кнопке"_s));
    side->addWidget(confirm);
    side->addSpacing(side->spacing() * 2);
    side->addWidget(cancel);
    side->addStretch(1);

    auto* layout = new QGridLayout(this);
    layout->addLayout(headings, 0, 0);
    layout->addWidget(grid_, 1, 0);
    layout->addLayout(side, 1, 1);
    grid_->setFocus();
}

std::optional<FederationSubject> RegionChoiceWindow::chosen() const
{
    // The current cell is read, not the selection, so the row counts whichever of its columns is
    // current.
    const int row = grid_->currentRow();
    // The result is Accepted only after the confirm button; after a cancel the current row is
    // ignored.
    if (result() != Accepted || row < 0 || row >= int(regions_.size())) {
        return std::nullopt;
    }
    return regions_[std::size_t(row)];
}

DepartmentSpinner::DepartmentSpinner(QWidget* parent)
    : QSpinBox(parent)
{
    setRange(0, 99);
    setValue(0);
}

// Replaces the range check of QSpinBox, which would stop a number outside the range while it is
// typed. Here "150" and "-5" are acceptable and go on to valueFromText. An empty field or a lone
// minus is intermediate, so typing can continue.
QValidator::State DepartmentSpinner::validate(QString& input, int& /*position*/) const
{
    // Nine digits at most, so the number always fits an int: 999999999 is below 2147483647.
    static const QRegularExpression number(u"^\\s*-?\\d{0,9}\\s*$"_s);
    if (!number.match(input).hasMatch()) {
        return QValidator::Invalid;
    }
    const QString digits = input.trimmed();
    return digits.isEmpty() || digits == u"-"_s ? QValidator::Intermediate : QValidator::Acceptable;
}

int DepartmentSpinner::valueFromText(const QString& text) const
{
    // Text that is not a number converts to 0; numbers outside the range, which validate() lets
    // pass, are left to clampDepartment.
    return clampDepartment(text.trimmed().toInt());
}

DepartmentWindow::DepartmentWindow(const QString& regionCode, const QString& regionName)
    : Window(u"Регистрация программы (2-й этап)"_s, ui::Closing::ByButtonsOnly)
    , spinner_(new DepartmentSpinner)
{
    spinner_->setAccessibleName(u"Номер отделения KVL в субъекте РФ"_s);
    QPushButton* confirm = ui::pushButton(u"П о д т в е р д и т ь"_s);
    confirm->setToolTip(u"Подтверждение номера компьютера"_s);
    // This is the only button, and the window closes by buttons only, so the step cannot be
    // cancelled.
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    setEnterButton(confirm);

    QLineEdit* code = ui::shownValue(regionCode, u"Код Региона"_s);
    // The code box is held to 6 characters, leaving the rest of the row to the name, which gets at
    // least 40.
    code->setMaximumWidth(code->fontMetrics().averageCharWidth() * 6);
    QLineEdit* name = ui::shownValue(regionName, u"Субъект РФ"_s);
    name->setMinimumWidth(name->fontMetrics().averageCharWidth() * 40);

    auto* form = new QGridLayout;
    form->addWidget(ui::plainLabel(u"Код Региона"_s), 0, 0);
    auto* region = new QHBoxLayout;
    region->addWidget(code);
    region->addWidget(name, 1);
    form->addLayout(region, 0, 1);
    QLabel* spinnerLabel = ui::plainLabel(u"Номер отделения KVL в субъекте РФ"_s);
    spinnerLabel->setBuddy(spinner_);
    form->addWidget(spinnerLabel, 1, 0);
    auto* number = new QHBoxLayout;
    number->addWidget(spinner_);
    number->addWidget(ui::plainLabel(u" ( 0 - 99 )"_s));
    number->addStretch(1);
    form->addLayout(number, 1, 1);

    form->addWidget(ui::plainLabel(u"Введите номер и щелкните по кнопке "_s), 2, 0);
    form->addWidget(confirm, 2, 1, Qt::AlignLeft);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(layout->spacing() * 2);
    layout->addWidget(ui::plainLabel(u"Примечания! "_s));
    layout->addWidget(
        ui::plainParagraph(u"1. Деление KVL на отделения достаточно условно и должно использоваться  только "
                           u"для облегчения сбора и проверки информации  по формам №3-ДОЗ."_s));
    layout->addWidget(ui::plainParagraph(u"2. При необходимости, пользователь может поменять номер отделения KVL в "
                                         u"субъекте РФ позже, что не отразится на введенной информации."_s));
    spinner_->setFocus();
}

std::optional<FederationSubject> chooseRegion(const std::vector<FederationSubject>& regions)
{
    RegionChoiceWindow window(regions);
    ui::runModal(window);
    // Must follow the modal run, as chosen() tests the dialog's result.
    return window.chosen();
}

int askDepartment(const QString& regionCode, const QString& regionName)
{
    DepartmentWindow window(regionCode, regionName);
    ui::runModal(window);
    // No result is tested, unlike in the first step, because this window offers no way to decline.
    return window.department();
}

}  // namespace voskel::shell
