/*
 * Picks one activity by early returns over a plain snapshot, keeping no state, so moving an if
 * changes which activity wins.
 */
#include "Island/Live.h"

Live chooseLive(const LiveSnapshot& now)
{
    if (now.alarm)
        return Live::alarm;
    if (now.notice)
        return Live::notice;
    if (now.siri)
        return Live::siri;
    if (now.volume)
        return Live::volume;
    if (now.liveMusic && now.song && now.track)
        return Live::song;
    if (now.charging)
        return Live::charging;
    // A track paused for longer, with no peek, falls through to the timer and the event.
    if (now.liveMusic && now.track && (now.active || now.peek != Peek::none))
        return now.peek == Peek::title || now.locked ? Live::song : Live::music;
    if (now.liveTimer && now.timerRunning)
        return Live::timer;
    if (now.liveCalendar && now.eventSoon)
        return Live::event;
    return Live::none;
}
