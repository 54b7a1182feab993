/*
 * Runs the region menu, in which a year is picked and its form, responsible organisation or
 * archive status opened. The chosen year and its editable flag live in the shared context rather
 * than in the window, so the hub and the card opened from here work on the same year. The actions
 * on a year first read its status again from the bank, then hide the menu until they are done.
 * showRegionMenu sets the context up before the window exists and puts the caller's values back
 * once it has closed.
 */
#include "region/windows/region_menu_window.h"

#include "region/consolidation.h"
#include "region/region_year.h"
#include "region/windows/region_name_box.h"
#include "register/windows/card_window.h"
#include "shell/context.h"
#include "shell/workspace.h"
#include "shell/year_list.h"
#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "ui/wait_window.h"
#include "ui/widgets.h"
#include "ui/window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace voskel::region {
namespace {

/// The menu stays out of sight while one of its steps runs, and comes back after it.
class HiddenMeanwhile
{
public:
    explicit HiddenMeanwhile(QWidget& window)
        : window_(window)
    {
        // Pairs with the destructor, so every way out of a step, early returns included, brings
        // the menu back.
        window_.hide();
    }
    ~HiddenMeanwhile()
    {
        window_.show();
        // Showing alone need not bring the window to the front or give it the keyboard, hence the
        // two further calls.
        window_.raise();
        window_.activateWindow();
    }
    // A copy would show the menu as soon as it was destroyed, while the step was still running.
    HiddenMeanwhile(const HiddenMeanwhile&) = delete;
    HiddenMeanwhile& operator=(const HiddenMeanwhile&) = delete;

private:
    QWidget& window_;
};

const QString goOn = u"Проводить  операцию?"_s;

/// The window Br_SbQ7 over the region-year that the context holds.
class RegionMenuWindow : public ui::Window
{
public:
    RegionMenuWindow(Workspace& workspace, const RegionActions& actions, const QStringList& years);

protected:
    /// Esc does not close the menu; its close box does, as "Выход" does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] tables::FormOwner regionYear() const;
    /// The ensure steps for the year shown: its row made, glYearE and the
    /// status shown from it; false, told, when the row cannot be read.
    [[nodiscard]] bool readStatus();
    void showStatus(bool archived);
    void chooseYear(const QString& year);
    void openGeneralisedForm();
    void consolidateAndOpenHub();
    void openResponsibleOrganisation();
    void toggleArchive();

    Workspace& workspace_;
    // Only a reference is kept, so the caller's actions must live as long as the menu runs.
    const RegionActions& actions_;
    QComboBox* years_;
    QLineEdit* status_;
};

RegionMenuWindow::RegionMenuWindow(Workspace& workspace, const RegionActions& actions, const QStringList& years)
    : Window(u"Медицинское облучение в субъекте РФ"_s, ui::Closing::AlsoByEscOrCloseBox)
    , workspace_(workspace)
    , actions_(actions)
    , years_(new QComboBox)
    , status_(ui::shownValue(QString(), u"Статус информации"_s))
{
    const Context& context = workspace_.context;
    QLineEdit* region = regionNameBox(context.name_ter);

    years_->addItems(years);
    // With an empty year list the context keeps its own year, which is then missing here; it is
    // added so that the box shows the year the menu really works on.
    if (years_->findText(context.gnYearW) < 0) {
        years_->addItem(context.gnYearW);
    }
    // Selected before currentTextChanged is connected below, so that filling the box does not run
    // chooseYear and read the status once more.
    years_->setCurrentText(context.gnYearW);
    years_->setAccessibleName(u"Отчетный год"_s);
    auto* yearLabel = new QLabel(u"Отчетный &год:"_s);
    // The buddy lets the label's shortcut, Alt with г, move the focus to the year box.
    yearLabel->setBuddy(years_);
    status_->setEnabled(false);
    status_->setMaximumWidth(status_->fontMetrics().averageCharWidth() * 14);

    QPushButton* generalisedForm = ui::pushButton(u"&Обобщенная форма №3-ДОЗ для субъекта РФ"_s);
    QPushButton* responsible = ui::pushButton(u"Организация, о&тветственная за  форму №3-ДОЗ"_s);
    QPushButton* archive = ui::pushButton(u"В &архив/Из архива"_s);
    archive->setToolTip(u"Присвоение\\снятие с информации статус архив"_s);
    QPushButton* exit = ui::exitButton(u"В   ы   &х   о   д"_s);

    connect(years_, &QComboBox::currentTextChanged, this, &RegionMenuWindow::chooseYear);
    connect(generalisedForm, &QPushButton::clicked, this, &RegionMenuWindow::openGeneralisedForm);
    connect(responsible, &QPushButton::clicked, this, &RegionMenuWindow::openResponsibleOrganisation);
    connect(archive, &QPushButton::clicked, this, &RegionMenuWindow::toggleArchive);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    auto* statusLabel = new QLabel(u"Статус:"_s);
    statusLabel->setBuddy(status_);
    auto* heading = new QGridLayout;
    heading->addWidget(new QLabel(u"Субъект РФ:"_s), 0, 0);
    heading->addWidget(region, 0, 1, 1, 4);
    heading->addWidget(yearLabel, 1, 0);
    heading->addWidget(years_, 1, 1);
    heading->setColumnStretch(2, 1);
    heading->addWidget(statusLabel, 1, 3);
    heading->addWidget(status_, 1, 4);

    for (QPushButton* main : {generalisedForm, responsible}) {
        // Half as high again as the hint, in whole pixels: a hint of 25 gives 37.
        main->setMinimumHeight(main->sizeHint().height() * 3 / 2);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(archive);
    bottom->addStretch(1);
    bottom->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addSpacing(layout->spacing() * 2);
    layout->addWidget(generalisedForm);
    layout->addWidget(responsible);
    layout->addSpacing(layout->spacing() * 2);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Needs no read of the bank: showRegionMenu has set glYearE from the row just before building
    // the window.
    showStatus(!context.glYearE);
    years_->setFocus();
}

void RegionMenuWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    Window::keyPressEvent(event);
}

tables::FormOwner RegionMenuWindow::regionYear() const
{
    // Built anew at each call, so it follows the year box through gnYearW; a stored copy would go
    // stale when another year is picked.
    return tables::FormOwner::region(workspace_.context.gnYearW, workspace_.context.gcCodPr);
}

bool RegionMenuWindow::readStatus()
{
    const Result<bool> archived = ensureRegionYear(workspace_.bank, regionYear());
    if (!archived) {
        // An empty status rather than the old one, which may belong to the year shown before.
        status_->clear();
        ui::tellFailure(
            u"Статус информации за %1 год НЕ прочитан!"_s.arg(workspace_.context.gnYearW), archived.error());
        return false;
    }
    showStatus(*archived);
    return true;
}

void RegionMenuWindow::showStatus(bool archived)
{
    // The one place where the window sets glYearE, together with the text, so the two cannot
    // disagree. The flag is the opposite of the archive status: archived true gives glYearE false.
    workspace_.context.glYearE = !archived;
    status_->setText(archiveStatusText(archived));
}

void RegionMenuWindow::chooseYear(const QString& year)
{
    // The context must hold the new year first, as readStatus takes its key from there. Picking a
    // year can also write to the bank: a year without a row gets one.
    workspace_.context.gnYearW = year;
    (void)readStatus();
}

void RegionMenuWindow::openGeneralisedForm()
{
    // Brings glYearE up to date with the stored row, since hubEntryFor below decides by it.
    if (!readStatus()) {
        return;
    }
    // Declared after the status check, so the menu stays visible behind a failure message there,
    // and is hidden for the question, the recalculation and the whole run of the hub.
    HiddenMeanwhile hidden(*this);
    switch (hubEntryFor(workspace_.context.glYearE, workspace_.context.LcorInf)) {
    case HubEntry::CorrectionFirst:
        ui::SayOk(correctionFirstMessage());
        return;
    case HubEntry::OfferConsolidation:
        consolidateAndOpenHub();
        return;
    case HubEntry::OpenHub:
        actions_.openHub(workspace_);
        return;
    }
}

void RegionMenuWindow::consolidateAndOpenHub()
{
    const QString& year = workspace_.context.gnYearW;
    // The answer no skips only the recalculation: the hub still opens, on the records as they
    // stand.
    if (ui::SayYN({u"Провести перерасчет данных за "_s + year + u" год?"_s})) {
        const Result<> consolidated = ui::whilePleaseWait(
            u"Перерасчет данных за %1 год"_s.arg(year), [&] { return consolidate(workspace_.bank, regionYear()); });
        if (!consolidated) {
            ui::tellFailure(u"Перерасчет данных за %1 год НЕ проведен!"_s.arg(year), consolidated.error());
            // After a failed recalculation the hub stays closed and the user is back in the menu.
            return;
        }
    }
    actions_.openHub(workspace_);
}

void RegionMenuWindow::openResponsibleOrganisation()
{
    if (!readStatus()) {
        return;
    }
    HiddenMeanwhile hidden(*this);
    register_::showRegionCard(workspace_);
}

void RegionMenuWindow::toggleArchive()
{
    if (!readStatus()) {
        return;
    }
    HiddenMeanwhile hidden(*this);
    // The direction follows from the status just read: an archived year is offered its release
    // after one question, an editable one is archived after two.
    if (!workspace_.context.glYearE) {
        if (!ui::SayYN({u"Информация уже имеет статус АРХИВ!"_s, QString(), u"      Снять статус АРХИВ?"_s})) {
            return;
        }
        if (const Result<> lifted = setRegionYearArchived(workspace_.bank, regionYear(), false); !lifted) {
            ui::tellFailure(u"Статус АРХИВ НЕ снят!"_s, lifted.error());
            return;
        }
        // Reached only after the commit, so a failed change leaves both the text and glYearE as
        // they were.
        showStatus(false);
        ui::SayOk({u"С информации снят статус АРХИВ."_s});
        return;
    }
    // The second question is asked only after a yes to the first; a no to either leaves the row
    // untouched.
    if (!ui::SayYN({u"В архиве редактирование ЗАПРЕЩЕНО!"_s, QString(), goOn})
        || !ui::SayYN({u"Вы УВЕРЕНЫ в своем решении!"_s, QString(), goOn})) {
        return;
    }
    if (const Result<> given = setRegionYearArchived(workspace_.bank, regionYear(), true); !given) {
        ui::tellFailure(u"Статус АРХИВ НЕ присвоен!"_s, given.error());
        return;
    }
    showStatus(true);
    ui::SayOk({u"Информации присвоен статус АРХИВ."_s});
}

}  // namespace

void showRegionMenu(Workspace& workspace, const RegionActions& actions)
{
    Context& context = workspace.context;
    // Kept by value, because the menu and the steps it opens work on this same context. gcStrF is
    // saved along with the year and the flag although the menu itself does not set it.
    const QString savedYear = context.gnYearW;
    const QString savedKey = context.gcStrF;
    const bool savedEditable = context.glYearE;

    const Result<QStringList> years = shell::yearList(workspace.bank);
    if (!years) {
        ui::tellFailure(u"Список отчетных годов НЕ прочитан!"_s, years.error());
        // Nothing in the context has been changed yet, so there is nothing to put back.
        return;
    }
    if (!years->isEmpty()) {
        context.gnYearW = openingYear(*years);
    }
    // Uses the year set just above; when the year list is empty, that is the year the caller had.
    const Result<bool> archived
        = ensureRegionYear(workspace.bank, tables::FormOwner::region(context.gnYearW, context.gcCodPr));
    if (!archived) {
        ui::tellFailure(u"Статус информации за %1 год НЕ прочитан!"_s.arg(context.gnYearW), archived.error());
    } else {
        context.glYearE = !*archived;
        RegionMenuWindow window(workspace, actions, *years);
        ui::runModal(window);
    }
    // Reached both after the menu has closed and after a failed status read, which is why the
    // failure above does not return early.
    context.gnYearW = savedYear;
    context.gcStrF = savedKey;
    context.glYearE = savedEditable;
}

}  // namespace voskel::region
