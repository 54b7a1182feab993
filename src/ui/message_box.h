#pragma once
// The two message boxes through which the program tells and asks, titled
// " В Н И М А Н И Е ", their lines joined by line feeds and shown as plain text.

#include "platform/result.h"

#include <QStringList>

namespace voskel::ui {

/// Tells: a warning with one OK button.
void SayOk(const QStringList& lines);

/// Asks: a question with Yes (the default) and No; true for Yes.
[[nodiscard]] bool SayYN(const QStringList& lines);

/// Tells a failure: the line saying what failed, a blank line, and why.
void tellFailure(const QString& whatFailed, const Error& error);

}  // namespace voskel::ui
