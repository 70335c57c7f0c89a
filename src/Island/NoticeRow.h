#pragma once

#include "Kit/FileThumb.h"
#include "Kit/LoadingBar.h"
#include "Kit/SymbolButton.h"
#include "Services/Activity.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>


// The card of one notice under the closed island, 42 high: a picture (the file's icon, the
// source application's icon, the notice's symbol on a faint disc, or a green check / orange
// warning), the title and detail on
// one line each, and at the end the loading bar of a notice still loading, "Open the app" for a
// notice from an application, or "Show in file manager" for a notice about a file. Either button
// dismisses the notice after its action. The whole card can be dragged, carrying the file when
// there is one.
class NoticeRow final : public QWidget {
    Q_OBJECT
public:
    explicit NoticeRow(const Activity::Notice& notice, QWidget* parent = nullptr);

    // The notice as the card shows it: its title and detail cut to what a card can show.
    const Activity::Notice& notice() const { return notice_; }
    // The same notice with new texts or loading state: the card stays, its contents change.
    void setNotice(const Activity::Notice& notice);

    LoadingBar* loadingBar() const { return loading_; }
    SymbolButton* openButton() const { return open_; }
    SymbolButton* revealButton() const { return reveal_; }

    enum class Picture { file, app, symbol, warning, done };
    static Picture picture(const Activity::Notice& notice);

    static constexpr double cardHeight = 42;
    static constexpr double side = 32;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    static Picture pictureOf(const Activity::Notice& notice, bool appIcon);
    void rebuild();
    void layOut();
    double textRight() const;

    Activity::Notice notice_;
    QPointer<FileThumb> thumb_;
    // Looked up when the notice is set, never while painting: a lookup that misses reads the
    // application folders.
    QIcon appIcon_;
    Picture picture_ = Picture::done;
    QPointer<LoadingBar> loading_;
    QPointer<SymbolButton> open_;
    QPointer<SymbolButton> reveal_;
    QPoint pressedAt_;
    bool pressed_ = false;
};
