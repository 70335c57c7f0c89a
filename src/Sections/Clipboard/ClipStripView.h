#pragma once

#include "Services/Clipboard.h"

#include <QHash>
#include <QPainterPath>
#include <QUuid>
#include <QWidget>

#include <functional>

class Config;
class QAbstractButton;
class QLineEdit;
class Scroll;
class StripCard;

// The content of the clipboard strip: a header with the title, a search field that has the
// keyboard from the start and a close button, over a row of cards (or "Nothing here yet").
class ClipStripView final : public QWidget {
    Q_OBJECT
public:
    // `hide` hides the strip (the close button, and a copy while the strip hides after one).
    ClipStripView(double width, Clipboard& clipboard, Config& config, std::function<void()> hide,
        QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    QAbstractButton* closeButton() const { return close_; }
    QList<StripCard*> cards() const;
    QList<Clipboard::Item> items() const;

    static constexpr double fullHeight = 214;
    // What it draws on at `size`: its rounded body.
    static QPainterPath outline(QSizeF size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void layOut();
    void picked(const Clipboard::Item& item);

    Clipboard& clipboard_;
    Config& config_;
    std::function<void()> hide_;
    QLineEdit* search_;
    QAbstractButton* close_;
    QWidget* row_;
    Scroll* scroll_;
    QList<StripCard*> cards_;
};
