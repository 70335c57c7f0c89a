#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread, so the program ends
// through its normal quit and its termination steps run.
class UnixSignals : public QObject {
    Q_OBJECT
public:
    explicit UnixSignals(QObject* parent = nullptr);
    ~UnixSignals() override;

    // A write past the file-size limit (ulimit -f) would end the program; from this call on it
    // fails as on a full disk instead, which every writer of the program's files handles. For the
    // start of main, before anything writes.
    static void failWritesPastSizeLimit();

Q_SIGNALS:
    void terminationRequested();

private:
    QSocketNotifier* notifier_ = nullptr;
};
