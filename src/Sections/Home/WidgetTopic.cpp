/*
 * Sorts widgets into topics and gives each topic two strings: a title in the app's language, and a
 * fixed text that fromRaw() turns back into the topic. No call changes any state, so they may come
 * in any order.
 */
#include "Sections/Home/WidgetTopic.h"

#include "Model/AppLanguage.h"

WidgetTopic WidgetTopics::of(Widget widget)
{
    switch (widget) {
    case Widget::player:
    case Widget::volume:
        return WidgetTopic::music;
    case Widget::week:
    case Widget::timer:
    case Widget::weather:
        return WidgetTopic::time;
    case Widget::notes:
    case Widget::tasks:
        return WidgetTopic::plans;
    case Widget::shortcuts:
    case Widget::tray:
    case Widget::clips:
        return WidgetTopic::files;
    case Widget::pulse:
    case Widget::mirror:
    case Widget::usage:
        return WidgetTopic::system;
    }
    return WidgetTopic::system;
}

QString WidgetTopics::title(WidgetTopic topic)
{
    switch (topic) {
    case WidgetTopic::music:
        return L("Music", "Музыка");
    case WidgetTopic::time:
        return L("Time", "Время");
    case WidgetTopic::plans:
        return L("Plans", "Дела");
    case WidgetTopic::files:
        return L("Files", "Файлы");
    case WidgetTopic::system:
        return L("System", "Система");
    }
    return {};
}

QString WidgetTopics::rawValue(WidgetTopic topic)
{
    // Indexed by the topic's number, so the order must match the enum's: plans is 2 and picks
    // "plans".
    static const std::array<const char*, 5> raws{"music", "time", "plans", "files", "system"};
    return QString::fromLatin1(raws[std::size_t(topic)]);
}

std::optional<WidgetTopic> WidgetTopics::fromRaw(const QString& raw)
{
    // The match is exact, case included: "music" gives a topic, while "Music" or an empty string
    // gives nothing.
    for (const WidgetTopic topic : all)
        if (rawValue(topic) == raw)
            return topic;
    return std::nullopt;
}
