/*
 * Checks the enum helpers: conversion to and from raw text, the listing of cases, and the titles
 * and notes shown to the user. Raw values are independent of the language, while titles and notes
 * are looked up in the language set at the time of the call.
 */
#include "Model/AppLanguage.h"
#include "Model/Choices.h"

#include <QtTest>

class TestChoices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromRawIsExact_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("found");
        QTest::newRow("timer") << "timer" << true;
        QTest::newRow("Timer") << "Timer" << false;
        // Input is neither trimmed nor case-folded; a near match gives an empty optional.
        QTest::newRow("trailing blank") << "timer " << false;
        QTest::newRow("empty") << "" << false;
    }
    void fromRawIsExact()
    {
        QFETCH(QString, raw);
        QFETCH(bool, found);
        QCOMPARE(fromRaw<Widget>(raw).has_value(), found);
    }

    void rawValuesRoundTripInOrder()
    {
        // Spelled out by hand, so a renamed raw value or a changed order of cases fails here.
        const QStringList widgets{"player", "pulse", "week", "timer", "mirror", "shortcuts", "notes", "tasks", "volume", "tray", "clips", "weather", "usage"};
        QStringList raws;
        for (const Widget widget : allCases<Widget>()) {
            raws.append(rawValue(widget));
            QCOMPARE(fromRaw<Widget>(rawValue(widget)), widget);
        }
        QCOMPARE(raws, widgets);
        QCOMPARE(allCases<Pane>().size(), std::size_t(7));
        QCOMPARE(rawValue(MenuStyle::notch), QString("notch"));
        QCOMPARE(fromRaw<MotionSpeed>("slowest"), MotionSpeed::slowest);
    }

    // The language outlives a test, and the titles test ends on "uk".
    void cleanup() { setAppLanguage("en"); }

    void titlesFollowTheLanguage()
    {
        setAppLanguage("ru");
        QStringList titles;
        for (const Pane pane : allCases<Pane>())
            titles.append(title(pane));
        QCOMPARE(titles, QStringList({"Главная", "Музыка", "Календарь", "Трей", "Буфер обмена", "Агенты", "Терминал"}));
        QCOMPARE(title(MenuStyle::notch), QString("Внутри острова"));
        QCOMPARE(note(Widget::usage), QString("Токены, которые агенты потратили сегодня."));
        // Any code but "ru" gives the English text; "uk" stands for the rest here.
        setAppLanguage("uk");
        QCOMPARE(title(MotionSpeed::normal), QString("Default"));
        QCOMPARE(title(Widget::week), QString("Calendar"));
        QCOMPARE(note(Widget::mirror), QString("The camera, only after you turn it on."));
    }
};

QTEST_GUILESS_MAIN(TestChoices)
#include "tst_choices.moc"
