#pragma once

#include "Island/IslandWindow.h"

#include <optional>

// The island's window: it covers the whole screen and lets pointer events through everywhere
// but over the island (the controller decides where that is). It hosts the island's view.
// It never takes the keyboard on its own: only a click on a view inside that takes focus by
// clicking (a text field, the terminal) makes it the key window, borrowing the keyboard from
// the window that had it, and resigning gives the keyboard back.
class NotchPanel final : public IslandWindow {
    Q_OBJECT
public:
    NotchPanel();

    // Makes `view` fill the panel.
    void setContent(QWidget* view);
    // The panel has the keyboard and a text field inside it has the focus.
    bool typingInField() const;
    // Ends typing in the panel; a panel that has the keyboard gives it back.
    void resignKey();
    // Takes the keyboard for a view inside that asks for it (the terminal when it shows).
    void becomeKey();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refuseFocus(bool on);

    // The window the keyboard was borrowed from, while borrowed.
    std::optional<quint64> lender_;
};
