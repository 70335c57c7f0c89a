// Claims the one running copy exactly as the program does, and says how it went: "first" (then
// "reopen" for every request it takes), "reopened", or nothing and status 1 when the running copy
// does not answer. An argument gives the patience in milliseconds, the program's own by default.
#include "Platform/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SingleInstance instance;
    const auto patience = argc > 1 ? std::chrono::milliseconds(std::atoi(argv[1])) : SingleInstance::standardPatience;
    switch (instance.claim(patience)) {
    case SingleInstance::Claim::first:
        break;
    case SingleInstance::Claim::reopened:
        std::puts("reopened");
        return 0;
    case SingleInstance::Claim::unanswered:
        return 1;
    }
    QObject::connect(&instance, &SingleInstance::reopenRequested, [] {
        std::puts("reopen");
        std::fflush(stdout);
    });
    std::puts("first");
    std::fflush(stdout);
    return app.exec();
}
