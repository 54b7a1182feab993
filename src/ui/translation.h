#pragma once
// Russian texts for Qt's own dialogs (file choosers, context menus of entries).

namespace voskel::ui {

/// Installs Qt's Russian translation when the system has it; the program's own
/// message boxes carry their Russian button texts either way.
void installRussianTranslation();

}  // namespace voskel::ui
