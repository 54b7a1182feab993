/*
 * Puts typed names into one written form and tests OKPO codes by their check digit. T_Org and
 * T_FIO run the same small rewriting steps in a fixed order, each step relying on the one before;
 * T_Org also trims, while T_FIO and isValidOkpo expect trimmed text.
 */
#include "register/name_checks.h"

#include <QStringView>
#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace voskel::register_ {

namespace {

/// Latin letters and Ё, ё with the Cyrillic letters that look the same.
constexpr std::array<std::pair<char16_t, char16_t>, 20> lookAlikes {{
    {u'c', u'с'},
    {u'C', u'С'},
    {u'o', u'о'},
    {u'O', u'О'},
    {u'e', u'е'},
    {u'E', u'Е'},
    {u'p', u'р'},
    {u'P', u'Р'},
    {u'y', u'у'},
    {u'a', u'а'},
    {u'A', u'А'},
    {u'K', u'К'},
    {u'x', u'х'},
    {u'X', u'Х'},
    {u'H', u'Н'},
    {u'M', u'М'},
    {u'T', u'Т'},
    {u'B', u'В'},
    {u'ё', u'е'},
    {u'Ё', u'Е'},
}};

bool isSmallCyrillic(QChar c)
{
    // Ё and ё lie outside these ranges, so the case functions leave them alone. T_FIO therefore
    // turns them into Е and е first.
    return c >= u'а' && c <= u'я';
}

bool isCapitalCyrillic(QChar c)
{
    return c >= u'А' && c <= u'Я';
}

/// А..Я and а..я lie 32 apart, as in code page 1251.
QChar capital(QChar c)
{
    return isSmallCyrillic(c) ? QChar(c.unicode() - 32) : c;
}

QChar small(QChar c)
{
    return isCapitalCyrillic(c) ? QChar(c.unicode() + 32) : c;
}

void singleBlanks(QString& text)
{
    // One pass only pairs blanks up, hence the loop: five blanks become three, then two, then one.
    while (text.contains(u"  "_s)) {
        text.replace(u"  "_s, u" "_s);
    }
}

// Removes one blank on each side of a hyphen, which is enough only after singleBlanks has run.
void bareHyphens(QString& text)
{
    text.replace(u" - "_s, u"-"_s);
    text.replace(u" -"_s, u"-"_s);
    text.replace(u"- "_s, u"-"_s);
}

void cyrillicLookAlikes(QString& text)
{
    for (QChar& c : text) {
        for (const auto& [latin, cyrillic] : lookAlikes) {
            if (c == QChar(latin)) {
                c = QChar(cyrillic);
                break;
            }
        }
    }
}

int digit(QChar c)
{
    return c.unicode() - u'0';
}

}  // namespace

QString withoutEndBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ') {
        ++first;
    }
    while (last > first && text[last - 1] == u' ') {
        --last;
    }
    return text.mid(first, last - first);
}

bool isValidOkpo(const QString& code)
{
    if (code.size() != 8 && code.size() != 10) {
        return false;
    }
    for (const QChar c : code) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    if (code.size() == 10) {
        return true;
    }
    // The weights are 1 to 7 and, for the second sum, 3 to 9. For 1234567 the first sum is 140,
    // and 140 % 11 = 8, so 12345678 is valid. For 0000003 it is 21 with remainder 10; the second
    // sum 27 leaves 5, so 00000035 is valid.
    int weighted = 0;
    int reweighted = 0;
    for (int i = 0; i < 7; ++i) {
        weighted += (i + 1) * digit(code[i]);
        reweighted += (i + 3) * digit(code[i]);
    }
    // A first remainder of 10 gives way to the second, whose 10 counts as 0.
    int check = weighted % 11;
    if (check == 10) {
        check = reweighted % 11 % 10;
    }
    return digit(code[7]) == check;
}

QString T_Org(const QString& name)
{
    QString text = withoutEndBlanks(name);
    singleBlanks(text);
    text.replace(u'\'', u'"');
    text.replace(u"\"\""_s, u"\""_s);
    bareHyphens(text);
    cyrillicLookAlikes(text);
    return text;
}

QString T_FIO(const QString& name)
{
    QString text = name;
    singleBlanks(text);
    bareHyphens(text);
    cyrillicLookAlikes(text);
    // Changes letters in place: "иВАНОВ-петров" becomes "Иванов-Петров".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == 0) {
            text[i] = capital(text[i]);
        } else if (text[i] == u' ' || text[i] == u'-') {
            // The letter after a separator begins a word; it is not itself a separator.
            if (++i < text.size()) {
                text[i] = capital(text[i]);
            }
        } else {
            text[i] = small(text[i]);
        }
    }
    return text;
}

}  // namespace voskel::register_
