#pragma once

#include <QPointer>
#include <QWidget>

// A container a card makes for the one terminal view: it takes the view from wherever it is
// (another card, possibly on another island) and fills itself with it. The view outlives the
// host: a host that goes hands it back unparented instead of destroying it.
class ShellHost final : public QWidget {
    Q_OBJECT
public:
    explicit ShellHost(QWidget* view, QWidget* parent = nullptr);
    ~ShellHost() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> view_;
};
