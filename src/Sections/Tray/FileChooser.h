#pragma once

#include <QFileDialog>
#include <QList>
#include <QUrl>

#include <functional>

// The panel that picks files and folders together to add to the tray. Qt's dialog has no mode
// for both, so this is its own non-native dialog with extended selection, whose confirm button
// takes whatever is selected, folders included. It does not block: `done` gets the chosen
// items when it is confirmed, and nothing runs when it is cancelled.
class FileChooser final : public QFileDialog {
    Q_OBJECT
public:
    explicit FileChooser(std::function<void(const QList<QUrl>&)> done);

    // Opens one that deletes itself when closed.
    static FileChooser* open(std::function<void(const QList<QUrl>&)> done);

    void accept() override;

private:
    std::function<void(const QList<QUrl>&)> done_;
};
