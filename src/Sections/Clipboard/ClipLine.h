#pragma once

#include "Platform/Scheduler.h"
#include "Sections/Clipboard/ClipButton.h"
#include "Services/Clipboard.h"

#include <list>

class RemoveButton;

// One history item as a 30-point row of the list: an icon tile, the text on one line, its age,
// and while the pointer is over it a control that removes the item. A click confirms with
// "Copied" and the item goes back on the clipboard 0.7 s later.
class ClipLine final : public ClipButton {
    Q_OBJECT
public:
    ClipLine(Clipboard& clipboard, const Clipboard::Item& item, QWidget* parent = nullptr);

    const Clipboard::Item& item() const { return item_; }
    void setItem(const Clipboard::Item& item);
    bool copied() const { return copied_; }
    RemoveButton* removeButton() const { return remove_; }
    // The label: "Copied" while confirming, an image's detail, else the preview on one line.
    QString label() const;

    QSize sizeHint() const override { return QSize(400, 30); }

    // The symbol of the tile of a kind drawn as a tint (text, link, file).
    static QString symbol(Clipboard::Kind kind);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hoverChanged() override;

private:
    Clipboard& clipboard_;
    Clipboard::Item item_;
    bool copied_ = false;
    RemoveButton* remove_;
    std::list<Scheduler::Handle> confirmations_;
};
