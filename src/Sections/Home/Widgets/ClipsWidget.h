#pragma once

#include "Platform/Scheduler.h"
#include "Services/Clipboard.h"

#include <QList>
#include <QUuid>
#include <QWidget>

#include <list>
#include <optional>

class ClipRow;

// The Home row's glance of the clipboard: the three newest items as rows; a click puts one back
// on the clipboard at once and its row reads "Copied" for 1.1 s. It fills the slot it is given.
class ClipsWidget final : public QWidget {
    Q_OBJECT
public:
    explicit ClipsWidget(Clipboard& clipboard, QWidget* parent = nullptr);

    std::optional<QUuid> copied() const { return copied_; }
    QList<ClipRow*> rows() const { return rows_; }
    // The slot the Home row gives it.
    QSize sizeHint() const override;

    static constexpr double confirmSeconds = 1.1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void layOut();
    void clicked(const Clipboard::Item& item);

    Clipboard& clipboard_;
    std::optional<QUuid> copied_;
    QList<ClipRow*> rows_;
    std::list<Scheduler::Handle> confirmations_;
};
