#pragma once
// The two entry points the program prints through: a template of the data
// folder run over the scratch tables beside it.

#include "platform/report/report_engine.h"

namespace voskel::report {

/// Runs the template at `templatePath` ("dbf\name.sab") over the data folder's
/// scratch tables and writes the data folder's name + ".rtf"; gives its path.
/// `mode` is WriteReport, or CheckOnly to write nothing.
[[nodiscard]] Result<QString> Runr(const QString& templatePath, int mode);

/// Runr for the maintainer: gives every fault of the template and its tables
/// with its line, and writes the report only when there is none.
[[nodiscard]] Result<DebugRun> Rund(const QString& templatePath, int mode);

}  // namespace voskel::report
