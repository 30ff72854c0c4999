/*
 * Suspending a routine only writes into its promise what it waits for and the earliest frame to
 * resume in; the frame loop acts on that later.
 */
#include "platform/scene/Routine.h"

#include "platform/services/Clock.h"
#include "platform/services/HttpRequest.h"
#include "platform/services/Log.h"

#include <string>

namespace velto {

void Routine::promise_type::unhandled_exception()
{
    // A failing routine ends; the game goes on and the log says why.
    try {
        // Rethrows the exception being handled, so that the catch clauses can tell its type.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

void WaitForSeconds::await_suspend(Routine::Handle handle) const
{
    auto& p = handle.promise();
    p.wait = Routine::WaitKind::Seconds;
    p.wakeTime = Clock::GameTime() + seconds;
    p.wakeFrame = Clock::FrameCount() + 1; // never resumes in the frame that started the wait
}

void NextFrame::await_suspend(Routine::Handle handle) const
{
    auto& p = handle.promise();
    p.wait = Routine::WaitKind::Frame;
    p.wakeFrame = Clock::FrameCount() + 1;
}

void WaitUntil::await_suspend(Routine::Handle handle) const
{
    auto& p = handle.promise();
    p.wait = Routine::WaitKind::Until;
    p.until = condition;
    // await_ready has just tested the condition in this frame, so the next test can wait for the
    // following one.
    p.wakeFrame = Clock::FrameCount() + 1;
}

WaitUntil WaitFor(std::shared_ptr<const HttpRequest> request)
{
    // A null request counts as done, so awaiting it goes straight on.
    return WaitUntil {[request = std::move(request)] { return !request || request->IsDone(); }};
}

} // namespace velto
