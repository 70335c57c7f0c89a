#pragma once

#include "Island/NotchController.h"
#include "Island/NotchState.h"
#include "Motion/Transaction.h"
#include "fakes/FakeInput.h"
#include "fakes/FakeScreens.h"
#include "fakes/FakeWindowSystem.h"
#include "fakes/RecordingHaptics.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"
#include "fakes/VirtualTime.h"

#include <memory>

// The desktop an island runs on in a test: screens, input, window system and haptics of the
// test's own, settings in a temporary folder, virtual time and frames.
struct IslandDesk : TempConfig {
    VirtualTime time;
    VirtualFrames frames;
    FakeScreens screens;
    FakeInput input;
    FakeWindowSystem windows;
    RecordingHaptics haptics;
};

// One island on a plain 1920 × 1080 screen. Closed, it is hit over x 880...1040, y 0...12, and
// woken over y 0...24; open on Home it is hit over x 553...1367, y 0...174.
struct IslandRig : IslandDesk {
    std::unique_ptr<NotchController> controller = std::make_unique<NotchController>(1, config, store);
    NotchState& state = controller->state();
    // The response of the spring each open or close took, in order.
    QList<double> springs;
    QMetaObject::Connection recorder = QObject::connect(&state, &NotchState::changed, [this, open = false]() mutable {
        if (state.isOpen() == open)
            return;
        open = state.isOpen();
        const auto& curve = Transaction::current();
        // The time a unit step takes to fall to half tells springs apart.
        springs.append(curve ? curve->sample({1, 0}, 0.1).offset : -1);
    });

    void send(PointerEvent event, QPointF point)
    {
        input.send(event, point);
        controller->handle(event, point);
    }
    void move(QPointF point) { send(PointerEvent::moved, point); }
    void click(QPointF point)
    {
        send(PointerEvent::leftDown, point);
        send(PointerEvent::leftUp, point);
    }
};
