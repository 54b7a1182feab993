#pragma once
// About_Q7 and User_NB: the about box and the window on how to put a question.

#include "ui/window.h"

namespace voskel::shell {

/// About_Q7: five pages with tabs; the first shows the region and the registration number.
class AboutWindow : public ui::Window
{
public:
    AboutWindow(const QString& regionName, const QString& installationCode);
};

/// User_NB: the rules for putting a question to the developers.
class QuestionWindow : public ui::Window
{
public:
    QuestionWindow();
};

/// Runs About_Q7 for the installation's region name and installation code.
void showAbout(const QString& regionName, const QString& installationCode);

/// Runs User_NB.
void showQuestionWindow();

}  // namespace voskel::shell
