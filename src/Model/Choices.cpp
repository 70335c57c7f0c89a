/*
 * Supplies the names and notes of the option enums in the current language. title finds a value's
 * entry through choiceCase and note picks its pair in a switch; both pass the pair to L on each
 * call, so text a caller keeps does not follow a later language change.
 */
#include "Model/Choices.h"

#include "Model/AppLanguage.h"

template <typename E>
QString title(E value)
{
    const auto& entry = choiceCase(value);
    return L(entry.english, entry.russian);
}

// The template's body is in this source file, so an enum titled elsewhere needs its line here or
// linking fails.
template QString title(NotchStyle);
template QString title(MotionSpeed);
template QString title(MenuStyle);
template QString title(Pane);
template QString title(Widget);

QString note(Widget widget)
{
    // Without a default case the compiler can warn about a Widget that has no note; an unlisted
    // value gives a null string.
    switch (widget) {
    case Widget::player: return L("Cover, title and playback buttons.", "Обложка, название и кнопки управления.");
    case Widget::pulse: return L("Processor load and battery.", "Нагрузка процессора и аккумулятор.");
    case Widget::week: return L("This week and the next event.", "Эта неделя и ближайшее событие.");
    case Widget::timer: return L("Focus and break periods.", "Периоды фокуса и перерыва.");
    case Widget::mirror: return L("The camera, only after you turn it on.", "Камера, только после того как вы её включите.");
    case Widget::shortcuts: return L("Your favourite apps, one click away.", "Любимые приложения в одном клике.");
    case Widget::notes: return L("A place for quick notes.", "Место для быстрых заметок.");
    case Widget::tasks: return L("A short list of things to do.", "Короткий список дел.");
    case Widget::volume: return L("Sound outputs and the volume of each app.", "Устройства вывода и громкость каждого приложения.");
    case Widget::tray: return L("The files kept in the tray.", "Файлы, которые лежат в трее.");
    case Widget::clips: return L("The last things you copied.", "Последнее, что вы скопировали.");
    case Widget::weather: return L("The weather in your city.", "Погода в вашем городе.");
    case Widget::usage: return L("Tokens your coding agents used today.", "Токены, которые агенты потратили сегодня.");
    }
    return {};
}
