/*
 * The window is a plain frame around one SettingsRoot, made on the first show() and reused by
 * later ones. Listeners learn of both changes through visibleChanged: show() sends true just
 * before the frame appears, and the frame's close handler sends false through its reference to the
 * owner.
 */
#include "Settings/Window/SettingsWindow.h"

#include "Kit/AppIcon.h"
#include "Settings/Window/SettingsRoot.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {

class SettingsFrame final : public QWidget {
public:
    explicit SettingsFrame(SettingsWindow& owner) : owner_(owner) { setAttribute(Qt::WA_DeleteOnClose, false); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        QWidget::closeEvent(event);
        Q_EMIT owner_.visibleChanged(false);
    }

private:
    SettingsWindow& owner_;
};

} // namespace

SettingsWindow& SettingsWindow::shared()
{
    static SettingsWindow* instance = new SettingsWindow;
    return *instance;
}

void SettingsWindow::build()
{
    AppIcon::apply();
    window_ = new SettingsFrame(*this);
    window_->setMinimumSize(minimumSize);
    window_->resize(initialSize);
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    root_ = new SettingsRoot(window_);
    layout->addWidget(root_);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centres on the area left free by panels: with 1920x1040 available at the origin, the top
        // left corner lands at (490, 200).
        QRect frame(QPoint(), initialSize);
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
}

void SettingsWindow::show()
{
    if (!window_)
        build();
    Q_EMIT visibleChanged(true);
    // A plain show() would keep a minimized window minimized.
    if (window_->isMinimized())
        window_->showNormal();
    else
        window_->show();
    window_->raise();
    window_->activateWindow();
}
