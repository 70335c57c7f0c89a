#pragma once

#include "Kit/RollingText.h"
#include "Services/Agents.h"
#include "Services/Usage.h"

#include <QWidget>

#include <memory>
#include <vector>

// The Home row's glance of today's tokens: one column per command-line agent kind with its
// figure (asleep while the kind used nothing), the count and the kind's name. It fills the slot
// it is given. Each count rolls to its new number. While on screen it keeps the counter's poll
// running.
class UsageWidget : public QWidget {
    Q_OBJECT
public:
    explicit UsageWidget(Usage& usage, QWidget* parent = nullptr);
    ~UsageWidget() override;

    // The slot the Home row gives it.
    QSize sizeHint() const override;
    // The command-line kinds' counts as drawn, in table order.
    const RollingText& countText(int column) const { return *columns_.at(column).text; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setWatching(bool on);
    // Rolls each column's count to the counter's, along the curve of its change.
    void follow();

    struct Column {
        const Agents::Kind* kind;
        std::unique_ptr<RollingText> text;
        qint64 tokens = 0;
    };
    Usage& usage_;
    std::vector<Column> columns_;
    bool watching_ = false;
};
