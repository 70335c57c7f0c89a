#pragma once

#include "Platform/Locator.h"

#include <QList>
#include <QObject>

class QGeoPositionInfoSource;

// The position through Qt Positioning (GeoClue2 where the desktop runs it), in the module
// quillmere-location (Module.h). Callers wait in order for the next answer; a desktop without a
// source answers none at once. GeoClue is looked for on the system bus before Qt's source is
// made, which would otherwise warn on stderr of a service that is not installed.
class QtLocator final : public QObject {
    Q_OBJECT
public:
    void find(Locator::Completion done);

private:
    enum class Service { unknown, asking, absent, present };

    void lookUp();
    void settle(bool present);
    void finish(std::optional<Locator::Position> position);

    Service service_ = Service::unknown;
    QGeoPositionInfoSource* source_ = nullptr;
    QList<Locator::Completion> waiting_;
};
