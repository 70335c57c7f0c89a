/*
 * Folds the results of several libpulse operations into one answer. The count starts at one for
 * the sender, rises in await and falls in ended: two operations give 3, then 2, 1 and 0. Callers
 * must finish with sent, or the job never ends.
 */
#include "Platform/Linux/PulseJob.h"

#include <pulse/pulseaudio.h>

PulseJob::PulseJob(pa_context* context, std::function<void(bool)> done) : context_(context), done_(std::move(done)) {}

void PulseJob::await(pa_operation* operation)
{
    if (!operation) {
        fail();
        return;
    }
    ++pending_;
    pa_operation_set_state_callback(
        operation,
        [](pa_operation* o, void* data) {
            auto* job = static_cast<PulseJob*>(data);
            const pa_operation_state_t state = pa_operation_get_state(o);
            if (state == PA_OPERATION_RUNNING)
                return;
            if (state == PA_OPERATION_CANCELLED)
                job->fail();
            job->ended();
        },
        this);
    // Our reference may go now: libpulse holds its own while the operation runs.
    pa_operation_unref(operation);
}

void PulseJob::sent() { ended(); }

void PulseJob::ended()
{
    if (--pending_ > 0)
        return;
    for (const auto& cleanup : cleanups_)
        cleanup();
    // Taken out first, as the members die with the job.
    const std::function<void(bool)> done = std::move(done_);
    const bool ok = ok_;
    delete this;
    if (done)
        done(ok);
}

void PulseJob::succeeded(pa_context*, int success, void* job)
{
    if (!success)
        static_cast<PulseJob*>(job)->fail();
}

void PulseJob::succeededOrGone(pa_context* context, int success, void* job)
{
    if (!success && pa_context_errno(context) != PA_ERR_NOENTITY)
        static_cast<PulseJob*>(job)->fail();
}
