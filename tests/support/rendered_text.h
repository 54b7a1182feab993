#pragma once
// Reports as a reader sees them: RTF files made PDF by LibreOffice and read
// back by pdftotext, and the lines looked for in that text.

#include "support/fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>

namespace voskel::test {

/// The text of each PDF that LibreOffice makes of the RTF files, by report name.
inline std::map<QString, QString> renderedText(const QStringList& rtfFiles, const TempFolder& scratch)
{
    const QString outFolder = scratch.file(QStringLiteral("pdf/x")).chopped(2);
    const ProcessOutput converted = run(QStringLiteral("soffice"),
        QStringList {QStringLiteral("-env:UserInstallation=file://") + scratch.file(QStringLiteral("lo/x")).chopped(2),
            QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
            QStringLiteral("--outdir"), outFolder}
            + rtfFiles);
    EXPECT_EQ(converted.exitCode, 0) << converted.err.toStdString();
    std::map<QString, QString> texts;
    for (const QString& rtf : rtfFiles) {
        const QString name = QFileInfo(rtf).completeBaseName();
        const QString pdf = QDir(outFolder).filePath(name + QStringLiteral(".pdf"));
        texts[name] = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out;
    }
    return texts;
}

/// Words separated by blanks: each blank of `words` stands for any run of them.
inline QRegularExpression line(const QString& words)
{
    return QRegularExpression(QRegularExpression::escape(words).replace(QStringLiteral("\\ "), QStringLiteral("\\s+")));
}

}  // namespace voskel::test
