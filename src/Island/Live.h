#pragma once

// What a closed island shows beside and below the notch.
enum class Live { none, music, song, charging, timer, notice, alarm, volume, event, siri };

// What shows beside the notch while the pointer is near it: the track title on the left, a
// play/pause button on the right.
enum class Peek { none, title, button };

// Everything the choice of the live activity reads, taken at one moment.
struct LiveSnapshot {
    bool alarm = false;        // a focus or break period has ended and rings
    bool notice = false;       // a notice card is up
    bool siri = false;
    bool volume = false;       // the output volume just changed
    bool song = false;         // a track change is being announced
    bool charging = false;     // power was just connected
    bool locked = false;       // the screen is locked
    bool track = false;        // the player reports a track
    bool active = false;       // that track plays, or paused a moment ago
    bool timerRunning = false; // the focus timer counts down
    bool eventSoon = false;    // a timed event starts within 15 minutes
    bool liveMusic = true;
    bool liveTimer = true;
    bool liveCalendar = true;
    Peek peek = Peek::none;
};

// The first activity whose rule holds, in a fixed priority order.
Live chooseLive(const LiveSnapshot& now);
