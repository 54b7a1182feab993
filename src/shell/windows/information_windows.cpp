/*
 * Builds two windows that only inform, a tabbed about box and a sheet of instructions, and runs
 * each one modally. Small helpers make the text pages and the row with the exit button, and the
 * constructors fit them into a layout that belongs to the window. The region name and the code are
 * handed over as strings at construction, so an open about box does not follow later changes. No
 * answer comes back from either window.
 */
#include "shell/windows/information_windows.h"

#include "shell/registration.h"
#include "ui/modal_runner.h"
#include "ui/widgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {

namespace {

/// A page of paragraphs, one label each, pushed to the top.
QWidget* paragraphs(const QStringList& texts)
{
    // The page is created without a parent; the tab widget takes ownership of it in addTab.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    for (const QString& text : texts) {
        layout->addWidget(ui::plainParagraph(text));
    }
    // The stretch takes the spare height, which would otherwise be shared out among the labels and
    // pull them apart.
    layout->addStretch(1);
    return page;
}

/// The exit button at the right, closing `window`.
QHBoxLayout* exitRow(QDialog& window)
{
    QPushButton* exitButton = ui::exitButton();
    // The button ends the dialog as rejected; that is harmless here because neither show function
    // reads a result.
    QObject::connect(exitButton, &QPushButton::clicked, &window, &QDialog::reject);
    // This layout has no parent yet. The caller has to add it to the window's layout, which also
    // makes the button a child of the window.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(exitButton);
    exitButton->setFocus();
    return row;
}

// The region name is shown exactly as passed, while the code first goes through
// registrationNumber, so how the number looks is decided there and not on this page.
QWidget* aboutPage(const QString& regionName, const QString& installationCode)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(ui::plainParagraph(
        u"Компьютерная программа  для ввода, обработки, хранения и анализа информации о дозах медицинского облучения "
        u"населения (форма №3-ДОЗ ). Программное обеспечение ORVAN для Регионального Банка Данных (KVL)."_s));
    auto* values = new QFormLayout;
    values->addRow(ui::plainLabel(u"Субъект РФ"_s), ui::shownValue(regionName, u"Субъект РФ"_s));
    values->addRow(ui::plainLabel(u"Регистрационный номер"_s),
        ui::shownValue(registrationNumber(installationCode), u"Регистрационный номер"_s));
    layout->addLayout(values);
    // The gap is derived from the layout's own spacing and so follows the desktop style: a spacing
    // of 6 pixels adds 12.
    layout->addSpacing(layout->spacing() * 2);
    layout->addWidget(ui::plainParagraph(u"Уважаемые пользователи"_s));
    layout->addWidget(ui::plainParagraph(u"Уважаемые пользователи  дистрибутивы программного обеспечения ORVAN и "
                                         u"обновления программ выложены на официальном сайте Института"_s));
    layout->addWidget(ui::plainParagraph(u"официальный сайт Института, раздел «Программное обеспечение»"_s));
    layout->addStretch(1);
    return page;
}

}  // namespace

AboutWindow::AboutWindow(const QString& regionName, const QString& installationCode)
    : Window(u"Справка"_s, ui::Closing::AlsoByEscOrCloseBox)
{
    QTabWidget* tabs = ui::pageTabs();
    tabs->setAccessibleName(u"Страницы справки"_s);
    // The tab added first becomes the current one, so the window opens on the registration data.
    // Another addTab placed before this call would change the opening page.
    tabs->addTab(aboutPage(regionName, installationCode), u"О программе"_s);
    // Each string of the list becomes a label of its own. Adjacent literals without a comma
    // between them are joined into one paragraph, so a comma added or lost here changes how the
    // text is divided.
    tabs->addTab(paragraphs({
                     u"Разработчик программы - Институт."_s,
                     u"Полное название Института, его почтовый адрес и список сотрудников, ведущих программу, "
                     u"приведены на официальном сайте Института."_s,
                 }),
        u"Разработчик"_s);
    tabs->addTab(paragraphs({
                     u"Программное обеспечение ORVAN служит государственной системе учета доз облучения граждан."_s,
                     u"Файлы передачи региона направляются администратору Федерального банка данных; как с ним "
                     u"связаться, указано на официальном сайте Института."_s,
                 }),
        u"ORVAN"_s);
    tabs->addTab(paragraphs({
                     u"По вопросам медицинского облучения пациентов обращайтесь в лабораторию Института, ведущую эту "
                     u"тематику."_s,
                     u"Ее адрес и телефоны приведены на официальном сайте Института."_s,
                 }),
        u"Лаборатория"_s);
    tabs->addTab(paragraphs({
                     u"1.  Определение индивидуальных эффективных доз облучения пациентов при  рентгенологических "
                     u"исследованиях с использованием измерителей произведения дозы на площадь. Методические указания "
                     u"по методам контроля МУК 2.6.1.760-99."_s,
                     u"2. Оценка, учет и контроль эффективных доз облучения пациентов при проведении радионуклидных "
                     u"диагностических исследований. Методические указания МУ 2.6.1.1798-03"_s,
                     u"3. Приказ РОССТАТа  № 411  от  16.10.2013 "_s,
                     u"Методические рекомендации по заполнению формы федерального государственного статистического "
                     u"наблюдения №3-ДОЗ выложены на официальном сайте Института"_s,
                     u"официальный сайт Института"_s,
                 }),
        u"Литература"_s);

    // Constructed with the window as parent, the layout is installed on it, and the tabs and the
    // exit button become its children.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(exitRow(*this));
    // The opening size follows the font: characters 8 pixels wide on average and 16 high give 720
    // by 384. It sets no limit, unlike the size constraint of the question window.
    resize(fontMetrics().averageCharWidth() * 90, fontMetrics().height() * 24);
}

QuestionWindow::QuestionWindow()
    : Window(u"Как правильно задать вопрос разработчикам программы"_s, ui::Closing::AlsoByEscOrCloseBox)
{
    // Each entry is one line of the finished text, since the list is joined with line feeds into a
    // single label below. Splitting an entry in two therefore adds a line break in the window.
    const QStringList notice {
        u"Уважаемые  пользователи  программы, при  обращении"_s,
        u"за консультацией, придерживайтесь следующих правил:"_s,
        u"1. Зайдите на официальный сайт Института и посмотрите рубрику \"Ответы на вопросы\";"_s,
        u"Если в рубрики нет ответа на Ваш вопрос то переходим к пункту 2. "_s,
        u"2. Зайдите на сайт Института  и узнайте последнюю версию программы."_s,
        u"При необходимости скачайте последнее обновление программы и установите его."_s,
        u"3. Проверьте работу новой версии программы; "_s,
        u"4. Если и в новой версии Ваша проблема осталась, то:"_s,
        u"4.1) создайте резервную копию базы данных (<Сервис> -> <Создание резервной копии>);"_s,
        u"4.2) отправьте письмо на адрес службы поддержки Института (он указан на сайте Института), сообщив в нем:"_s,
        u"имени программы и ее версии;"_s,
        u"Имя программы и ее версия записаны в верхней строчке экрана главного меню программы."_s,
        u"подробное описание Вашей проблемы;"_s,
        u"прикрепите к письму файл резервной копии."_s,
        u"Помните:"_s,
        u"Консультации ведутся по последней версии программы!"_s,
        u"Каждая программа снабжена инструкцией пользователя."_s,
        u"Каждая программа снабжена инструкцией по установке программы."_s,
    };
    auto* layout = new QVBoxLayout(this);
    // The text keeps its distance from the frame on every side.
    const int side = fontMetrics().averageCharWidth() * 3;
    // With characters 8 pixels wide on average, the left, top and right margins become 24 pixels.
    // The bottom keeps the margin of the style, because the exit row lies there and not the text.
    layout->setContentsMargins(side, side, side, layout->contentsMargins().bottom());
    layout->addWidget(ui::plainLabel(notice.join(u'\n')));
    layout->addLayout(exitRow(*this));
    // The layout holds the window at its size hint, so the user cannot resize it, and a longer
    // text enlarges it without any size being set here.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void showAbout(const QString& regionName, const QString& installationCode)
{
    // The window is a local object: each call builds a new one from the current arguments, and its
    // child widgets are deleted with it on return.
    AboutWindow window(regionName, installationCode);
    ui::runModal(window);
}

void showQuestionWindow()
{
    QuestionWindow window;
    ui::runModal(window);
}

}  // namespace voskel::shell
