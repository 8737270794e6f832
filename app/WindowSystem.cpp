// JUCE's view of its X connection, before anything includes JUCE without it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/WindowSystem.h"

namespace windowSystem
{
namespace
{
::Display* juceDisplay()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr ? system->getDisplay() : nullptr;
}

/** The pixel value of an opaque colour in a true-colour visual: each channel shifted into
    its mask, and whatever bits of the depth no channel takes (the alpha of a 32-bit visual)
    set. */
unsigned long pixelValueOf (juce::Colour colour, const ::Visual& visual, int depth)
{
    const auto channel = [] (juce::uint8 value, unsigned long mask)
    {
        if (mask == 0)
            return 0ul;
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        int bits = 0;
        while (((mask >> (shift + bits)) & 1) != 0)
            ++bits;
        const auto scaled = bits >= 8 ? (unsigned long) value << (bits - 8) : (unsigned long) value >> (8 - bits);
        return (scaled << shift) & mask;
    };
    const auto channels = visual.red_mask | visual.green_mask | visual.blue_mask;
    const auto depthBits = depth >= (int) sizeof (unsigned long) * 8 ? ~0ul : (1ul << depth) - 1;
    return channel (colour.getRed(), visual.red_mask) | channel (colour.getGreen(), visual.green_mask)
           | channel (colour.getBlue(), visual.blue_mask) | (depthBits & ~channels);
}
} // namespace

void setServerPaintedBackground (juce::ComponentPeer& peer, juce::Colour colour)
{
    auto* display = juceDisplay();
    const auto window = (::Window) peer.getNativeHandle();
    if (display == nullptr || window == 0)
        return;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (colour.isTransparent())
    {
        XSetWindowBackgroundPixmap (display, window, None);
        return;
    }

    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.visual == nullptr
        || attributes.visual->c_class != TrueColor)
        return;
    XSetWindowBackground (display, window, pixelValueOf (colour, *attributes.visual, attributes.depth));
    XClearWindow (display, window);
}

void sendPendingRequests()
{
    if (auto* display = juceDisplay())
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        XFlush (display);
    }
}

} // namespace windowSystem
