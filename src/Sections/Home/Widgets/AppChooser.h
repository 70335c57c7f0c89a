#pragma once

#include "Platform/DesktopEntry.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

// The window that picks applications for the shortcuts widget: the installed desktop entries by
// name with their icons, narrowed by a search field, several at once. "Add" hands on the
// chosen entries' paths in the list's order; closing it any other way changes nothing.
class AppChooser final : public QDialog {
    Q_OBJECT
public:
    explicit AppChooser(QList<DesktopEntry> entries, QWidget* parent = nullptr);

    QLineEdit* search() const { return search_; }
    QListWidget* list() const { return list_; }
    // The paths of the selected entries, in the list's order.
    QStringList selection() const;

Q_SIGNALS:
    void chosen(const QStringList& paths);

private:
    void filter(const QString& text);

    QLineEdit* search_;
    QListWidget* list_;
};
