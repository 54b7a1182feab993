// Message boxes: the scripted answers check each text, and the real boxes look as
// the program's dialogue needs.

#include "ui/line_breaking.h"
#include "ui/message_box.h"
#include "ui/modal_runner.h"
#include "ui/window.h"
#include "windows/dialogue.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

TEST(ScriptedAnswers, CheckEachTextAndGiveTheScriptedAnswer)
{
    // The calls below follow the order of these steps. Each line of a text is a separate string,
    // and blank or empty lines belong to the text to be matched.
    test::Dialogue dialogue({
        ui::expectQuestion({u"Создать резервную копию базы данных?"_s}, true),
        ui::expectQuestion({u"Восстановить?"_s, u" "_s, u"Текущая информация при этом будет УТЕРЕНА!"_s}, false),
        ui::expectNotice({u"Нарушена целостность базы данных !"_s, QString(), u"Отсутствует файл: dbf/a.dbf"_s}),
    });
    EXPECT_TRUE(ui::SayYN({u"Создать резервную копию базы данных?"_s}));
    EXPECT_FALSE(ui::SayYN({u"Восстановить?"_s, u" "_s, u"Текущая информация при этом будет УТЕРЕНА!"_s}));
    ui::SayOk({u"Нарушена целостность базы данных !"_s, QString(), u"Отсутствует файл: dbf/a.dbf"_s});
}

TEST(ScriptedAnswers, RecordAndReportEveryMismatch)
{
    // One departure from a script: the steps expected and the code that strays from them.
    struct Case
    {
        const char* what;
        QList<ui::ScriptStep> steps;
        // Called while the script of its case is alive, so its boxes are answered by that script.
        std::function<void()> program;
    };
    // "other text" differs by one extra blank. "other lines" would look the same on screen, but
    // two lines are not one line with a line break in it. An unmatched question is answered with
    // no, and an unexpected window with `Rejected`.
    const QList<Case> cases {
        {"other text", {ui::expectNotice({u"Нет совпадения!"_s})}, [] { ui::SayOk({u"Нет  совпадения!"_s}); }},
        {"other lines", {ui::expectNotice({u"a"_s, u"b"_s})}, [] { ui::SayOk({u"a\nb"_s}); }},
        {"question for notice", {ui::expectNotice({u"a"_s})}, [] { EXPECT_FALSE(ui::SayYN({u"a"_s})); }},
        {"unexpected question", {}, [] { EXPECT_FALSE(ui::SayYN({u"Удалить?"_s})); }},
        {"unexpected window", {},
            [] {
                QDialog window;
                EXPECT_EQ(ui::runModal(window), QDialog::Rejected);
            }},
    };
    for (const Case& c : cases) {
        QStringList reported;
        // Made directly, with a handler of its own, so that a mismatch lands in `reported` as data
        // for the checks below. `reported` is declared first because the handler refers to it.
        ui::ScriptedAnswers script(c.steps, [&](const QString& mismatch) { reported.append(mismatch); });
        c.program();
        EXPECT_EQ(script.mismatches().size(), 1) << c.what;
        EXPECT_EQ(reported, script.mismatches()) << c.what;
        // A step that didn't match is used up all the same, so one slip isn't counted again as a
        // step left over.
        EXPECT_EQ(script.stepsLeft(), 0) << c.what;
    }
}

TEST(MessageBoxes, QuestionShowsPlainTextUnderTheTitleWithYesAsDefault)
{
    // Return has to reach the default button, yes, and Escape the no button; each key gets a box
    // of its own.
    for (const auto& [key, answer] : {std::pair {Qt::Key_Return, true}, std::pair {Qt::Key_Escape, false}}) {
        test::Dialogue dialogue({ui::expectWindow([key = key](QDialog& window) {
            // A cast to a reference throws if the window is of another class, so no null check is
            // needed.
            auto& box = dynamic_cast<QMessageBox&>(window);
            EXPECT_EQ(box.windowTitle(), u" В Н И М А Н И Е "_s);
            // The tags must come out as typed, and the empty middle string becomes an empty line,
            // hence two line breaks in a row.
            EXPECT_EQ(box.text(), u"Организация <b>Заря</b>\n\nудалить?"_s);
            EXPECT_EQ(box.textFormat(), Qt::PlainText);
            EXPECT_EQ(box.icon(), QMessageBox::Question);
            ASSERT_EQ(box.buttons().size(), 2);
            EXPECT_EQ(box.defaultButton()->text(), u"&Да"_s);
            EXPECT_EQ(box.button(QMessageBox::No)->text(), u"&Нет"_s);
            // The key press ends the modal box, and only then does `SayYN` return the answer
            // compared below.
            QTest::keyClick(&box, key);
        })});
        EXPECT_EQ(ui::SayYN({u"Организация <b>Заря</b>"_s, QString(), u"удалить?"_s}), answer);
    }
}

TEST(MessageBoxes, NoticeIsAWarningWithOneOkButton)
{
    test::Dialogue dialogue({ui::expectWindow([](QDialog& window) {
        auto& box = dynamic_cast<QMessageBox&>(window);
        EXPECT_EQ(box.windowTitle(), u" В Н И М А Н И Е "_s);
        EXPECT_EQ(box.text(), u"Регистрация программы прервана пользователем!"_s);
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        // Checked before `first()`, which needs a list that isn't empty.
        ASSERT_EQ(box.buttons().size(), 1);
        EXPECT_EQ(box.buttons().first()->text(), u"ОК"_s);
        QTest::keyClick(&box, Qt::Key_Return);
    })});
    ui::SayOk({u"Регистрация программы прервана пользователем!"_s});
}

TEST(MessageBoxes, AreNeverNarrowerThanTheirCaptionAndBreakWhatIsWiderThanThemselves)
{
    // Thirty words of twelve letters, which can be broken at blanks; the 300 letters below have no
    // blank and must be broken inside the word. "Да" covers the opposite case, a text narrower
    // than the caption.
    const QString words = (QString(12, u'ж') + u" "_s).repeated(30).trimmed();
    const QString oneWord(300, u'ш');
    for (const QString& text : {u"Да"_s, words, oneWord}) {
        test::Dialogue dialogue({ui::expectWindow([text](QDialog& window) {
            test::waitActive(window);
            // A bold copy of the window's font stands in for the title bar's font when the caption
            // is measured.
            QFont bold = window.font();
            bold.setBold(true);
            const QFontMetrics title(bold);
            // The caption and the title bar's close box, of a line's height each side.
            EXPECT_GE(window.width(), title.horizontalAdvance(window.windowTitle()) + 3 * title.height())
                << text.size();
            // Also once the box has laid itself out again, and with room for a title font wider than its own.
            QCoreApplication::processEvents();
            EXPECT_GE(window.width(), ui::titleBarWidth(window)) << text.size();
            // This is the object name Qt gives the text label inside a `QMessageBox`; there is no
            // public accessor for the label.
            const auto* label = window.findChild<QLabel*>(u"qt_msgbox_label"_s);
            ASSERT_TRUE(label);
            // Every line must fit the label's own width, or its end would be cut off.
            for (const QString& line : label->text().split(u'\n')) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width()) << text.size();
            }
            // Breaking adds line breaks and may drop blanks, so both are taken out before
            // comparing. What remains must be the first line, "Строка", followed by all letters of
            // the text in order.
            QString letters = label->text();
            letters.remove(u'\n').remove(u' ');
            EXPECT_EQ(letters, u"Строка"_s + QString(text).remove(u' ')) << "every letter kept";
            QTest::keyClick(&window, Qt::Key_Return);
        })});
        ui::SayOk({u"Строка"_s, text});
    }
}

TEST(MessageBoxes, KeepALineThatFitsWholeAndBreakALongPathAfterItsFolders)
{
    // The screen of the tests is 800 wide, all of which a box may take.
    const struct
    {
        QString line;
        // True if the box must show the line unbroken.
        bool whole;
    } cases[] = {
        {u"Информация НЕ заведена в БД! Файл занят другой программой, повторите позже."_s, true},
        {u"C:\\VOSKEL\\"_s + u"Отчеты_2024\\"_s.repeated(12) + u"Dos3_1.dbf"_s, false},
    };
    for (const auto& [line, whole] : cases) {
        test::Dialogue dialogue({ui::expectWindow([line, whole](QDialog& window) {
            test::waitActive(window);
            const auto* label = window.findChild<QLabel*>(u"qt_msgbox_label"_s);
            ASSERT_TRUE(label);
            const QStringList shown = label->text().split(u'\n');
            // Joined with nothing between, the pieces must give back the exact line: a break after
            // a backslash drops no character. The path has 10 + 12 * 12 + 10 = 164 characters and
            // no blank to break at.
            EXPECT_EQ(shown.join(QString()), line);
            EXPECT_EQ(shown.size() == 1, whole) << shown.join(u" | "_s).toStdString();
            for (qsizetype i = 0; i < shown.size(); ++i) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(shown[i]), label->contentsRect().width());
                // The last piece ends with the file name, so only the pieces before it must end in
                // a backslash.
                if (i + 1 < shown.size()) {
                    EXPECT_TRUE(shown[i].endsWith(u'\\')) << "broken after a folder: " << shown[i].toStdString();
                }
            }
            QTest::keyClick(&window, Qt::Key_Return);
        })});
        ui::SayOk({line});
    }
}

/// Ten pixels a letter, counting the letters measured.
struct CountedWidth
{
    // Adds up over all calls, so a letter measured twice counts twice.
    qsizetype measured = 0;

    // The returned function points back to this object, which must stay alive while it is in use.
    [[nodiscard]] ui::TextWidth width()
    {
        return [this](const QString& piece) {
            measured += piece.size();
            return int(piece.size()) * 10;
        };
    }
};

TEST(LongLines, BreakAtTheLastBlankThatFitsElseAfterAFolderElseWithinTheWord)
{
    // Room for eight letters.
    const struct
    {
        // The width of 80 passed below is eight letters at ten pixels each.
        QString line;
        // A blank at a break belongs to neither piece, while a backslash stays at the end of its
        // piece: "C:\\ab\\cd" would fit, but the break comes after the sixth letter. Twenty
        // letters without either split into 8, 8 and 4, and an empty line gives one empty piece,
        // not an empty list.
        QStringList pieces;
    } cases[] = {
        {u"abcdefgh"_s, {u"abcdefgh"_s}},
        {u"ab cd ef gh ij"_s, {u"ab cd ef"_s, u"gh ij"_s}},
        {u"abcdefgh ijk"_s, {u"abcdefgh"_s, u"ijk"_s}},  // the blank just past the room
        {u"C:\\ab\\cdefgh\\x.dbf"_s, {u"C:\\ab\\"_s, u"cdefgh\\"_s, u"x.dbf"_s}},
        {u"abcdefghijklmnopqrst"_s, {u"abcdefgh"_s, u"ijklmnop"_s, u"qrst"_s}},
        {QString(), {QString()}},
    };
    for (const auto& [line, pieces] : cases) {
        CountedWidth counted;
        EXPECT_EQ(ui::brokenToFit(line, counted.width(), 80), pieces) << line.toStdString();
    }
}

TEST(LongLines, AreMeasuredInWorkThatGrowsWithTheirLength)
{
    // Returns the number of letters measured instead of a time, so the result doesn't depend on
    // the machine's speed.
    const auto workFor = [](qsizetype words) {
        // Mixes all three kinds of break: blanks, folders and a long unbroken tail. Each repeat
        // has 12 letters and the tail 4 per word, so 4000 words make 64000 letters.
        const QString line = u"слово ab\\cd "_s.repeated(words) + QString(int(words) * 4, u'ж');
        CountedWidth counted;
        const QStringList pieces = ui::brokenToFit(line, counted.width(), 600);
        EXPECT_EQ(pieces.join(QString()).remove(u' '), QString(line).remove(u' ')) << "every letter kept";
        return counted.measured;
    };
    const qsizetype shorter = workFor(4000);
    const qsizetype longer = workFor(16000);
    // Four times the line, about four times the work; the square would make it sixteen.
    EXPECT_LT(double(longer) / double(shorter), 4.5) << shorter << " " << longer;
}
