#pragma once
// Reg_ChQ7: the change of the installation's region and department.

#include "shell/registration.h"
#include "shell/service_tables.h"
#include "ui/window.h"

#include <vector>

class QLineEdit;
class QStackedWidget;
class QTableWidget;

namespace voskel {
struct Workspace;
namespace dbf {
class Database;
}
}  // namespace voskel

namespace voskel::shell {

class DepartmentSpinner;

/// Two pages without tabs: the department with the confirmation, and the
/// choice of a region from SRF. Nothing outside changes before "Подтвердить".
class RegistrationChangeWindow : public ui::Window
{
public:
    RegistrationChangeWindow(
        dbf::Database& bank, const Registration& stored, const std::vector<FederationSubject>& regions);

    /// Whether the codes were rewritten, after which the program ends.
    [[nodiscard]] bool changed() const { return changed_; }

private:
    [[nodiscard]] QWidget* departmentPage();
    [[nodiscard]] QWidget* regionPage();
    void showDepartmentPage();
    void showRegionPage();
    void takeRegionOfCurrentRow();
    void confirm();

    dbf::Database& bank_;
    Registration stored_;
    std::vector<FederationSubject> regions_;
    QString regionCode_;
    QString regionName_;
    bool changed_ = false;

    QLineEdit* regionNameBox_ = nullptr;
    QLineEdit* regionCodeBox_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    DepartmentSpinner* spinner_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QPushButton* confirmButton_ = nullptr;
    QPushButton* takeButton_ = nullptr;
};

/// Reg_ChQ7 over the installation's stored registration. True when the codes
/// were rewritten: the caller then ends the program through the exit.
[[nodiscard]] bool changeRegistration(Workspace& workspace);

}  // namespace voskel::shell
