#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <thread>

namespace ordel::test
{

/** Watches a FIFO (named pipe) while a test runs code that must never open it: opening
    its reading end waits for a writer that never comes. A thread keeps trying to open the
    writing end without waiting, which succeeds only while someone holds the reading end
    open; that someone is set free at once (it reads an empty file) and the FIFO counts as
    opened. So code that opens it neither hangs the test nor passes unnoticed. */
class FifoWatch
{
public:
    explicit FifoWatch (const juce::File& fifo);
    ~FifoWatch();

    FifoWatch (const FifoWatch&) = delete;
    FifoWatch& operator= (const FifoWatch&) = delete;

    /** Whether anyone had the FIFO open for reading since the watch began. */
    bool wasOpened() const { return opened; }

private:
    const juce::String path;
    std::atomic<bool> opened { false };
    std::atomic<bool> stopping { false };
    std::thread watcher;
};

} // namespace ordel::test
