#pragma once

#include <QObject>

#include <functional>
#include <vector>

// Start-up, shut-down and reopen of the application.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    // The start-up in its fixed order. The demo starts only the islands and the demo itself.
    static std::vector<Step> launchSteps(bool demo);
    // The shut-down, the same in the demo.
    static std::vector<Step> terminateSteps();

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    void applicationShouldHandleReopen();
};
