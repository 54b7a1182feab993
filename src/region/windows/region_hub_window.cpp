/*
 * Shows the hub window and carries each button to workbench or exchange functions for one
 * region-year, taken from the context when the window is built. The three table editors start at
 * once; the reference, print and checks look at the bank anew on each click, so records entered
 * while the hub is open count at the next one. These three tell a failed read apart from an absent
 * form and show a message for either.
 */
#include "region/windows/region_hub_window.h"

#include "exchange/windows/check_window.h"
#include "exchange/windows/transfer_file_window.h"
#include "region/region_hub.h"
#include "region/region_year.h"
#include "region/windows/region_name_box.h"
#include "shell/context.h"
#include "shell/workspace.h"
#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "ui/report_viewer.h"
#include "ui/widgets.h"
#include "ui/window.h"
#include "workbench/form_print.h"
#include "workbench/windows/dose_reference_window.h"
#include "workbench/windows/record_steps.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace voskel::region {
namespace {

/// The window Br_SbQ71 over the region-year of the context.
class RegionHubWindow : public ui::Window
{
public:
    explicit RegionHubWindow(Workspace& workspace);

protected:
    /// Esc does not close the hub; its close box does, as "Выход" does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void enterCalculatedDoses();
    void enterMeasuredDoses();
    void enterRadionuclideTable();
    void showReference();
    void print();
    void openChecks();

    // Held by reference: the workspace must outlive the window, as it does in openRegionHub, where
    // the window is a local.
    Workspace& workspace_;
    // Set once at construction, and declared before stepTexts_, whose initialiser reads
    // region_.year: members are initialised in the order of declaration.
    tables::FormOwner region_;
    workbench::RecordStepTexts stepTexts_;
};

RegionHubWindow::RegionHubWindow(Workspace& workspace)
    : Window(u"Обобщенные данные по субъекту РФ"_s, ui::Closing::AlsoByEscOrCloseBox)
    , workspace_(workspace)
    , region_(contextRegionYear(workspace.context))
    , stepTexts_(workbench::regionStepTexts(region_.year))
{
    QLineEdit* regionName = regionNameBox(workspace.context.name_ter);
    QLineEdit* year = ui::shownValue(region_.year, u"Отчетный год"_s);
    // The year is for show only: region_ is already fixed, so an edit here would not move the hub
    // to another year.
    year->setEnabled(false);
    year->setMaximumWidth(year->fontMetrics().averageCharWidth() * 8);

    // The letters after & differ from button to button (р, и, н, с, е, ф, х). Keep them distinct
    // when adding one: Qt does not click a button whose shortcut is shared, it only moves the
    // focus between the candidates.
    QPushButton* calculated = ui::pushButton(u"&Рассчитанные дозы облучения пациентов"_s);
    calculated->setToolTip(u"Ввол/просмотр рассчитанных доз облучения пациентов"_s);
    QPushButton* measured = ui::pushButton(u"&Измеренные дозы облучения пациентов"_s);
    measured->setToolTip(u"Ввол/просмотр измеренных доз облучения пациентов"_s);
    QPushButton* radionuclide = ui::pushButton(u"Радио&нуклидные исследования"_s);
    QPushButton* reference = ui::pushButton(u"&Справка"_s);
    reference->setToolTip(u"Средние дозы на жителя и пациента"_s);
    QPushButton* printButton = ui::pushButton(u"П&ечать формы №3-ДОЗ"_s);
    printButton->setToolTip(u"Печать формы №3-ДОЗ"_s);
    QPushButton* checks = ui::pushButton(u"&Файл   передачи   информации"_s);
    checks->setToolTip(u"Создание файла передачи для Федерального банка данных"_s);
    QPushButton* exit = ui::exitButton(u"В    ы    &х    о   д"_s);

    connect(calculated, &QPushButton::clicked, this, &RegionHubWindow::enterCalculatedDoses);
    connect(measured, &QPushButton::clicked, this, &RegionHubWindow::enterMeasuredDoses);
    connect(radionuclide, &QPushButton::clicked, this, &RegionHubWindow::enterRadionuclideTable);
    connect(reference, &QPushButton::clicked, this, &RegionHubWindow::showReference);
    connect(printButton, &QPushButton::clicked, this, &RegionHubWindow::print);
    connect(checks, &QPushButton::clicked, this, &RegionHubWindow::openChecks);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    auto* yearLine = new QHBoxLayout;
    yearLine->addWidget(ui::plainLabel(u"Обобщенные данные по субъекту РФ за "_s));
    yearLine->addWidget(year);
    yearLine->addWidget(ui::plainLabel(u"год"_s));
    yearLine->addStretch(1);

    // Made before the rows are filled, because the gap in the row of outputs is measured from its
    // spacing.
    auto* layout = new QVBoxLayout(this);
    auto* outputs = new QHBoxLayout;
    outputs->addWidget(reference);
    outputs->addWidget(printButton);
    outputs->addWidget(checks);
    outputs->addSpacing(layout->spacing() * 6);
    outputs->addStretch(1);
    outputs->addWidget(exit);

    layout->addWidget(regionName);
    layout->addLayout(yearLine);
    layout->addSpacing(layout->spacing() * 2);
    layout->addWidget(calculated);
    layout->addWidget(measured);
    layout->addWidget(radionuclide);
    layout->addSpacing(layout->spacing() * 2);
    layout->addLayout(outputs);
    // Ties the window to its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    calculated->setFocus();
}

void RegionHubWindow::keyPressEvent(QKeyEvent* event)
{
    // The base window is set up to close by Esc too, so the key has to be stopped before it gets
    // there. Accepting the event also keeps it from passing on to a parent widget. Esc with a
    // modifier, such as Shift, still goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    Window::keyPressEvent(event);
}

void RegionHubWindow::enterCalculatedDoses()
{
    workbench::enterCalculatedDoses(workspace_, region_, stepTexts_);
}

void RegionHubWindow::enterMeasuredDoses()
{
    workbench::enterMeasuredDoses(workspace_, region_, stepTexts_);
}

void RegionHubWindow::enterRadionuclideTable()
{
    // The editor's print of mean doses bears the region's name; it stays set afterwards.
    workspace_.context.sh_name = workspace_.context.name_ter;
    workbench::enterRadionuclideTable(workspace_, region_, stepTexts_);
}

void RegionHubWindow::showReference()
{
    const Result<std::optional<workbench::DoseReference>> reference = regionDoseReference(workspace_.bank, region_);
    if (!reference) {
        ui::tellFailure(u"Справка по дозам не составлена."_s, reference.error());
        return;
    }
    // The read went well but found no form: a plain notice, not a failure.
    if (!*reference) {
        ui::SayOk(workbench::noFormDataMessage(region_));
        return;
    }
    workbench::showDoseReference(workspace_, region_, **reference);
}

void RegionHubWindow::print()
{
    const Result<workbench::FormContents> contents = workbench::findFormContents(workspace_.bank, region_);
    if (!contents) {
        ui::tellFailure(u"Форма №3-ДОЗ не напечатана."_s, contents.error());
        return;
    }
    // The notice comes first and is shown for an empty form as well. The report is then made from
    // the same contents that the notice was built on, so both speak of one reading of the bank.
    ui::SayOk(workbench::formPrintNotice(region_, *contents));
    if (contents->any()) {
        ui::showReport(workbench::printForm(workspace_.bank, region_, *contents));
    }
}

void RegionHubWindow::openChecks()
{
    const Context& context = workspace_.context;
    // Unlike region_, the editable flag and the correction flag are taken from the context at the
    // moment of the click.
    const Result<ChecksEntry> entry = checksEntryFor(workspace_.bank, region_, context.glYearE, context.LcorInf);
    if (!entry) {
        ui::tellFailure(u"Обобщенная форма не прочитана."_s, entry.error());
        return;
    }
    switch (*entry) {
    case ChecksEntry::NoGeneralisedForm:
        ui::SayOk(workbench::noFormDataMessage(region_));
        return;
    case ChecksEntry::CorrectionFirst:
        ui::SayOk(correctionFirstMessage());
        return;
    case ChecksEntry::OpenChecks:
        // The writer of the transfer file is handed over as a function, not called here; the
        // checks come first.
        exchange::checkRegionForm(workspace_, exchange::writeRegionTransferFile);
        return;
    }
}

}  // namespace

void openRegionHub(Workspace& workspace)
{
    RegionHubWindow window(workspace);
    ui::runModal(window);
}

}  // namespace voskel::region
