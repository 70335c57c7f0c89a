/*
 * Holds the fixed facts about the settings pages in one table and answers lookups from it. The
 * enum value is the index into that table, so the two must stay in the same order. Texts are
 * stored in both languages and one is picked when a lookup is made, which lets a rebuilt window
 * pick up a new language. The sidebar's grouping is a separate list that names the pages again, so
 * a new page has to be entered in both.
 */
#include "Settings/Window/SettingsPage.h"

#include "Model/AppLanguage.h"

#include <array>

namespace {

// One page's row in the table. The strings are pointers to literals, so rows own no memory and
// lookups need no cleanup.
struct Entry {
    const char* id;
    const char* english;
    const char* russian;
    const char* symbol;
    // Components from 0 to 1, as QColor::fromRgbF expects.
    double red, green, blue;
    // Empty strings stand for a page without a subtitle, as About has.
    const char* subEnglish;
    const char* subRussian;
};

// Rows follow the order of SettingsPage: tray is the seventh enumerator, value 6, and its row is
// entries[6]. A page inserted in the enum but not at the same place here would shift the titles,
// symbols and colours of those after it. The array's size has to grow with it, since a row left
// out at the end would hold null pointers.
const std::array<Entry, 14> entries{{
    {"general", "General", "Основные", "gearshape.fill", 0.56, 0.56, 0.58,
        "The language, starting with your computer, and how the island opens and closes.",
        "Язык, запуск вместе с компьютером и то, как остров открывается и закрывается."},
    {"appearance", "Appearance", "Оформление", "paintbrush.fill", 0.37, 0.36, 0.90,
        "Classic or glass, the size, the speed of the animation, and the screens the island shows on.",
        "Классический вид или стекло, размер, скорость анимации и экраны, на которых виден остров."},
    {"permissions", "Permissions", "Разрешения", "checkmark.shield.fill", 0.20, 0.75, 0.35,
        // No claim that nothing leaves the computer: the weather and the cover art are fetched
        // over the network.
        "See what Quillmere has access to and allow what its features need.",
        "Посмотрите, к чему у Quillmere есть доступ, и разрешите то, что нужно функциям."},
    {"home", "Home", "Главная", "square.grid.2x2.fill", 0.16, 0.68, 0.95,
        "Choose the widgets of the home section and set up each of them.",
        "Выберите виджеты главного раздела и настройте каждый из них."},
    {"music", "Music", "Музыка", "music.note", 0.98, 0.24, 0.36, "The music player section of the island.",
        "Раздел острова с музыкальным плеером."},
    {"calendar", "Calendar", "Календарь", "calendar", 0.95, 0.27, 0.25, "Your events and the month inside the island.",
        "Ваши события и месяц прямо в острове."},
    {"tray", "Tray", "Трей", "tray.fill", 0.40, 0.42, 0.95,
        "Keep files in the island, send them to your devices and convert them.",
        "Держите файлы в острове, отправляйте их на свои устройства и преобразуйте."},
    {"clipboard", "Clipboard", "Буфер обмена", "doc.on.clipboard.fill", 0.10, 0.72, 0.75,
        "Keep the history of what you copy and choose what is never saved.",
        "Храните историю скопированного и выбирайте, что никогда не сохраняется."},
    {"agents", "Agents", "Агенты", "sparkles", 0.80, 0.25, 0.90,
        "See the coding agents that are working in a terminal on this computer.",
        "Следите за агентами для программирования, которые работают в терминале на этом компьютере."},
    {"terminal", "Terminal", "Терминал", "terminal.fill", 0.40, 0.40, 0.43,
        "Run commands right in the island. The shell keeps working while the island is closed.",
        "Запускайте команды прямо в острове. Оболочка продолжает работать при закрытом острове."},
    {"live", "Around the island", "Вокруг острова", "dot.radiowaves.left.and.right", 0.75, 0.30, 0.90,
        "What appears around the closed island: music, a new track, charging, finished downloads.",
        "Что появляется вокруг закрытого острова: музыка, новый трек, зарядка, завершённые загрузки."},
    {"notifications", "Notifications", "Уведомления", "message.fill", 0.20, 0.78, 0.35,
        "Messages from Telegram, WhatsApp and Discord, and mail, appear under the island with the sender and the text.",
        "Сообщения из Telegram, WhatsApp и Discord, а также почта появляются под островом с отправителем и текстом."},
    {"hotkeys", "Keyboard shortcuts", "Сочетания клавиш", "keyboard", 0.10, 0.50, 0.95,
        "Every keyboard shortcut Quillmere answers to, in one place.",
        "Все сочетания клавиш, на которые реагирует Quillmere, в одном месте."},
    {"about", "About", "О приложении", "info", 0.20, 0.78, 0.40, "", ""},
}};

// The index is not checked, so the page must be one of the enumerators.
const Entry& entry(SettingsPage page) { return entries[std::size_t(page)]; }

} // namespace

namespace SettingsPages {

// Produces the pages by casting the row numbers back to the enum, which relies on the same
// matching order.
QList<SettingsPage> all()
{
    QList<SettingsPage> pages;
    for (std::size_t i = 0; i < entries.size(); ++i)
        pages.append(SettingsPage(i));
    return pages;
}

// Ids and symbol names are plain ASCII, so Latin-1 reads them correctly; the titles contain
// Cyrillic and go through L() instead.
QString id(SettingsPage page) { return QString::fromLatin1(entry(page).id); }
QString title(SettingsPage page) { return L(entry(page).english, entry(page).russian); }
QString subtitle(SettingsPage page) { return L(entry(page).subEnglish, entry(page).subRussian); }
QString symbol(SettingsPage page) { return QString::fromLatin1(entry(page).symbol); }

QColor color(SettingsPage page)
{
    const Entry& e = entry(page);
    return QColor::fromRgbF(float(e.red), float(e.green), float(e.blue));
}

// The four groups hold 3, 7, 3 and 1 pages, which is all 14, each once. The sidebar and its search
// are both built from this list, so a page missing here would have no row even with a complete
// table entry.
QList<Group> groups()
{
    using P = SettingsPage;
    return {
        {QString(), {P::general, P::appearance, P::permissions}},
        {L("Sections", "Разделы"), {P::home, P::music, P::calendar, P::tray, P::clipboard, P::agents, P::terminal}},
        {L("Features", "Функции"), {P::live, P::notifications, P::hotkeys}},
        {QString(), {P::about}},
    };
}

// Written as exceptions, so a newly added page gets a stage unless it is named here.
bool hasStage(SettingsPage page) { return page != SettingsPage::permissions && page != SettingsPage::about; }

} // namespace SettingsPages
