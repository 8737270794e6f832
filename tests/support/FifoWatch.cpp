#include "FifoWatch.h"

#include <fcntl.h>
#include <unistd.h>

namespace ordel::test
{

FifoWatch::FifoWatch (const juce::File& fifo)
    : path (fifo.getFullPathName())
{
    watcher = std::thread (
        [this]
        {
            while (!stopping)
            {
                // Fails with ENXIO while nobody reads; succeeds, and ends a reader's wait,
                // when somebody does.
                if (const int writer = ::open (path.toRawUTF8(), O_WRONLY | O_NONBLOCK); writer >= 0)
                {
                    opened = true;
                    ::close (writer);
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });
}

FifoWatch::~FifoWatch()
{
    stopping = true;
    watcher.join();
}

} // namespace ordel::test
