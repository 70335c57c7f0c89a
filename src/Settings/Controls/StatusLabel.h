#pragma once

#include <QWidget>

// The green "Allowed" answer that replaces a permission's button: a checkmark and the word,
// plain or on a faint green capsule.
class StatusLabel final : public QWidget {
    Q_OBJECT
public:
    StatusLabel(bool capsule, QWidget* parent = nullptr);

    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool capsule_;
};
