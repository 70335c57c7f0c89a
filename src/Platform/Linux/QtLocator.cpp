/*
 * Queues position callbacks and answers them together, steered by the state in service_. The first
 * find() starts a lookup on the system bus, and settle() turns its outcome into present or absent,
 * which then stands for as long as the object lives. After that, find() either asks the source for
 * an update or gets an empty answer. finish() is the one way out: a single update or error answers
 * everyone waiting at that moment.
 */
#include "Platform/Linux/QtLocator.h"

#include "Platform/Linux/ModuleEntries.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGeoPositionInfoSource>
#include <QTimer>

namespace {

// The source gives up on one request after this long.
constexpr int requestLimit = 15000;

const QString geoclue = QStringLiteral("org.freedesktop.GeoClue2");

} // namespace

extern "C" Q_DECL_EXPORT void quillmereFindPosition(const Locator::Completion& done)
{
    static auto* locator = new QtLocator;
    locator->find(done);
}
static_assert(std::is_same_v<decltype(quillmereFindPosition), ModuleEntry::FindPosition>);

void QtLocator::find(Locator::Completion done)
{
    waiting_.append(std::move(done));
    switch (service_) {
    case Service::unknown:
        lookUp();
        break;
    // The callback stays queued; settle() will request a position for it or answer it empty.
    case Service::asking:
        break;
    case Service::absent:
        finish(std::nullopt);
        break;
    case Service::present:
        source_->requestUpdate(requestLimit);
        break;
    }
}

void QtLocator::lookUp()
{
    // Set before the bus is asked, so that a second find() in the meantime joins the queue and
    // starts no second lookup.
    service_ = Service::asking;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        settle(false);
        return;
    }
    // Installed means the bus can start it, or it runs already.
    const auto ask = [bus](const QString& method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), method);
        call.setArguments(arguments);
        return new QDBusPendingCallWatcher(bus.asyncCall(call), nullptr);
    };
    QDBusPendingCallWatcher* activatable = ask(QStringLiteral("ListActivatableNames"), {});
    connect(activatable, &QDBusPendingCallWatcher::finished, this, [this, ask](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        const QDBusPendingReply<QStringList> names = *answer;
        if (!names.isError() && names.value().contains(geoclue)) {
            settle(true);
            return;
        }
        // Reached when the first question fails too, not just when the name is missing from its
        // list.
        QDBusPendingCallWatcher* owned = ask(QStringLiteral("NameHasOwner"), {geoclue});
        connect(owned, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* reply) {
            reply->deleteLater();
            const QDBusPendingReply<bool> has = *reply;
            settle(!has.isError() && has.value());
        });
    });
}

void QtLocator::settle(bool present)
{
    source_ = present ? QGeoPositionInfoSource::createDefaultSource(this) : nullptr;
    // Follows the pointer and not `present`, as Qt may have no source to give even when the
    // service exists.
    service_ = source_ ? Service::present : Service::absent;
    if (!source_) {
        finish(std::nullopt);
        return;
    }
    connect(source_, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo& info) {
        const QGeoCoordinate where = info.coordinate();
        finish(where.isValid() ? std::optional(Locator::Position{where.latitude(), where.longitude()}) : std::nullopt);
    });
    connect(source_, &QGeoPositionInfoSource::errorOccurred, this, [this] { finish(std::nullopt); });
    if (!waiting_.isEmpty())
        source_->requestUpdate(requestLimit);
}

void QtLocator::finish(std::optional<Locator::Position> position)
{
    // Emptied before the callbacks run, so a find() made from one of them waits for the next
    // answer.
    const QList<Locator::Completion> taken = std::exchange(waiting_, {});
    // Answers always come later, never inside find().
    QTimer::singleShot(0, this, [taken, position] {
        for (const Locator::Completion& done : taken)
            done(position);
    });
}
