/*
 * Ties each choice enum to a compile-time table of its stored strings and titles, and converts
 * between a case and its string. Templates pick the table by enum type, so a raw string that two
 * enums share, such as "tray" in Pane and Widget, stays unambiguous. Going from case to string
 * indexes the table by the enum's numeric value, while going back scans the rows for a match. The
 * indexing works only as long as each table lists its cases in the enum's declared order.
 */
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

// The choice types the settings store. Each case has a raw string (what is stored), a title in
// both languages and, for Widget, a one-line note. A case is built from a raw string only on an
// exact, case-sensitive match.

enum class NotchStyle { glass, classic };
enum class MotionSpeed { normal, slower, slowest };
enum class MenuStyle { compact, icons, dots, notch };
enum class Pane { home, music, calendar, tray, clipboard, agents, terminal };
enum class Widget { player, pulse, week, timer, mirror, shortcuts, notes, tasks, volume, tray, clips, weather, usage };

template <typename E>
struct ChoiceCase {
    E value;
    const char* raw;
    const char* english;
    const char* russian;
};

// Declared without a body, so using an enum that has no table of its own fails at compile time.
template <typename E>
struct ChoiceTable;

template <>
struct ChoiceTable<NotchStyle> {
    // The count has to equal the number of rows: with too few rows it still compiles, but the
    // entries left over are zeroed and their raw is null.
    static constexpr std::array<ChoiceCase<NotchStyle>, 2> cases{{
        {NotchStyle::glass, "glass", "Glass", "Стекло"},
        {NotchStyle::classic, "classic", "Classic", "Классический"},
    }};
};

template <>
struct ChoiceTable<MotionSpeed> {
    static constexpr std::array<ChoiceCase<MotionSpeed>, 3> cases{{
        {MotionSpeed::normal, "normal", "Default", "По умолчанию"},
        {MotionSpeed::slower, "slower", "Slower", "Медленнее"},
        {MotionSpeed::slowest, "slowest", "Slowest", "Самая медленная"},
    }};
};

template <>
struct ChoiceTable<MenuStyle> {
    static constexpr std::array<ChoiceCase<MenuStyle>, 4> cases{{
        {MenuStyle::compact, "compact", "Compact", "Компактный"},
        {MenuStyle::icons, "icons", "Icons", "Значки"},
        {MenuStyle::dots, "dots", "Dots", "Точки"},
        {MenuStyle::notch, "notch", "Inside the island", "Внутри острова"},
    }};
};

template <>
struct ChoiceTable<Pane> {
    static constexpr std::array<ChoiceCase<Pane>, 7> cases{{
        {Pane::home, "home", "Home", "Главная"},
        {Pane::music, "music", "Music", "Музыка"},
        {Pane::calendar, "calendar", "Calendar", "Календарь"},
        {Pane::tray, "tray", "Tray", "Трей"},
        {Pane::clipboard, "clipboard", "Clipboard", "Буфер обмена"},
        {Pane::agents, "agents", "Agents", "Агенты"},
        {Pane::terminal, "terminal", "Terminal", "Терминал"},
    }};
};

template <>
struct ChoiceTable<Widget> {
    // A new widget needs its row at the same position as in the enum, and a larger count.
    // HomeLayout's widths are indexed by the same order, and Config::mostWidgets follows this
    // size.
    static constexpr std::array<ChoiceCase<Widget>, 13> cases{{
        {Widget::player, "player", "Media player", "Медиаплеер"},
        {Widget::pulse, "pulse", "Pulse", "Пульс"},
        {Widget::week, "week", "Calendar", "Календарь"},
        {Widget::timer, "timer", "Focus timer", "Таймер фокуса"},
        {Widget::mirror, "mirror", "Mirror", "Зеркало"},
        {Widget::shortcuts, "shortcuts", "Shortcuts", "Ярлыки"},
        {Widget::notes, "notes", "Notes", "Заметки"},
        {Widget::tasks, "tasks", "Tasks", "Задачи"},
        {Widget::volume, "volume", "Volume", "Громкость"},
        {Widget::tray, "tray", "Tray", "Трей"},
        {Widget::clips, "clips", "Clipboard", "Буфер обмена"},
        {Widget::weather, "weather", "Weather", "Погода"},
        {Widget::usage, "usage", "Tokens", "Токены"},
    }};
};

// All cases of E in declaration order.
template <typename E>
std::vector<E> allCases()
{
    std::vector<E> list;
    for (const auto& entry : ChoiceTable<E>::cases)
        list.push_back(entry.value);
    return list;
}

template <typename E>
const ChoiceCase<E>& choiceCase(E value)
{
    // There is no range check, so the value has to be a declared case: MenuStyle::dots is 2 and
    // yields the third row.
    return ChoiceTable<E>::cases[std::size_t(value)];
}

template <typename E>
QString rawValue(E value)
{
    // The raw strings are plain ASCII, so Latin-1 decodes them exactly; it would garble the
    // Russian titles.
    return QString::fromLatin1(choiceCase(value).raw);
}

template <typename E>
std::optional<E> fromRaw(const QString& raw)
{
    for (const auto& entry : ChoiceTable<E>::cases)
        if (raw == QLatin1String(entry.raw))
            return entry.value;
    // The caller decides what an unknown string means: Config falls back for a single choice and
    // skips the entry in a widget list.
    return std::nullopt;
}

// The title in the current language.
template <typename E>
QString title(E value);

QString note(Widget widget);
