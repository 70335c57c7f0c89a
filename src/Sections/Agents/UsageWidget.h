#pragma once

#include "Services/Usage.h"

#include <QWidget>

// The Home row's glance of today's tokens: one column per command-line agent kind with its
// figure (asleep while the kind used nothing), the count and the kind's name. It fills the slot
// it is given. While on screen it keeps the counter's poll running.
class UsageWidget : public QWidget {
    Q_OBJECT
public:
    explicit UsageWidget(Usage& usage, QWidget* parent = nullptr);
    ~UsageWidget() override;

    // The slot the Home row gives it.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setWatching(bool on);

    Usage& usage_;
    bool watching_ = false;
};
