#pragma once
// Finding a report template by name: the data folder's copy whatever its
// letter case, else the one shipped inside the program.

#include "platform/result.h"

#include <QByteArray>
#include <QString>

namespace voskel::report {

/// The folder of the templates compiled into the program.
inline constexpr char16_t ShippedTemplates[] = u":/templates";

/// A template's text and where it was found.
struct TemplateText
{
    QString path;
    QByteArray text;
    bool shipped = false;
};

/// Looks templates up in a data folder, then among the shipped ones.
class TemplateLookup
{
public:
    explicit TemplateLookup(QString dataFolder, QString shippedFolder = QString::fromUtf16(ShippedTemplates));

    /// Finds `name` + ".sab". A copy in the data folder that is not ours (an
    /// older binary template) gives way to the shipped one of that name.
    [[nodiscard]] Result<TemplateText> find(const QString& name) const;

private:
    QString dataFolder_;
    QString shippedFolder_;
};

/// True when `text` is one of our XML templates rather than an older binary one.
[[nodiscard]] bool isXmlTemplate(const QByteArray& text);

/// The file in `folder` named `fileName` whatever its letter case, the exact
/// spelling first; empty when there is none.
[[nodiscard]] QString findFileAnyCase(const QString& folder, const QString& fileName);

}  // namespace voskel::report
