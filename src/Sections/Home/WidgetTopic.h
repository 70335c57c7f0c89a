#pragma once

#include "Model/Choices.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The gallery's grouping of the Home widgets.
enum class WidgetTopic { music, time, plans, files, system };

namespace WidgetTopics {

inline constexpr std::array<WidgetTopic, 5> all{
    WidgetTopic::music, WidgetTopic::time, WidgetTopic::plans, WidgetTopic::files, WidgetTopic::system};

WidgetTopic of(Widget widget);
QString title(WidgetTopic topic);
QString rawValue(WidgetTopic topic);
// Only the five raw values name a topic.
std::optional<WidgetTopic> fromRaw(const QString& raw);

} // namespace WidgetTopics
