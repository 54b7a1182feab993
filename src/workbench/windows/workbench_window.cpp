/*
 * Builds the modal form window of one organisation-year and passes each button's work on to the
 * functions of the neighbouring modules. The constructor takes the organisation and year out of
 * the workspace's context, so the context has to be set before the window is opened. From then on
 * every handler uses that fixed owner together with the shared workspace. The table buttons go to
 * the patients window or the record steps. The reference, the print and the passport first compute
 * a result from the bank and show it only if that succeeded, otherwise a message with the reason.
 */
#include "workbench/windows/workbench_window.h"

#include "shell/context.h"
#include "shell/workspace.h"
#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "ui/report_viewer.h"
#include "ui/widgets.h"
#include "ui/window.h"
#include "workbench/dose_reference.h"
#include "workbench/form_print.h"
#include "workbench/passport_figures.h"
#include "workbench/windows/dose_reference_window.h"
#include "workbench/windows/header_line.h"
#include "workbench/windows/passport_window.h"
#include "workbench/windows/patients_window.h"
#include "workbench/windows/record_steps.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace voskel::workbench {

namespace {

/// One page of the workbench: what it fills, and its buttons.
QWidget* workbenchPage(const QString& heading, const QList<QPushButton*>& buttons)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    QLabel* label = ui::plainLabel(heading);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    // The buttons arrive without a parent; adding them to a layout already set on the page makes
    // the page their owner.
    for (QPushButton* button : buttons) {
        layout->addWidget(button);
    }
    // The stretch takes the spare height, so a page with one button keeps it at the top instead of
    // spreading it over the height of the two-button page.
    layout->addStretch(1);
    return page;
}

/// The window Edt_BrFF: the page selector, the page of each table and the four
/// buttons that serve the whole form.
class WorkbenchWindow : public ui::Window
{
public:
    explicit WorkbenchWindow(Workspace& workspace);

private:
    void enterPatients();
    void enterCalculatedDoses();
    void enterMeasuredDoses();
    void enterRadionuclideTable();
    void showReference();
    void print();
    void showPassport();

    Workspace& workspace_;
    // Fixed when the window is built: a later change of gnYearW or gcCodPr does not move the
    // window to another owner. glYearE, by contrast, is read at the click.
    tables::FormOwner organisation_;
    /// PageR: the advice to fill the patients table first is still to be given.
    bool adviseOnPatients_ = true;
};

WorkbenchWindow::WorkbenchWindow(Workspace& workspace)
    : Window(u"Заполнение отчетной формы №3-ДОЗ"_s, ui::Closing::AlsoByEscOrCloseBox)
    , workspace_(workspace)
    , organisation_(tables::FormOwner::organisation(workspace.context.gnYearW, workspace.context.gcCodPr))
{
    QLineEdit* header = headerLine(workspace.context.name_W1, u"Организация и год"_s);

    QPushButton* patients = ui::pushButton(u"&П  а  ц  и  е  н  т  ы"_s);
    // The caption is spaced out letter by letter, so assistive tools are given the whole word.
    patients->setAccessibleName(u"Пациенты"_s);
    QPushButton* calculated = ui::pushButton(u"Рассчитанные дозы &облучения пациентов"_s);
    calculated->setToolTip(u"Ввол/просмотр рассчитанных доз облучения пациентов"_s);
    // Shares its access letter with the calculated doses button. They stand on different pages,
    // and Qt ignores the shortcuts of hidden widgets, so the letter stays unambiguous.
    QPushButton* measured = ui::pushButton(u"Измеренные дозы &облучения пациентов"_s);
    measured->setToolTip(u"Ввол/просмотр измеренных доз облучения пациентов"_s);
    QPushButton* radionuclide = ui::pushButton(u"Радионуклидные &исследования"_s);
    connect(patients, &QPushButton::clicked, this, &WorkbenchWindow::enterPatients);
    connect(calculated, &QPushButton::clicked, this, &WorkbenchWindow::enterCalculatedDoses);
    connect(measured, &QPushButton::clicked, this, &WorkbenchWindow::enterMeasuredDoses);
    connect(radionuclide, &QPushButton::clicked, this, &WorkbenchWindow::enterRadionuclideTable);

    // The order of the pages must match the order of the captions below: the button id is used
    // directly as the page index.
    auto* pages = new QStackedWidget;
    pages->addWidget(workbenchPage(u"Заполнение таблиц 1000 и 1100 формы №3-ДОЗ"_s, {patients, calculated}));
    pages->addWidget(workbenchPage(u"Заполнение таблиц 2000 и 2100 формы №3-ДОЗ"_s, {measured}));
    pages->addWidget(workbenchPage(u"Заполнение таблицы 3000 формы №3-ДОЗ"_s, {radionuclide}));

    auto* selector = new QButtonGroup(this);
    auto* choices = new QVBoxLayout;
    const QStringList captions {u"- &РАСЧЕТ"_s, u"- И&ЗМЕРЕНИЯ"_s, u"- РА&ДИОНУКЛИД"_s};
    for (int page = 0; page < int(captions.size()); ++page) {
        QRadioButton* choice = ui::radioButton(captions[page]);
        selector->addButton(choice, page);
        choices->addWidget(choice);
    }
    choices->addStretch(1);
    // Checked before the connection is made, so the handler does not run here; the stack shows its
    // first page by itself.
    selector->button(0)->setChecked(true);
    // A switch from the first choice to the third emits (0, false) and (2, true); only the second
    // signal may turn the page.
    connect(selector, &QButtonGroup::idToggled, pages, [pages](int page, bool checked) {
        if (checked) {
            pages->setCurrentIndex(page);
        }
    });

    QPushButton* reference = ui::pushButton(u"&Справка"_s);
    reference->setToolTip(u"Средние дозы на жителя и пациента"_s);
    QPushButton* printButton = ui::pushButton(u"П&ечать формы №3-ДОЗ"_s);
    printButton->setToolTip(u"Печать формы №3-ДОЗ"_s);
    QPushButton* passport = ui::pushButton(u"&Таблица в РГ-паспорте"_s);
    QPushButton* exit = ui::exitButton(u"В    ы    &х    о   д"_s);
    connect(reference, &QPushButton::clicked, this, &WorkbenchWindow::showReference);
    connect(printButton, &QPushButton::clicked, this, &WorkbenchWindow::print);
    connect(passport, &QPushButton::clicked, this, &WorkbenchWindow::showPassport);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    auto* middle = new QHBoxLayout;
    middle->addLayout(choices);
    middle->addWidget(pages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reference);
    buttons->addWidget(printButton);
    buttons->addWidget(passport);
    buttons->addStretch(1);
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(middle);
    layout->addLayout(buttons);
    // Ties the window to the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    selector->button(0)->setFocus();
}

void WorkbenchWindow::enterPatients()
{
    // Set before the patients window opens. The parts are joined with nothing between sh_name and
    // the year: "X" and "2007" give "X2007 год".
    workspace_.context.n_form = workspace_.context.sh_name + organisation_.year + u" год"_s;
    showPatientsTable(workspace_, organisation_);
}

void WorkbenchWindow::enterCalculatedDoses()
{
    // Given once per window and only in an editable year; a click in a read-only year leaves the
    // flag set. It is advice only: the editor runs after it in any case.
    if (workspace_.context.glYearE && adviseOnPatients_) {
        adviseOnPatients_ = false;
        ui::SayOk({u"Предварительно рекомендуется заполнить форму \"Пациенты\"!"_s});
    }
    // The namespace is needed: the bare name would find this method, which takes no arguments, and
    // the call would not compile.
    workbench::enterCalculatedDoses(workspace_, organisation_, organisationStepTexts());
}

void WorkbenchWindow::enterMeasuredDoses()
{
    workbench::enterMeasuredDoses(workspace_, organisation_, organisationStepTexts());
}

void WorkbenchWindow::enterRadionuclideTable()
{
    workbench::enterRadionuclideTable(workspace_, organisation_, organisationStepTexts());
}

void WorkbenchWindow::showReference()
{
    // Computed from the bank at every click, not kept between clicks.
    const Result<DoseReference> reference = computeDoseReference(workspace_.bank, organisation_);
    if (!reference) {
        ui::SayOk({u"Справка по дозам не составлена."_s, reference.error().message});
        return;
    }
    showDoseReference(workspace_, organisation_, *reference);
}

void WorkbenchWindow::print()
{
    const Result<FormContents> contents = findFormContents(workspace_.bank, organisation_);
    if (!contents) {
        ui::SayOk({u"Форма №3-ДОЗ не напечатана."_s, contents.error().message});
        return;
    }
    // Shown whatever was found; with no contents the printing ends with this notice and no report
    // is opened.
    ui::SayOk(formPrintNotice(organisation_, *contents));
    if (contents->any()) {
        ui::showReport(printForm(workspace_.bank, organisation_, *contents));
    }
}

void WorkbenchWindow::showPassport()
{
    const Result<PassportFigures> figures = computePassportFigures(workspace_.bank, organisation_);
    if (!figures) {
        ui::SayOk({u"Таблица для РГ-паспорта не составлена."_s, figures.error().message});
        return;
    }
    showPassportTable(workspace_, *figures);
}

}  // namespace

void openWorkbench(Workspace& workspace)
{
    // A new object for each call, so the page choice and the patients advice start afresh every
    // time.
    WorkbenchWindow window(workspace);
    ui::runModal(window);
}

}  // namespace voskel::workbench
