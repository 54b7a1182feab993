#pragma once
// Laying a template out over its tables as an RTF document.

#include "platform/report/template_binding.h"

#include <QIODevice>

namespace voskel::report {

/// A value as a report shows it: numbers with a decimal comma and the given
/// decimals, dates as dd.mm.yyyy, logicals as "Да" and "Нет".
[[nodiscard]] QString formatValue(const Value& value, const FieldFormat& format);

/// Writes into `out` the RTF document of a template whose fields are bound to
/// `tables`, a row at a time.
void renderReport(const Template& content, const BoundTables& tables, QIODevice& out);

}  // namespace voskel::report
