#include "Motion/Ticker.h"

#include "Motion/FrameClock.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::vector<Ticker*>& tickers()
{
    static std::vector<Ticker*> all;
    return all;
}

} // namespace

Ticker& Ticker::of(QWidget* widget)
{
    QWidget* window = widget->window();
    if (auto* existing = window->findChild<Ticker*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new Ticker(window);
}

Ticker::Ticker(QWidget* window) : QObject(window), window_(window) { tickers().push_back(this); }

Ticker::~Ticker() { std::erase(tickers(), this); }

void Ticker::finishAll()
{
    // Finishing may start other animations (a transition's end shows a widget), so it repeats
    // until every window is at rest, with a bound against clients that keep restarting.
    for (int round = 0; round < 8; ++round) {
        bool any = false;
        for (Ticker* ticker : std::vector<Ticker*>(tickers())) {
            std::erase(ticker->clients_, nullptr);
            if (ticker->clients_.empty())
                continue;
            any = true;
            ticker->finishClients();
        }
        if (!any)
            return;
    }
}

void Ticker::finishClients()
{
    std::vector<Client*> finishing;
    finishing.swap(clients_);
    frames_.cancel();
    for (Client* client : finishing) {
        if (client)
            client->finish();
    }
}

bool Ticker::contains(const Client* client) const
{
    return std::find(clients_.begin(), clients_.end(), client) != clients_.end();
}

void Ticker::add(Client* client)
{
    if (!contains(client))
        clients_.push_back(client);
    if (!frames_.pending())
        runFrames(frameInterval());
    else if (wantedInterval(display_) < interval_)
        runFrames(display_);
}

void Ticker::runFrames(double display)
{
    display_ = display;
    interval_ = wantedInterval(display);
    frames_ = FrameClock::shared().frames(interval_, [this] { frame(); });
}

void Ticker::remove(Client* client)
{
    // Cleared rather than erased: a frame may be walking the list.
    std::replace(clients_.begin(), clients_.end(), client, static_cast<Client*>(nullptr));
}

void Ticker::frame()
{
    const double now = FrameClock::now();
    // A frame whose clients have all gone is not left out: it ends the timer.
    const auto waiting = [](const Client* client) { return client != nullptr; };
    const auto shows = [&](const Client* client) { return client && client->shows(shown_, now); };
    if (leavesOutUnseen_ && std::any_of(clients_.begin(), clients_.end(), waiting)
        && std::none_of(clients_.begin(), clients_.end(), shows))
        return;
    shown_ = now;
    // Clients added during this frame are stepped from the next one on.
    const size_t count = clients_.size();
    for (size_t i = 0; i < count && i < clients_.size(); ++i) {
        Client* client = clients_[i];
        if (client && !client->step(now) && i < clients_.size() && clients_[i] == client)
            clients_[i] = nullptr;
    }
    std::erase(clients_, nullptr);
    if (clients_.empty())
        frames_.cancel();
    else if (wantedInterval(display_) != interval_)
        runFrames(display_);
}

double Ticker::frameInterval() const
{
    const QScreen* screen = window_->screen();
    const double rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
    return std::max(1 / rate, least_);
}

double Ticker::wantedInterval(double display) const
{
    double wanted = std::numeric_limits<double>::infinity();
    for (const Client* client : clients_) {
        if (client)
            wanted = std::min(wanted, std::max(display, client->pace()));
    }
    return std::isfinite(wanted) ? wanted : display;
}
