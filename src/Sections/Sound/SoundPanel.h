#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

class AudioOutput;
class Mixer;
class NotchState;
class LevelSlider;
class OutputRow;
class QLabel;
class ResetButton;
class QVBoxLayout;
class Scroll;
class MinLabel;

// Where the sound goes and how loud each application is: the output button, the volume glyph
// and the system volume slider on top; below, the applications with their own volume rows, or
// the output devices while the output button is toggled on. A panel on screen is a watcher of
// the mixer, which keeps the application list fresh.
class SoundPanel final : public QWidget {
    Q_OBJECT
public:
    SoundPanel(bool widget, NotchState& state, AudioOutput& output, Mixer& mixer, QWidget* parent = nullptr);
    ~SoundPanel() override;

    bool picking() const { return picking_; }
    // The output button's frame in the panel.
    QRectF outputButton() const;
    // Toggles the output list, as a click on the output button does.
    void toggleOutputs();

    // The output button's width: tile, name (cut to 150) unless in the widget, chevron, paddings.
    static double buttonWidth(double nameWidth, bool widget);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString currentName() const;
    QString currentSymbol() const;
    void outputChanged();
    void mixerChanged();
    void rebuildDevices();
    void rebuildApps();
    void layOut();

    bool widget_;
    NotchState& state_;
    AudioOutput& output_;
    Mixer& mixer_;
    bool picking_ = false;
    bool watching_ = false;
    LevelSlider* slider_;
    QWidget* devices_;
    Scroll* deviceScroll_ = nullptr;
    QWidget* apps_;
    MinLabel* header_;
    ResetButton* reset_;
    QPointer<QWidget> appBody_;
};
