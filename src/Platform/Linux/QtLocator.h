#pragma once

#include "Platform/Locator.h"

#include <QList>
#include <QObject>

class QGeoPositionInfoSource;

// The position through Qt Positioning (GeoClue2 where the desktop runs it). Callers wait in
// order for the next answer; a desktop without a source answers none at once.
class QtLocator final : public QObject, public Locator {
    Q_OBJECT
public:
    QtLocator();

    void find(Completion done) override;

private:
    void finish(std::optional<Position> position);

    QGeoPositionInfoSource* source_ = nullptr;
    QList<Completion> waiting_;
};
