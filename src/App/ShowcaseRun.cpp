/*
 * Steps through a fixed list of scenes and saves a picture of the island after each. start()
 * prepares settings, sample data and the list, then play() runs a scene's action, waits, takes the
 * picture and calls itself for the next index until finish() ends the run. Between steps control
 * goes back to the event loop, which lets the island lay itself out and animate. The scenes build
 * on each other through the settings, tall and bare, so their order matters, and failed_ gathers
 * any failed write for the exit status.
 */
#include "App/ShowcaseRun.h"

#include "App/SamplePdf.h"
#include "App/ShowcaseDesktop.h"
#include "Island/NotchController.h"
#include "Island/NotchManager.h"
#include "Island/NotchPanel.h"
#include "Island/NotchRoot.h"
#include "Island/NotchState.h"
#include "Model/Config.h"
#include "Model/Showcase.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/DateTexts.h"
#include "Platform/PrivateFolder.h"
#include "Platform/WholeFile.h"
#include "Services/Agenda.h"
#include "Services/Agents.h"
#include "Services/AudioOutput.h"
#include "Services/Clipboard.h"
#include "Services/Media.h"
#include "Services/Mixer.h"
#include "Services/Shelf.h"
#include "Services/Usage.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <cmath>

// The folder is read once, at the first call, and stays the same for the rest of the process.
ShowcaseRun& ShowcaseRun::shared()
{
    static ShowcaseRun run(outputFolder(Showcase::folder().value_or(QString())), Config::shared(), NotchManager::shared());
    return run;
}

// Keeps references to the settings and the islands, so both must outlive the run. quit ends the
// event loop unless the caller puts another function in its place.
ShowcaseRun::ShowcaseRun(const QString& folder, Config& config, NotchManager& islands)
    : quit([](int status) { QCoreApplication::exit(status); }), folder_(folder), config_(config), islands_(islands)
{
}

QString ShowcaseRun::outputFolder(const QString& value) { return value.isEmpty() ? QDir::currentPath() : value; }

QString ShowcaseRun::filePath(const QString& name) const { return QDir(folder_).filePath(name); }

void ShowcaseRun::start()
{
    // The folder named may not be made yet, as in the README's own example.
    QDir().mkpath(folder_);
    // Done before the settings change, so that windows already open don't show the changes; play()
    // repeats it after each action.
    hideWindows();
    config_.setLanguage(QStringLiteral("ru"));
    config_.setStayOpen(true);
    config_.setStyle(NotchStyle::classic);
    config_.setMenuStyle(MenuStyle::compact);
    config_.setHomeBigPlayer(true);
    // The pictures are Russian throughout, their dates too, whatever the user's locale.
    DateTexts::setLocale(QStringLiteral("ru_RU"));

    Media::shared().showcase();
    AudioOutput::shared().showcase();
    Agenda::shared().showcase();
    Clipboard::shared().showcase();
    Agents::shared().showcase();
    Usage::shared().showcase();
    Mixer::shared().showcase();
    Shelf::shared().add(files());

    // Shared, because the list must outlive start(): each waiting step holds its own pointer to
    // it.
    auto list = std::make_shared<const std::vector<Scene>>(scenes());
    // What an earlier run, ended part-way through a picture, left beside it.
    for (const Scene& scene : *list)
        WholeFile::removeLeftovers(filePath(scene.name + QStringLiteral(".png")));
    // work_ holds the handle of the one step that is waiting, and each step puts the next in its
    // place. With sixteen scenes the waits add up to 1.5 + 16 × 1.2 + 0.5 = 21.2 s.
    work_ = Scheduler::shared().after(1.5, [this, list] { play(list, 0); });
}

// Each action sets only what differs from the scene before it, so a scene moved or left out
// changes the pictures after it. The actions run long after this method has returned, which is why
// they capture the list of widgets and the helpers by copy.
std::vector<ShowcaseRun::Scene> ShowcaseRun::scenes()
{
    const QList<Widget> four{Widget::player, Widget::timer, Widget::week, Widget::pulse};
    // The island is looked up when the action runs, not when the list is made, since the rebuild
    // in the glass scene may replace it. Without an island nothing happens.
    auto show = [this](Pane pane) {
        if (NotchController* island = first())
            island->show(pane);
    };
    auto state = [this](auto change) {
        if (NotchController* island = first())
            change(island->state());
    };
    return {
        {QStringLiteral("01-home"),
         [=, this] {
             config_.setWidgets(four);
             show(Pane::home);
         }},
        {QStringLiteral("02-home-player"), [this] { config_.setWidgets({Widget::player}); }},
        {QStringLiteral("03-music"),
         [=, this] {
             config_.setWidgets(four);
             // Closed here so that the next scene can open the panel in the music section already
             // showing.
             state([](NotchState& island) { island.setSoundPanel(false); });
             show(Pane::music);
         }},
        {QStringLiteral("04-sound"),
         [=, this] {
             // The height stays until another scene sets it: 460 for this picture, and back to 340
             // in the calendar scene.
             tall = 460;
             state([](NotchState& island) { withAnimation(Motion::pane, [&] { island.setSoundPanel(true); }); });
         }},
        {QStringLiteral("05-calendar"),
         [=, this] {
             state([](NotchState& island) { island.setSoundPanel(false); });
             tall = 340;
             show(Pane::calendar);
         }},
        {QStringLiteral("06-tray"), [=] { show(Pane::tray); }},
        {QStringLiteral("07-drop"),
         [=] {
             // Puts the island in the state of a file held over it, with no real drag; the
             // clipboard scene clears both values before it shows its section.
             state([](NotchState& island) {
                 withAnimation(Motion::soft, [&] {
                     island.setDropping(true);
                     island.setDropZone(DropZone::airDrop);
                 });
             });
         }},
        {QStringLiteral("08-clipboard"),
         [=] {
             state([](NotchState& island) {
                 island.setDropping(false);
                 island.setDropZone(std::nullopt);
             });
             show(Pane::clipboard);
         }},
        {QStringLiteral("09-clipboard-list"),
         [=, this] {
             // The list gets the taller picture too, and the agents scene undoes both the height
             // and the compact setting.
             tall = 460;
             config_.setClipCompact(true);
             show(Pane::clipboard);
         }},
        {QStringLiteral("10-agents"),
         [=, this] {
             tall = 340;
             config_.setClipCompact(false);
             show(Pane::agents);
         }},
        {QStringLiteral("11-terminal"), [=] { show(Pane::terminal); }},
        {QStringLiteral("12-home-player"),
         [=, this] {
             config_.setWidgets({Widget::player});
             show(Pane::home);
         }},
        {QStringLiteral("13-home-three"), [this] { config_.setWidgets({Widget::player, Widget::week, Widget::timer}); }},
        {QStringLiteral("14-glass-home"),
         [=, this] {
             // The style is set before the rebuild, so that the new islands are made with it, and
             // show() comes last to reach the new first island. Style and wallpaper stay for the
             // two scenes that follow.
             config_.setWidgets(four);
             config_.setStyle(NotchStyle::glass);
             bare = false;
             islands_.rebuild();
             show(Pane::home);
         }},
        {QStringLiteral("15-glass-music"), [=] { show(Pane::music); }},
        {QStringLiteral("16-glass-tray"), [=] { show(Pane::tray); }},
    };
}

// Takes the list by shared pointer, so it lives as long as a step still needs it. An index at or
// past the end, as with an empty list, goes straight to finish().
void ShowcaseRun::play(std::shared_ptr<const std::vector<Scene>> scenes, size_t index)
{
    if (index >= scenes->size()) {
        finish();
        return;
    }
    const Scene& scene = (*scenes)[index];
    scene.action();
    hideWindows();
    work_ = Scheduler::shared().after(1.2, [this, scenes, index] {
        takePicture((*scenes)[index].name);
        play(scenes, index + 1);
    });
}

// The empty file "done" marks the end of the scenes, even when a picture failed; the exit status
// tells the two cases apart.
void ShowcaseRun::finish()
{
    QFile done(filePath(QStringLiteral("done")));
    done.open(QIODevice::WriteOnly | QIODevice::Truncate);
    done.close();
    work_ = Scheduler::shared().after(0.5, [this] { quit(failed_ ? 1 : 0); });
}

// Null while there are no islands, so callers must test the result.
NotchController* ShowcaseRun::first() const
{
    const QList<NotchController*> controllers = islands_.controllers();
    return controllers.isEmpty() ? nullptr : controllers.first();
}

// The action may have opened or rebuilt windows: none may show or take the pointer.
void ShowcaseRun::hideWindows()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The pictures don't suffer from this: takePicture() has the widget render itself into an
        // image, where the opacity of its window plays no part.
        if (window->windowOpacity() > 0)
            window->setWindowOpacity(0);
        // A widget has no handle until its native window is made, so one without it is passed
        // over.
        if (QWindow* handle = window->windowHandle())
            handle->setFlag(Qt::WindowTransparentForInput, true);
    }
}

QImage ShowcaseRun::picture(const NotchState& state, QWidget& root, double left) const
{
    // The island's window is narrower than its screen; the picture is as wide as the screen
    // when the island is centred on it.
    const QSizeF frame(2 * (left + state.centerX()), tall);
    // With left 320 and a centre at 400 the frame is 2 × 720 = 1440 wide; at a height of 340 the
    // image is 2880 × 680 pixels.
    constexpr double scale = 2;
    QImage image(int(std::ceil(frame.width() * scale)), int(std::ceil(frame.height() * scale)),
        QImage::Format_ARGB32_Premultiplied);
    // An image that can't be allocated, or has no area, is null; takePicture() counts that as a
    // failure.
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(scale);
    // A new image holds arbitrary memory, and a bare picture must stay transparent around the
    // island.
    image.fill(Qt::transparent);
    {
        // This painter lives in its own block because it must be finished before render() paints
        // on the same image.
        QPainter painter(&image);
        if (!bare)
            ShowcaseDesktop::paint(painter, QRectF(QPointF(), frame));
        if (state.editing())
            painter.fillRect(QRectF(QPointF(), frame), QColor::fromRgbF(0, 0, 0, 0.84));
    }
    // The source region's corner is what lands on the offset: it starts at the root's own.
    const QRect source(0, 0, std::min(root.width(), int(std::ceil(frame.width() - left))), int(tall));
    // Only the children are drawn, without the root's window background, which would cover the
    // wallpaper or the transparent ground. The source is cut to what fits to the right of left and
    // to the height of the picture.
    root.render(&image, QPoint(qRound(left), 0), QRegion(source), QWidget::DrawChildren);
    return image;
}

void ShowcaseRun::takePicture(const QString& name)
{
    NotchController* island = first();
    if (!island)
        return;
    auto* root = island->panel().findChild<NotchRoot*>();
    const std::optional<ScreenDisplay> screen = island->screen();
    // The root's left edge counted from its screen's, as picture() expects; global positions also
    // include where the screen itself lies.
    const double left = screen ? root->mapToGlobal(QPoint()).x() - screen->frame.left() : 0;
    const QImage image = root && screen ? picture(island->state(), *root, left) : QImage();
    // Encoded whole first: a picture cut short by a full disk must count as not written.
    QByteArray png;
    QBuffer buffer(&png);
    // The chain stops at the first failure, so nothing is written for a null image or a failed
    // encoding.
    const bool written = !image.isNull() && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG")
        && WholeFile::write(filePath(name + QStringLiteral(".png")), png);
    // Once set it stays set: one failed picture makes the whole run end with status 1, while the
    // later scenes still play.
    failed_ = failed_ || !written;
}

QList<QUrl> ShowcaseRun::files()
{
    const std::optional<PrivateFolder> folder = PrivateFolder::open(QStringLiteral("quillmere-showcase"));
    // Without the private folder the shelf gets no files and the run goes on.
    if (!folder)
        return {};
    QList<QUrl> files;
    QByteArray cover;
    QBuffer buffer(&cover);
    // The cover joins the list only if it could be encoded; the report and the archive don't
    // depend on it.
    if (buffer.open(QIODevice::WriteOnly) && Media::sampleCover().save(&buffer, "PNG")) {
        folder->write(QStringLiteral("cover.png"), cover);
        files.append(QUrl::fromLocalFile(QDir(folder->path()).filePath(QStringLiteral("cover.png"))));
    }
    folder->write(QStringLiteral("Отчёт.pdf"), SamplePdf::make(318000));
    folder->write(QStringLiteral("build.zip"), {}, 4800000);
    files.append(QUrl::fromLocalFile(QDir(folder->path()).filePath(QStringLiteral("Отчёт.pdf"))));
    files.append(QUrl::fromLocalFile(QDir(folder->path()).filePath(QStringLiteral("build.zip"))));
    return files;
}
