#pragma once

#include <QObject>

class QLocalServer;

// One running copy per user. The first copy listens on a socket in a folder only the user can
// enter; a later launch asks it to reopen and then exits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `folder` is created with mode 0700 when missing.
    explicit SingleInstance(QString folder = standardFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;
    static QString standardFolder();

    // Asks a running copy to reopen; true when one answered.
    bool askRunningToReopen();
    // Starts listening; false when the socket cannot be made.
    bool listen();

Q_SIGNALS:
    void reopenRequested();

private:
    void accept();
    QString socketPath() const;

    QString folder_;
    QLocalServer* server_ = nullptr;
};
