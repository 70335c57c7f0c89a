#pragma once

#include <QWidget>

class CornerButton;
class NotchState;

// The open island's two corner buttons, 6 apart: edit the Home widgets, and open the settings
// (closing the island first).
class CornerButtons final : public QWidget {
    Q_OBJECT
public:
    explicit CornerButtons(NotchState& state, QWidget* parent = nullptr);

    CornerButton* edit() const { return edit_; }
    CornerButton* settings() const { return settings_; }

    static constexpr QSize size{24 + 6 + 24, 24};

private:
    CornerButton* edit_;
    CornerButton* settings_;
};
