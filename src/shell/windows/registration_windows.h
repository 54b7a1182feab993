#pragma once
// Reg_St1 and Reg_St2: the first run's choice of region and department.

#include "shell/registration.h"
#include "ui/window.h"

#include <QList>
#include <QSpinBox>
#include <QString>
#include <optional>

class QTableWidget;

namespace voskel::shell {

/// Reg_St1: the grid of SRF rows; "Подтвердить" or Enter picks the current row.
class RegionChoiceWindow : public ui::Window
{
public:
    explicit RegionChoiceWindow(const std::vector<FederationSubject>& regions);
    /// The row confirmed, or empty when the registration was cancelled.
    [[nodiscard]] std::optional<FederationSubject> chosen() const;

private:
    std::vector<FederationSubject> regions_;
    QTableWidget* grid_;
};

/// The department spinner: arrows from 0 to 99; a number typed outside is brought into 0..99.
class DepartmentSpinner : public QSpinBox
{
public:
    explicit DepartmentSpinner(QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& input, int& position) const override;
    int valueFromText(const QString& text) const override;
};

/// Reg_St2: the department number of the installation, with the region shown.
class DepartmentWindow : public ui::Window
{
public:
    DepartmentWindow(const QString& regionCode, const QString& regionName);
    [[nodiscard]] int department() const { return spinner_->value(); }

private:
    DepartmentSpinner* spinner_;
};

/// Runs Reg_St1 over the rows of SRF in their order.
[[nodiscard]] std::optional<FederationSubject> chooseRegion(const std::vector<FederationSubject>& regions);

/// Runs Reg_St2 and gives back the department, 0 to 99.
[[nodiscard]] int askDepartment(const QString& regionCode, const QString& regionName);

}  // namespace voskel::shell
