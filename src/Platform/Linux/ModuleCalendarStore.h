#pragma once

#include "Platform/CalendarStore.h"

#include <QList>
#include <QThreadPool>

// The calendar store of the module quillmere-calendar (Module.h), which links the calendar
// service's libraries. It is loaded at the first call, off the main thread (loading those
// libraries costs some 15 ms of processor, more from a cold disk), and the calls made meanwhile
// wait for it in order. Without the module every call answers that the store cannot be read.
class ModuleCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    // `module` names the module (Module.h).
    explicit ModuleCalendarStore(const char* module = "calendar", QObject* parent = nullptr);
    // Waits for a load under way.
    ~ModuleCalendarStore() override;

    void open(std::function<void(bool)> answer) override;
    void events(const QDateTime& from, const QDateTime& to, std::function<void(QList<StoredEvent>)> done) override;
    void add(const NewEvent& event, std::function<void(bool)> done) override;

private:
    using Call = std::function<void(CalendarStore*)>;
    // Runs `call` on the module's store once it is there (nullptr without the module).
    void call(Call call);
    void loaded(CalendarStore* (*make)());
    // Answers later, as the store would, so that answers keep the order of the calls.
    void later(std::function<void()> answer);

    const char* module_;
    enum class Load { none, running, done };
    Load load_ = Load::none;
    CalendarStore* store_ = nullptr;
    QList<Call> waiting_;
    QThreadPool loader_;
};
