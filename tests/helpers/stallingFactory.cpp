// A calendar factory that answers the bus's ping, as every connection does by itself, and never
// answers anything else: it takes the factory's name on the session bus, prints "ready", and
// keeps every call to it waiting until it is ended.
//   stallingFactory [NAME]   (default org.gnome.evolution.dataserver.Calendar8)
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <cstdio>

namespace {

class Silent final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Taken and never answered.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        std::printf("asked %s\n", qPrintable(message.member()));
        std::fflush(stdout);
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("org.gnome.evolution.dataserver.Calendar8");
    QDBusConnection bus = QDBusConnection::sessionBus();
    Silent silent;
    if (!bus.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath))
        return 1;
    const auto taken = bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (taken.value() != QDBusConnectionInterface::ServiceRegistered) {
        std::fprintf(stderr, "the name %s is taken\n", qPrintable(name));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
