#pragma once

// The shared instance of something the program takes from the system, which a test replaces
// while it runs. `Service` derives from Installable<Service>, befriends it and defines a private
// `static Service& system()`: the system's own, made on first use.
template <class Service>
class Installable {
public:
    static Service& shared()
    {
        Service* service = installed();
        return service ? *service : Service::system();
    }
    // Installs `service` as the shared one; nullptr restores the system's.
    static void install(Service* service) { installed() = service; }

private:
    static Service*& installed()
    {
        static Service* service = nullptr;
        return service;
    }
};
