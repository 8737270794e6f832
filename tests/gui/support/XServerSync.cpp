// JUCE's view of its X connection, before anything includes JUCE without it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "XServerSync.h"

// The run loop's own way of giving a descriptor's callback its turn: JUCE's callback for its
// X connection takes every event Xlib holds, not only what is still in the socket.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace ordel::test
{
void settleWithTheXServer()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        juce::X11Symbols::getInstance()->xSync (display, False);
    }
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (ConnectionNumber (display));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}
} // namespace ordel::test
