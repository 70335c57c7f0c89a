#pragma once

#include "Model/Config.h"

#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;
class SettingsRow;
class SwitchRow;

// What a settings page adds under its title: its parts (cards, banners) stacked 22 apart. A page
// keeps no copy of a setting: every control it shows is re-read from the settings model after
// each change, and its change handlers run only while the page is on screen.
class PageColumn : public QWidget {
    Q_OBJECT
public:
    explicit PageColumn(Config& config, QWidget* parent = nullptr);

    Config& config() const { return config_; }
    void add(QWidget* part);

    // Runs `refresh` now and after every change of a setting.
    void follow(std::function<void()> refresh);
    // Runs `handler` when `key` changes while the page is shown.
    void whenChanged(Config::Key key, std::function<void()> handler);
    // A switch row bound both ways to one boolean setting.
    SwitchRow* toggle(const QString& title, const QString& note, bool last, const bool& (Config::*get)() const,
        void (Config::*set)(const bool&));
    // A row for a feature this system has nothing for: no switch that would do nothing, but a
    // label that says so where the switch would be.
    static SettingsRow* unavailable(const QString& title, const QString& note, bool last);

private:
    Config& config_;
    QVBoxLayout* parts_;
    std::vector<std::function<void()>> refreshers_;
};
