#pragma once

#include "Platform/Locator.h"

#include <QList>
#include <QObject>

class QGeoPositionInfoSource;

// The position through Qt Positioning (GeoClue2 where the desktop runs it), in the module
// quillmere-location (Module.h). Callers wait in order for the next answer; a desktop without a
// source answers none at once.
class QtLocator final : public QObject {
    Q_OBJECT
public:
    QtLocator();

    void find(Locator::Completion done);

private:
    void finish(std::optional<Locator::Position> position);

    QGeoPositionInfoSource* source_ = nullptr;
    QList<Locator::Completion> waiting_;
};
