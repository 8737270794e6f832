// Pairing input and output port names, and the device selection dialog's port filter.
#include "link/Host.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

namespace
{
using namespace NsQ7mira;

// Each case gives a name and the input and output names expected for it. Only an upper-case
// MIDIOUT or MIDIIN with a single digit, a space and a bracketed name is converted to the other
// direction. Any other name, including lower case, two digits, no brackets, the shared Linux names
// and the empty string, comes back unchanged from both functions.
TEST (PortNames, InputAndOutputNamesPairUpUnderBothSchemes)
{
    struct Case
    {
        juce::String name, input, output;
    };
    const Case cases[] = {
        { "MIDIOUT2 (Q7-Mira)", "MIDIIN2 (Q7-Mira)", "MIDIOUT2 (Q7-Mira)" },
        { "MIDIIN4 (Q7-Mira)", "MIDIIN4 (Q7-Mira)", "MIDIOUT4 (Q7-Mira)" },
        { "Q7-Mira", "Q7-Mira", "Q7-Mira" },
        // Lower case does not follow the Windows form: left alone.
        { "midiout2 (Q7-Mira)", "midiout2 (Q7-Mira)", "midiout2 (Q7-Mira)" },
        { "midiin2 (Q7-Mira)", "midiin2 (Q7-Mira)", "midiin2 (Q7-Mira)" },
        // Two digits is not one instance digit.
        { "MIDIOUT12 (Q7-Mira)", "MIDIOUT12 (Q7-Mira)", "MIDIOUT12 (Q7-Mira)" },
        { "MIDIOUT2 Q7-Mira", "MIDIOUT2 Q7-Mira", "MIDIOUT2 Q7-Mira" },
        // Linux names: inputs and outputs share them, nothing to convert.
        { "Q7-Mira MIDI 1", "Q7-Mira MIDI 1", "Q7-Mira MIDI 1" },
        { "Q7-Mira MIDI 4", "Q7-Mira MIDI 4", "Q7-Mira MIDI 4" },
        { "", "", "" },
    };
    for (const auto& c : cases)
    {
        // The trace puts the case's own name on any failure, since the two expectations below
        // print only the converted names.
        SCOPED_TRACE (c.name);
        EXPECT_EQ (toInputPortName (c.name), c.input);
        EXPECT_EQ (toOutputPortName (c.name), c.output);
    }
}

// Each case pairs a port name with whether the device dialog should offer it. Matching ignores
// case, so the lower-case forms pass. A name without the separator between its two parts, a plain
// system synth, the through port and the empty string do not.
TEST (PortNames, EditorCandidatesMatchTheFourPatternsIgnoringCase)
{
    struct Case
    {
        const char* name;
        bool candidate;
    };
    const Case cases[] = {
        { "MIDIOUT2 (Q7-Mira)", true },
        { "midiout2 (Q7-Mira)", true },
        { "MIDIOUT3 (Other Synth)", true },
        { "Q7-Mira", true },
        { "q7 mira", true },
        { "Q7-Mira MIDI 4", true },
        { "Some Device Port 2", true }, // "* * ?"
        { "VANTOR Keys Midi", true },
        { "vantor-usb-midi", true },
        { "Microsoft GS Wavetable Synth", false },
        { "Midi Through", false },
        { "Q7Mira", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isEditorPortCandidate (c.name), c.candidate) << c.name;
}

TEST (PortNames, EditorDeviceListDropsDuplicatesBlanksAndStrangers)
{
    ordel::test::TestServices services;
    // The bus gets output ports that include an exact duplicate, an all-space name, an empty name
    // and one the filter rejects, plus one port that exists only as an input.
    for (const auto* name : { "Microsoft GS Wavetable Synth", "Q7-Mira", "MIDIOUT2 (Q7-Mira)", "Q7-Mira", "   ", "",
                              "q7-mira", "Q7-Mira MIDI 4" })
        services.bus().attachOutputPort (name, {});
    services.bus().attachInputPort ("Input Only Q7-Mira");

    // The list keeps the order the ports were attached in and drops the duplicate, both blanks and
    // the rejected name. A name differing only in case stays as a separate entry, and the
    // input-only port is not listed.
    EXPECT_EQ (getEditorDeviceList(), juce::StringArray ("Q7-Mira", "MIDIOUT2 (Q7-Mira)", "q7-mira", "Q7-Mira MIDI 4"));
}

} // namespace
