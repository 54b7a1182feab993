#pragma once
// The box that heads the region's windows with the name of the region.

#include <QString>

class QLineEdit;

namespace voskel::region {

/// A disabled box showing `regionName` whole, however long the name of the
/// subject of the Federation is.
[[nodiscard]] QLineEdit* regionNameBox(const QString& regionName);

}  // namespace voskel::region
