#include "engine/TVlcCommandQueue.h"

#include "services/OrvHandOver.h"

#include <algorithm>

TVlcCommandQueue::TVlcCommandQueue()
{
    // One thread, kept: the commands run one after another, in order.
    FThread.setMaxThreadCount(1);
    FThread.setExpiryTimeout(-1);
}

TVlcCommandQueue::~TVlcCommandQueue()
{
    Wait();
}

void TVlcCommandQueue::Run(std::function<void()> ACommand)
{
    // Only this thread gives commands: with none waiting, none can come
    // between the check and the command.
    if (IsIdle())
        ACommand();
    else
        Post(std::move(ACommand));
}

void TVlcCommandQueue::Post(std::function<void()> ACommand)
{
    FPending.fetch_add(1, std::memory_order_relaxed);
    OrvHandOver_Start(FThread, [this, command = std::move(ACommand)] {
        command();
        // Releases what the command did to the thread that sees the queue idle.
        FPending.fetch_sub(1, std::memory_order_release);
    });
}

bool TVlcCommandQueue::IsIdle() const
{
    return FPending.load(std::memory_order_acquire) == 0;
}

void TVlcCommandQueue::Wait()
{
    FThread.waitForDone();
    // Orders the commands' work before what follows, as IsIdle does.
    FPending.load(std::memory_order_acquire);
}

bool TVlcCommandQueue::WaitFor(int AMs)
{
    return FThread.waitForDone(std::max(AMs, 0)) && IsIdle();
}
