#include "platform/MidiPorts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{
/** Collects what is written to the process's standard error (the ALSA library writes its
    complaints there, not through any API) while it exists. */
class CapturedStandardError
{
public:
    CapturedStandardError()
        : file (juce::File::createTempFile ("stderr"))
    {
        std::fflush (stderr);
        saved = ::dup (STDERR_FILENO);
        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2 (fd, STDERR_FILENO);
        ::close (fd);
    }

    ~CapturedStandardError()
    {
        restore();
        file.deleteFile();
    }

    juce::String text()
    {
        restore();
        return file.loadFileAsString();
    }

private:
    void restore()
    {
        if (saved < 0)
            return;
        std::fflush (stderr);
        ::dup2 (saved, STDERR_FILENO);
        ::close (saved);
        saved = -1;
    }

    juce::File file;
    int saved = -1;
};

struct IgnoringCallback final : juce::MidiInputCallback
{
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override { }
};

// The real sequencer is tested inside the VM (tests/vm); here only its absence can be.
TEST (SystemMidiPorts, WithoutTheSequencerFindsNothingAndStaysQuiet)
{
    if (juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP() << "this machine has an ALSA sequencer";

    auto ports = ordel::platform::makeSystemMidiPorts();
    IgnoringCallback callback;
    CapturedStandardError standardError;

    // As the editor's timer does, several times over.
    for (int tick = 0; tick < 3; ++tick)
    {
        EXPECT_TRUE (ports->getInputNames().isEmpty());
        EXPECT_TRUE (ports->getOutputNames().isEmpty());
        EXPECT_EQ (ports->openInput ("Q7-Mira MIDI 4", &callback), nullptr);
        EXPECT_EQ (ports->openOutput ("Q7-Mira MIDI 4"), nullptr);
    }
    EXPECT_EQ (standardError.text(), juce::String());
}
} // namespace
