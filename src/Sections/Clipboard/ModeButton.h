#pragma once

#include "Sections/Clipboard/ClipButton.h"

// The round button that switches the Clipboard section between cards and list. In cards mode
// it carries a caption: how many items lie beyond the first four, or "list".
class ModeButton final : public ClipButton {
    Q_OBJECT
public:
    ModeButton(bool list, int more, std::function<void()> action, QWidget* parent = nullptr);

    bool list() const { return list_; }
    void setState(bool list, int more);
    // The caption in cards mode, its two lines joined by a line feed.
    QString caption() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool list_;
    int more_;
};
