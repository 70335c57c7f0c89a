#pragma once

#include "Motion/Animated.h"

#include <QAbstractButton>

class Config;

// A capsule with a flag and a language's name in its own language; accent-filled while that
// language is the chosen one. A click chooses it (again, when it already is).
class LanguageChip final : public QAbstractButton {
    Q_OBJECT
public:
    LanguageChip(const QString& code, const QString& name, Config& config, QWidget* parent = nullptr);

    bool selected() const;
    QString code() const { return code_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QFont font() const;

    QString code_;
    QString name_;
    Config& config_;
    Animated<double> hover_{this, 0.0};
};
