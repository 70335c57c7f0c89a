#pragma once

#include "Motion/Animated.h"
#include "Settings/Window/SettingsNav.h"

#include <QList>
#include <QWidget>

class SidebarRow;

// The sidebar's grouped list of pages for the current search: a heading over each titled group,
// a little space above About, a row per page. The selection highlight is one accent shape that
// slides from row to row.
class PageList final : public QWidget {
    Q_OBJECT
public:
    explicit PageList(SettingsNav& nav, QWidget* parent = nullptr);

    const QList<SidebarRow*>& rows() const { return rows_; }
    QStringList headings() const;
    QRectF highlight() const { return highlight_.value(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void mark(bool animated);

    SettingsNav& nav_;
    QList<SidebarRow*> rows_;
    QList<QWidget*> parts_;
    Animated<QRectF> highlight_{this, QRectF()};
};
