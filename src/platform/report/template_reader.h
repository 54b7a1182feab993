#pragma once
// Reading a report template from its XML text. Every fault is reported with
// its file, line and column; unknown elements and attributes are faults.

#include "platform/report/template_lookup.h"
#include "platform/report/template_model.h"

#include <vector>

namespace voskel::report {

/// Something wrong in a template (or with the tables it reads), and where.
struct Fault
{
    SourcePlace place;
    QString message;

    /// "<file>, строка 12, столбец 5: <message>", the file as a native path.
    [[nodiscard]] QString text() const;
};

/// A template as read, and the faults found in it and in the parts it includes.
struct ReadTemplate
{
    Template content;
    std::vector<Fault> faults;
};

/// Reads a report template, splicing in the parts it includes, found through `lookup`.
[[nodiscard]] ReadTemplate readTemplate(const TemplateText& source, const TemplateLookup& lookup);

}  // namespace voskel::report
