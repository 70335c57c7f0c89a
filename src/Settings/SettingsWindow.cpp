/*
 * Keeps one settings window for the whole run: show builds it the first time and reuses it
 * afterwards. Showing switches the activation policy to regular, closing switches it back to
 * accessory.
 */
#include "Settings/SettingsWindow.h"

#include "App/ActivationPolicy.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {

class SettingsFrame final : public QWidget {
public:
    // Closing only hides the window, so the pointer kept in window_ stays valid for the next show.
    SettingsFrame() { setAttribute(Qt::WA_DeleteOnClose, false); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        setActivationPolicy(ActivationPolicy::accessory);
        QWidget::closeEvent(event);
    }
};

} // namespace

SettingsWindow& SettingsWindow::shared()
{
    // Never deleted, so no destructor runs during static teardown.
    static SettingsWindow* instance = new SettingsWindow;
    return *instance;
}

void SettingsWindow::build()
{
    window_ = new SettingsFrame;
    window_->setMinimumSize(minimumSize);
    window_->resize(initialSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), initialSize);
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
}

void SettingsWindow::show()
{
    if (!window_)
        build();
    setActivationPolicy(ActivationPolicy::regular);
    // A minimized window needs showNormal to be restored.
    if (window_->isMinimized())
        window_->showNormal();
    else
        window_->show();
    window_->raise();
    window_->activateWindow();
}
