/*
 * Builds a card with the switch for the global shortcuts and a second card listing the key caps of
 * each section. The caps are only a picture of the shortcuts: they follow the switch by fading,
 * while registering the keys is left to a page action. The number behind a section's caps comes
 * from its place in the list of panes.
 */
#include "Settings/Pages/HotkeysPage.h"

#include "Kit/SmoothCorners.h"
#include "Model/AppLanguage.h"
#include "Settings/Controls/SettingsCard.h"
#include "Model/ShortcutKeys.h"
#include "Settings/Controls/SwitchRow.h"
#include "Model/SystemFont.h"
#include "Settings/Pages/PageActions.h"
#include "Settings/Window/SettingsPalette.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

// Used both to measure and to paint a cap; with two different fonts the word might not fit the
// width worked out for it.
QFont capFont() { return SystemFont::of(12, QFont::DemiBold); }

// One key of a shortcut, drawn on a faint rounded cap, 24 wide or as wide as its word.
class KeyCap final : public QWidget {
public:
    KeyCap(const QString& key, QWidget* parent) : QWidget(parent), key_(key)
    {
        // The size is fixed once from the key's text, which does not change afterwards. The
        // accessible name is set because the text is only painted and a screen reader could not
        // find it.
        setFixedSize(int(ShortcutKeys::capWidth(key, QFontMetricsF(capFont()), 24, 6)), 22);
        setAccessibleName(key);
    }
    void setOpacity(double opacity)
    {
        opacity_ = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before the fill and the text, so the cap and its letter fade together.
        painter.setOpacity(opacity_);
        painter.fillPath(SmoothCorners::path(QRectF(rect()), 5), SettingsPalette::primary(0.08));
        painter.setFont(capFont());
        painter.setPen(SettingsPalette::primary());
        painter.drawText(QRectF(rect()), Qt::AlignCenter, key_);
    }

private:
    QString key_;
    double opacity_ = 1;
};

// The three caps of a section's shortcut, dimmed while the shortcuts are off.
class KeyCaps final : public QWidget {
public:
    explicit KeyCaps(int number)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        for (const QString& key : ShortcutKeys::of(number)) {
            caps_.append(new KeyCap(key, this));
            row->addWidget(caps_.back());
        }
    }
    void setLit(bool on)
    {
        for (KeyCap* cap : caps_)
            cap->setOpacity(on ? 1.0 : 0.4);
    }

private:
    // Kept only to reach the caps for dimming; they are children of this widget, which deletes
    // them.
    QList<KeyCap*> caps_;
};

} // namespace

HotkeysPage::HotkeysPage(Config& config, const PageActions& actions, QWidget* parent) : PageColumn(config, parent)
{
    auto* keys = new SettingsCard(L("Keyboard shortcuts", "Сочетания клавиш"));
    keys->addRow(toggle(L("Keyboard shortcuts", "Сочетания клавиш"),
        L("Open the island on a section from any app.", "Открывают остров на нужном разделе из любого приложения."),
        true, &Config::hotkeys, &Config::setHotkeys));
    whenChanged(Config::Key::hotkeys, actions.registerHotkeys);
    add(keys);

    auto* sections = new SettingsCard(L("Sections", "Разделы"));
    const std::vector<Pane> panes = allCases<Pane>();
    for (std::size_t i = 0; i < panes.size(); ++i) {
        // Shortcut numbers start at 1 and the index at 0, so the first pane gets number 1.
        // Changing the order of the panes changes the keys shown beside them.
        auto* caps = new KeyCaps(int(i) + 1);
        Config* settings = &config;
        follow([settings, caps] { caps->setLit(settings->hotkeys()); });
        sections->addRow(new SettingsRow(title(panes[i]), QString(), i + 1 == panes.size(), caps));
    }
    add(sections);
}
