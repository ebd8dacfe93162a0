#pragma once

#include <QThreadPool>

#include <atomic>
#include <functional>

// Commands to the engine player, carried out in the order they were given.
// libvlc's stop joins the threads of the media it stops, which takes up to
// half a second while that media is still being opened; queued here, the
// stop and the start after it leave the GUI thread free meanwhile, to show
// the new file's first frame. Commands are given from one thread only.
class TVlcCommandQueue
{
public:
    TVlcCommandQueue();
    // Carries out the commands still queued, then returns.
    ~TVlcCommandQueue();

    // Carries out ACommand after those given before it: at once, on the
    // calling thread, when none is waiting.
    void Run(std::function<void()> ACommand);
    // Carries out ACommand on the queue's thread, after those given before it.
    void Post(std::function<void()> ACommand);
    // No command is waiting or being carried out.
    bool IsIdle() const;
    // Returns once every command given has been carried out.
    void Wait();
    // As Wait, but gives up after AMs: true when every command was carried out.
    bool WaitFor(int AMs);

private:
    std::atomic<int> FPending {0};
    QThreadPool FThread;
};
