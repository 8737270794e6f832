// JUCE's view of its X connection, before anything includes JUCE without it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/QueuedInput.h"

// The run loop's own way of giving a descriptor's callback its turn (hosts of plug-ins use it
// for the descriptors they watch themselves). JUCE's callback for its X connection takes
// every event Xlib holds, not only what is still in the socket.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace windowSystem
{

void handleQueuedInputSoon()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return;

    const auto connection = ConnectionNumber (display);
    juce::MessageManager::callAsync ([connection]
                                     { juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection); });
}

} // namespace windowSystem
