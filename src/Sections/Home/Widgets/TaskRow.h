#pragma once

#include "Motion/Animated.h"
#include "Motion/Glide.h"
#include "Services/Tasks.h"

#include <QWidget>

class QAbstractButton;

// One task of the tasks widget: its title (two lines at most), the deadline or its age, a
// colour bar, a tick button, and a remove button while the pointer is over the row.
class TaskRow final : public QWidget {
    Q_OBJECT
public:
    TaskRow(Tasks& tasks, const Tasks::Item& item, QWidget* parent = nullptr);

    const Tasks::Item& item() const { return item_; }
    void setItem(const Tasks::Item& item);
    bool hovered() const { return hovered_; }
    // 0 to 1 while the row comes in: it fades in and grows from 0.9 about its centre.
    double shown() const { return shown_.value(); }
    bool comingIn() const { return shown_.moving(); }
    QAbstractButton* tickButton() const { return tick_; }
    Glide& glide() { return glide_; }
    const Glide& glide() const { return glide_; }
    QAbstractButton* removeButton() const { return remove_; }

    // The row's height at `width`, from the title's lines.
    static int heightFor(const QString& title, int width);
    // The height of a row whose title takes `lines` lines.
    static int heightOf(qsizetype lines);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    Tasks& tasks_;
    Tasks::Item item_;
    bool hovered_ = false;
    Animated<double> hover_{this, 0.0};
    Animated<double> shown_{this, 0.0};
    Glide glide_{this};
    QAbstractButton* tick_;
    QAbstractButton* remove_;
};
