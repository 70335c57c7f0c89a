#pragma once

#include <QGraphicsObject>

class QWidget;

// One demonstration on the stage: a scene item as large as the stage that draws from the beat
// (`tick`) and the settings. Its animated values belong to `canvas` (the stage's viewport), so
// each frame of their motion repaints the stage.
class StageDemo : public QGraphicsObject {
    Q_OBJECT
public:
    explicit StageDemo(QWidget* canvas);

    int tick() const { return tick_; }
    // Called inside the beat's animation; the demo takes new targets for the new beat.
    void setTick(int tick);
    void setStageSize(QSizeF size);
    QSizeF stageSize() const { return size_; }

    QRectF boundingRect() const override { return {QPointF(), size_}; }

protected:
    // Takes the targets for the current beat and settings.
    virtual void refresh() {}
    QWidget* canvas() const { return canvas_; }

private:
    QWidget* canvas_;
    QSizeF size_{640, 216};
    int tick_ = 0;
};
