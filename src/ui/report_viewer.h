#pragma once
// Showing a finished report: it opens in the user's word processor.

#include "platform/result.h"

#include <QString>
#include <functional>

namespace voskel::ui {

/// Opens the report written at `report` in the user's word processor; where
/// none opens, a message gives its path. A failed print is told instead.
void showReport(const Result<QString>& report);

/// What opens a report file; true when something opened it. Tests put a
/// recorder in place of the desktop's word processor.
using ReportOpener = std::function<bool(const QString& path)>;

/// Replaces the opener until the returned one is put back.
ReportOpener setReportOpener(ReportOpener opener);

}  // namespace voskel::ui
