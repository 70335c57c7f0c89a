#pragma once

#include "Kit/Scroll.h"

#include <QHash>
#include <QList>
#include <QUrl>

#include <functional>

// A strip of file tiles that holds only the tiles of the files within its width of what is in
// sight, so that a strip of thousands of files costs what one of a few does. `tiles` becomes
// those tiles in order, each kept from before or made by `make`, and `place` puts each at its
// index (the items lie `pitch` apart from `start`); the tiles of files further away go at once.
// Returns the tiles made, which the caller shows.
template <typename Tile>
QList<Tile*> nearTiles(QList<Tile*>& tiles, const QList<QUrl>& items, const Scroll& strip, double start, double pitch,
    const std::function<Tile*(const QUrl&)>& make, const std::function<void(Tile*, qsizetype)>& place)
{
    const QRect sight = strip.inSight();
    const auto [first, end] =
        Scroll::within(items.size(), start, pitch, sight.left() - strip.width(), sight.right() + strip.width());
    QHash<QUrl, Tile*> made;
    for (Tile* tile : std::as_const(tiles))
        made.insert(tile->url(), tile);
    QList<Tile*> near;
    QList<Tile*> added;
    for (qsizetype i = first; i < end; ++i) {
        Tile* tile = made.take(items[i]);
        if (!tile) {
            tile = make(items[i]);
            added.append(tile);
        }
        place(tile, i);
        near.append(tile);
    }
    for (Tile* far : std::as_const(made)) {
        far->hide();
        far->deleteLater();
    }
    tiles = near;
    return added;
}
