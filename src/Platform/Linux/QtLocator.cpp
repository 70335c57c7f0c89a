#include "Platform/Linux/QtLocator.h"

#include <QGeoPositionInfoSource>
#include <QTimer>

namespace {

// The source gives up on one request after this long.
constexpr int requestLimit = 15000;

} // namespace

extern "C" Q_DECL_EXPORT void quillmereFindPosition(const Locator::Completion& done)
{
    static auto* locator = new QtLocator;
    locator->find(done);
}

QtLocator::QtLocator() : source_(QGeoPositionInfoSource::createDefaultSource(this))
{
    if (!source_)
        return;
    connect(source_, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo& info) {
        const QGeoCoordinate where = info.coordinate();
        finish(where.isValid() ? std::optional(Locator::Position{where.latitude(), where.longitude()}) : std::nullopt);
    });
    connect(source_, &QGeoPositionInfoSource::errorOccurred, this, [this] { finish(std::nullopt); });
}

void QtLocator::find(Locator::Completion done)
{
    waiting_.append(std::move(done));
    if (source_)
        source_->requestUpdate(requestLimit);
    else
        finish(std::nullopt);
}

void QtLocator::finish(std::optional<Locator::Position> position)
{
    const QList<Locator::Completion> taken = std::exchange(waiting_, {});
    // Answers always come later, never inside find().
    QTimer::singleShot(0, this, [taken, position] {
        for (const Locator::Completion& done : taken)
            done(position);
    });
}
