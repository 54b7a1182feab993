#pragma once
// The header line of the workbench's windows: the organisation (or region) and
// the year they work on.

#include <QString>

class QLineEdit;

namespace voskel::workbench {

/// A disabled box showing `text` whole, however long the name in it.
[[nodiscard]] QLineEdit* headerLine(const QString& text, const QString& accessibleName);

}  // namespace voskel::workbench
