#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

// The two launch pills offered while nothing plays: the desktop's own audio player and the
// YouTube Music web player. `compact` draws the Home widget's smaller pills.
class MusicLaunchers final : public QWidget {
    Q_OBJECT
public:
    explicit MusicLaunchers(bool compact, QWidget* parent = nullptr);

    // The audio player the first pill opens: the desktop entry that handles "audio/mpeg".
    struct Player {
        QString id;
        QString name;
    };
    // What the first pill says for `player` (the fallback when there is none): the player's name
    // cut to the width "Apple Music" takes at that size, so the pills keep their size.
    static QString playerTitle(const QString& name, bool compact);

    struct Look {
        double height;
        double badge;
        double symbol;
        double fontSize;
        double leading;
        double trailing;
    };
    static Look look(bool compact);
    static constexpr double spacing = 6;

    QList<QWidget*> pills() const { return pills_; }

private:
    QList<QWidget*> pills_;
};
