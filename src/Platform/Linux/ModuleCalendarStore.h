#pragma once

#include "Platform/CalendarStore.h"
#include "Platform/Linux/ModuleObject.h"

// The calendar store of the module quillmere-calendar, which links the calendar service's
// libraries, loaded at the first call (ModuleObject.h). Without the module every call answers
// that the store cannot be read.
class ModuleCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    // `module` names the module (Module.h).
    explicit ModuleCalendarStore(const char* module = "calendar", QObject* parent = nullptr);

    void open(std::function<void(bool)> answer) override;
    void events(const QDateTime& from, const QDateTime& to,
        std::function<void(std::optional<QList<StoredEvent>>)> done) override;
    void add(const NewEvent& event, std::function<void(Outcome)> done) override;

private:
    // Runs `work` on the module's store, or `otherwise` later, as the store would answer.
    void call(std::function<void(CalendarStore&)> work, std::function<void()> otherwise);

    ModuleObject store_;
};
