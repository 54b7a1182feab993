#pragma once
// Br_Q7Org: the list of organisations of a year, from which every operation of
// the register on one organisation or on the whole year starts.

#include "register/organisation_list.h"
#include "ui/window.h"

#include <functional>

class QComboBox;
class QLayout;
class QLineEdit;
class QPushButton;
class QTableView;

namespace voskel {
struct Workspace;
}

namespace voskel::register_ {

/// The list's buttons that other parts of the program carry out; an empty one does nothing.
struct ListActions
{
    std::function<void(Workspace&)> workbench;  ///< the form of the organisation chosen (context set)
    /// the consistency checks of the organisations shown, by their codes in the list's order
    std::function<void(Workspace&, const std::vector<QString>& codesShown)> checks;
    std::function<void(Workspace&)> transferFile;  ///< the transfer file of the organisation chosen
};

/// The window of the list: a year chooser, the grid of short names with their
/// archive status, the buttons of one organisation and of all, and the search.
class OrganisationListWindow : public ui::Window
{
public:
    OrganisationListWindow(Workspace& workspace, const ListActions& actions, OrganisationList& list);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Buttons;

    void setUpYears();
    void setUpGrid();
    void setUpCountAndSearch();
    [[nodiscard]] Buttons makeButtons();
    void connectControls(const Buttons& buttons);
    /// The buttons of one organisation and of all, each group framed, one width.
    [[nodiscard]] QLayout* buttonGroups(const Buttons& buttons);
    /// The year row above the grid, the buttons beside it, the search below, and the order of Tab.
    void layOut(const Buttons& buttons);
    /// Makes the window tall enough for the year's rows, as far as the screen allows.
    void fitHeightToRows();

    void chooseYear();
    void search();
    void dropSearch();
    void openWorkbench();
    void openCard();
    void copy();
    void toggleArchive();
    void deleteOrganisation();
    void deleteWholeYear();
    void writeTransferFile();
    void runChecks();
    void printNames();
    void printDoseReports();
    void replaceRegistrationCode();
    /// Stores a short name typed into the grid; a refusal is told and the old name stays.
    void rename(int position, const QString& name);

    /// The current row chosen for an operation: the context set as its screens read it.
    [[nodiscard]] const OrganisationRow& chosen();
    [[nodiscard]] int currentPosition() const;
    /// Makes a row current and puts the focus on the name column.
    void goTo(int position);
    /// Enables the controls by whether rows are shown and by the current row's status.
    void refreshControls();
    /// An operation begins: the search buttons wait for the search text again.
    void beginOperation();

    Workspace& workspace_;
    const ListActions& actions_;
    OrganisationList& list_;
    QComboBox* years_;
    QTableView* grid_;
    QLineEdit* count_;
    QWidget* readRow_;  ///< the counter of the names list, shown from its first print on
    QLineEdit* readCount_;
    QLineEdit* searchText_;
    QPushButton* searchButton_;
    QPushButton* resetButton_;
    QPushButton* deleteButton_;
    QList<QWidget*> needRows_;
};

/// Br_Q7Org: opens the list on the year of an organisation just entered
/// (context.Str_NewO) or else on the second-latest year of the year list, and
/// puts back the working year, code, key and editable flag when it closes.
void showOrganisationList(Workspace& workspace, const ListActions& actions);

}  // namespace voskel::register_
