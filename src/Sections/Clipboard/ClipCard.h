#pragma once

#include "Platform/Scheduler.h"
#include "Sections/Clipboard/ClipButton.h"
#include "Sections/Clipboard/ClipText.h"
#include "Services/Clipboard.h"

#include <QDateTime>

#include <list>

class FileThumb;
class RemoveButton;

// One history item as a 168 × 104 card: its content by kind over a footer of kind and age. A
// click shows "Copied" and the item goes back on the clipboard when that ends, 0.7 s later;
// while the pointer is over it (and no confirmation shows) a close control removes the item.
class ClipCard final : public ClipButton {
    Q_OBJECT
public:
    ClipCard(Clipboard& clipboard, const Clipboard::Item& item, QWidget* parent = nullptr);

    const Clipboard::Item& item() const { return item_; }
    void setItem(const Clipboard::Item& item);
    bool copied() const { return copied_; }
    // How far the "Copied" overlay has faded in.
    double confirmation() const { return std::clamp(confirmation_.value(), 0.0, 1.0); }
    RemoveButton* removeButton() const { return remove_; }

    QSize sizeHint() const override { return QSize(168, 104); }

    // A date's age for the list rows ("5 min ago") and the cards ("5 min"), now and in the
    // current language.
    static QString ago(const QDateTime& date);
    static QString brief(const QDateTime& date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hoverChanged() override;

private:
    void setCopied(bool copied);
    void paintContent(QPainter& painter, const QRectF& area);
    void place();

    Clipboard& clipboard_;
    Clipboard::Item item_;
    bool copied_ = false;
    // The "Copied" overlay's opacity.
    Animated<double> confirmation_{this, 0.0};
    RemoveButton* remove_;
    FileThumb* thumb_ = nullptr;
    ClipText text_;
    std::list<Scheduler::Handle> confirmations_;
};
