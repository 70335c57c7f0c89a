/*
 * Stacks the parts of a settings page and links its controls to the settings through one change
 * signal. Controls register a refresh function, and side effects register a handler for a single
 * key.
 */
#include "Settings/Pages/PageColumn.h"

#include "Model/AppLanguage.h"
#include "Settings/Controls/SwitchRow.h"
#include "Model/SystemFont.h"
#include "Settings/Controls/TextLabel.h"
#include "Settings/Window/SettingsPalette.h"

#include <QLabel>
#include <QVBoxLayout>

PageColumn::PageColumn(Config& config, QWidget* parent) : QWidget(parent), config_(config)
{
    parts_ = new QVBoxLayout(this);
    parts_->setContentsMargins(0, 0, 0, 0);
    parts_->setSpacing(22);
    // Connected before whenChanged() can add a handler; Qt calls slots in the order of connection,
    // so controls are up to date when handlers run.
    connect(&config_, &Config::changed, this, [this] {
        for (const auto& refresh : refreshers_)
            refresh();
    });
}

void PageColumn::add(QWidget* part)
{
    // The page takes ownership and deletes the part with itself.
    part->setParent(this);
    parts_->addWidget(part);
}

void PageColumn::follow(std::function<void()> refresh)
{
    // Run first, so the control starts with the stored value. Functions are never removed, so what
    // they capture has to live as long as the page.
    refresh();
    refreshers_.push_back(std::move(refresh));
}

void PageColumn::whenChanged(Config::Key key, std::function<void()> handler)
{
    connect(&config_, &Config::changed, this, [this, key, handler = std::move(handler)](Config::Key changed) {
        if (changed == key && isVisible())
            handler();
    });
}

SwitchRow* PageColumn::toggle(const QString& title, const QString& note, bool last,
    const bool& (Config::*get)() const, void (Config::*set)(const bool&))
{
    Config* config = &config_;
    auto* row = new SwitchRow(
        title, note, last, [config, get] { return (config->*get)(); }, [config, set](bool on) { (config->*set)(on); });
    follow([row] { row->refresh(); });
    return row;
}

SettingsRow* PageColumn::unavailable(const QString& title, const QString& note, bool last)
{
    return new SettingsRow(title, note, last,
        TextLabel::make(L("Not on Linux", "Нет в Linux"), SystemFont::of(12, QFont::Medium), SettingsPalette::secondary()));
}
