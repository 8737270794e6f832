// ordel-vm-probe: exercises the program's production MIDI ports (platform::makeSystemMidiPorts,
// JUCE over the ALSA sequencer) against ordel-vm-echo-device, and prints what the real MIDI
// service does: names, identifiers, round trips, ports that vanish and come back.
//
// Usage:
//   ordel-vm-probe list
//   ordel-vm-probe wait [--gone] [--timeout-ms T] NAME...
//   ordel-vm-probe exchange [--rounds N] [--sizes A,B,..] [--timeout-ms T] NAME...
//   ordel-vm-probe own-ports
//   ordel-vm-probe restart --device "PROGRAM [ARGS]" [--timeout-ms T] NAME...
//
// Each check prints "PASS ..." or "FAIL ..."; "NOTE ..." lines report what was seen without
// judging it. The exit code is 0 when no check failed, 1 when one did, 2 on a usage error.

#include "EchoProtocol.h"
#include "Report.h"

#include "platform/MidiPorts.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace
{
using ordel::platform::MidiInputPort;
using ordel::platform::MidiOutputPort;
using ordel::platform::MidiPorts;

// High-resolution JUCE millisecond counter; only differences between two readings are used (round
// trips, waits), so its starting point never matters.
double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

//======================================================================================
using Report = ordel::vmprobe::Report;

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

// Joins quoted names into one bracketed, comma-separated text, e.g. A and B give ["A", "B"], and
// an empty array gives "[]".
juce::String quotedList (const juce::StringArray& names)
{
    juce::StringArray parts;
    for (const auto& name : names)
        parts.add (quoted (name));
    return "[" + parts.joinIntoString (", ") + "]";
}

// Counts exact matches, so a name listed twice gives 2; restart uses this to require each name
// exactly once per direction.
int countOf (const juce::StringArray& names, const juce::String& name)
{
    return (int) std::count (names.begin(), names.end(), name);
}

// One decimal place, e.g. 12.345 becomes "12.3 ms".
juce::String formatMs (double ms) { return juce::String (ms, 1) + " ms"; }

/** "Q7-Mira MIDI 4" -> 4; 0 when the name does not end in a number. */
int trailingNumber (const juce::String& name)
{
    // Takes the text after the last space; with no space lastIndexOfChar gives -1, so the whole
    // name is examined, e.g. "12" gives 12 and "Probe" gives 0.
    const auto digits = name.substring (name.trimEnd().lastIndexOfChar (' ') + 1);
    // The emptiness test keeps an empty suffix from counting as a number, since an empty string
    // contains only digits trivially.
    return digits.isNotEmpty() && digits.containsOnly ("0123456789") ? digits.getIntValue() : 0;
}

// Taken by value so sorting leaves the caller's vector alone; for an even count the median is the
// upper middle, e.g. [1,2,3,9] reports 3.
juce::String statistics (std::vector<double> values)
{
    if (values.empty())
        return "no values";
    std::sort (values.begin(), values.end());
    return "min " + formatMs (values.front()) + ", median " + formatMs (values[values.size() / 2]) + ", max "
           + formatMs (values.back()) + " over " + juce::String ((int) values.size());
}

/** Identifiers the MIDI service gives the ports of this name right now. */
juce::StringArray identifiersOf (const juce::String& name, bool inputs)
{
    // Asks JUCE's device lists directly rather than the production ports, so the identifiers are
    // the MIDI service's own; several ports sharing a name yield several identifiers.
    juce::StringArray ids;
    for (const auto& device : inputs ? juce::MidiInput::getAvailableDevices() : juce::MidiOutput::getAvailableDevices())
        if (device.name == name)
            ids.add (device.identifier);
    return ids;
}

//======================================================================================
/** Records what arrives on an input, with the time it arrived. */
class Collector final : public juce::MidiInputCallback
{
public:
    // Each message is stored with its arrival time, so a round trip is measured to when the reply
    // came in, not to when a waiter woke up.
    struct Arrival
    {
        juce::MidiMessage message;
        double atMs;
    };

    // Runs on the input's delivery thread; the lock is released before notifying so woken waiters
    // do not immediately block on it again.
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            arrivals.push_back ({ message, nowMs() });
        }
        changed.notify_all();
    }

    // Used as a snapshot index: anything arriving after this call gets an index at or above the
    // returned value, which callers pass to waitFor and messagesFrom.
    size_t count() const
    {
        std::lock_guard<std::mutex> lock (mutex);
        return arrivals.size();
    }

    /** Waits until a message from index `from` on satisfies `matches`; returns its index or -1. */
    int waitFor (size_t from, const std::function<bool (const juce::MidiMessage&)>& matches, int timeoutMs,
                 double* arrivedAtMs = nullptr)
    {
        // The deadline is fixed once, so notifications and spurious wakeups never stretch the
        // total wait beyond timeoutMs.
        std::unique_lock<std::mutex> lock (mutex);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
        for (;;)
        {
            for (auto i = from; i < arrivals.size(); ++i)
                if (matches (arrivals[i].message))
                {
                    if (arrivedAtMs != nullptr)
                        *arrivedAtMs = arrivals[i].atMs;
                    return (int) i;
                }
            // Advancing `from` means each arrival is tested against `matches` only once per pass,
            // not rescanned from the original start.
            from = arrivals.size();
            // wait_until releases the mutex while sleeping so the delivery thread can append; any
            // wakeup before the deadline loops back to scan the new arrivals.
            if (changed.wait_until (lock, deadline) == std::cv_status::timeout)
            {
                // A last look: a message may have come with the time-out.
                for (auto i = from; i < arrivals.size(); ++i)
                    if (matches (arrivals[i].message))
                        return (int) i;
                return -1;
            }
        }
    }

    // Copies under the lock so callers can inspect messages while deliveries continue; position 0
    // of the result is arrival `from`.
    std::vector<juce::MidiMessage> messagesFrom (size_t from) const
    {
        std::lock_guard<std::mutex> lock (mutex);
        std::vector<juce::MidiMessage> result;
        for (auto i = from; i < arrivals.size(); ++i)
            result.push_back (arrivals[i].message);
        return result;
    }

private:
    // Mutable so that the const count and messagesFrom can still lock it.
    mutable std::mutex mutex;
    std::condition_variable changed;
    // Only ever grows, so an index handed out by count or waitFor stays valid for the collector's
    // lifetime.
    std::vector<Arrival> arrivals;
};

/** One of the device's port pairs, opened by name through the production MIDI ports. */
struct OpenPair
{
    juce::String name;
    // Heap-allocated so the address handed to openInput as the callback stays fixed when the
    // OpenPair is moved, e.g. returned from openPair or stored in a vector.
    std::unique_ptr<Collector> collector = std::make_unique<Collector>();
    std::unique_ptr<MidiInputPort> input;
    std::unique_ptr<MidiOutputPort> output;

    // Both directions must have opened; openPair can leave one side null when the name exists in
    // only one list.
    bool isOpen() const { return input != nullptr && output != nullptr; }

    void close()
    {
        input.reset(); // stops delivery before the collector could go away
        output.reset();
    }
};

// With start false the input is opened but not listening, which the pre-start test needs; start is
// only called on an input that actually opened.
OpenPair openPair (MidiPorts& ports, const juce::String& name, bool start = true)
{
    OpenPair pair;
    pair.name = name;
    pair.input = ports.openInput (name, pair.collector.get());
    pair.output = ports.openOutput (name);
    if (pair.input != nullptr && start)
        pair.input->start();
    return pair;
}

// A reply is a note-on on the protocol's reply channel with the request's sequence as note number;
// velocity must equal portNumber unless portNumber is 0, which accepts any velocity.
bool isReplyTo (const juce::MidiMessage& message, int sequence, int portNumber)
{
    return message.isNoteOn() && message.getChannel() == ordel::vmprobe::replyChannel
           && message.getNoteNumber() == sequence && (portNumber == 0 || message.getVelocity() == portNumber);
}

// On success ok is true and ms holds the time to the reply; otherwise problem holds the text for
// the report.
struct RoundTrip
{
    bool ok = false;
    double ms = 0.0;
    juce::String problem;
};

/** Sends one request and waits for its note-on (and, for an echo, the returned message
    before it, byte for byte). */
RoundTrip roundTrip (OpenPair& pair, int sequence, int size, bool echo, int timeoutMs)
{
    const auto request = ordel::vmprobe::makeRequest (sequence, size, echo);
    // E.g. a pair named "Q7-Mira MIDI 4" requires reply velocity 4; a name without a trailing
    // number gives 0 and accepts any.
    const auto portNumber = trailingNumber (pair.name);
    // Everything from this arrival index on may be the echo or the reply to this request.
    const auto before = pair.collector->count();
    // Taken before sending, so the measured time includes the send call itself.
    const auto sentAt = nowMs();
    pair.output->sendMessageNow (request);

    RoundTrip result;
    double arrivedAt = 0.0;
    const auto replyIndex = pair.collector->waitFor (
        before, [&] (const juce::MidiMessage& m) { return isReplyTo (m, sequence, portNumber); }, timeoutMs,
        &arrivedAt);
    if (replyIndex < 0)
    {
        result.problem = "no note-on reply within " + juce::String (timeoutMs) + " ms to a sysex of "
                         + juce::String (size) + " bytes";
        return result;
    }
    // Measured to the reply's recorded arrival time, not to when waitFor returned.
    result.ms = arrivedAt - sentAt;

    if (echo)
    {
        // replyIndex counts over all arrivals, so it is shifted by `before` to index the copy;
        // e.g. before 10 and replyIndex 13 searches copy positions 0 to 2 for the first sysex.
        const auto received = pair.collector->messagesFrom (before);
        const auto echoed = std::find_if (received.begin(), received.begin() + (replyIndex - (int) before),
                                          [&] (const juce::MidiMessage& m) { return m.isSysEx(); });
        if (echoed == received.begin() + (replyIndex - (int) before))
        {
            result.problem = "the echo of a sysex of " + juce::String (size) + " bytes did not come back";
            return result;
        }
        // The whole raw message is compared, framing bytes included, so a truncated or altered
        // echo fails even when its length matches.
        if (echoed->getRawDataSize() != request.getRawDataSize()
            || std::memcmp (echoed->getRawData(), request.getRawData(), (size_t) request.getRawDataSize()) != 0)
        {
            result.problem = "the echo of a sysex of " + juce::String (size) + " bytes came back as "
                             + juce::String (echoed->getRawDataSize()) + " different bytes";
            return result;
        }
    }
    result.ok = true;
    return result;
}

/** Waits until every name is present in (or, with `gone`, absent from) both lists. */
bool waitForNames (MidiPorts& ports, const juce::StringArray& names, bool gone, int timeoutMs, double& elapsedMs)
{
    // Polls both lists every 5 ms; present needs the name in both lists and gone needs it in
    // neither, so a name left in only one list satisfies neither. An empty name list succeeds at
    // once.
    const auto start = nowMs();
    for (;;)
    {
        const auto inputs = ports.getInputNames();
        const auto outputs = ports.getOutputNames();
        const auto done = std::all_of (names.begin(), names.end(),
                                       [&] (const juce::String& name)
                                       {
                                           const auto listed = inputs.contains (name) && outputs.contains (name);
                                           const auto anywhere = inputs.contains (name) || outputs.contains (name);
                                           return gone ? !anywhere : listed;
                                       });
        // Updated on every pass so the caller gets a meaningful elapsed time on failure too.
        elapsedMs = nowMs() - start;
        if (done)
            return true;
        // The time-out is checked only after a full listing, so a false result can come a few
        // milliseconds past timeoutMs.
        if (elapsedMs > timeoutMs)
            return false;
        juce::Thread::sleep (5);
    }
}

//======================================================================================
struct Options
{
    // Every positional argument not starting with "--", in order.
    juce::StringArray names;
    juce::StringArray deviceCommand; // program and arguments
    bool gone = false;
    int timeoutMs = 3000;
    int rounds = 5;
    // Default sysex sizes; exchange asks for an echo of every size above 8.
    std::vector<int> sizes { 8, 64, 350, 1024, 4096 };
};

// Starts at argv[2] because argv[1] is the command; options and names may be interleaved. Any
// unknown option, missing value or bad number returns false, which main turns into the usage exit
// code 2.
bool parseOptions (int argc, char** argv, Options& options)
{
    for (int i = 2; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        // Consumes the next argument by advancing i; only plain digits within the inclusive range
        // pass, so "-5" or "3.5" fail and --rounds 1000 passes while 1001 does not.
        auto numberAfter = [&] (int& target, int low, int high)
        {
            if (i + 1 >= argc)
                return false;
            const juce::String value (argv[++i]);
            target = value.getIntValue();
            return value.containsOnly ("0123456789") && value.isNotEmpty() && target >= low && target <= high;
        };
        if (argument == "--device")
        {
            if (i + 1 >= argc)
                return false;
            // Splits on whitespace with quoted sections kept together, so the program path and its
            // arguments become separate entries for ChildProcess.
            options.deviceCommand = juce::StringArray::fromTokens (argv[++i], true);
            options.deviceCommand.removeEmptyStrings();
            if (options.deviceCommand.isEmpty())
                return false;
        }
        else if (argument == "--gone")
            options.gone = true;
        else if (argument == "--timeout-ms")
        {
            if (!numberAfter (options.timeoutMs, 1, 600000))
                return false;
        }
        else if (argument == "--rounds")
        {
            if (!numberAfter (options.rounds, 1, 1000))
                return false;
        }
        else if (argument == "--sizes")
        {
            if (i + 1 >= argc)
                return false;
            // A later --sizes replaces earlier ones rather than adding to them; each entry must be
            // digits between 5 and 65536.
            options.sizes.clear();
            for (const auto& size : juce::StringArray::fromTokens (argv[++i], ",", ""))
            {
                if (!size.containsOnly ("0123456789") || size.getIntValue() < 5 || size.getIntValue() > 65536)
                    return false;
                options.sizes.push_back (size.getIntValue());
            }
            if (options.sizes.empty())
                return false;
        }
        else if (argument.startsWith ("--"))
            return false;
        else
            options.names.add (argument);
    }
    return true;
}

//======================================================================================
int commandList (MidiPorts& ports)
{
    // Notes every input and output with its identifier as JUCE reports it, then times 20 calls to
    // the production input listing.
    Report report ("probe");
    for (const bool inputs : { true, false })
        for (const auto& device :
             inputs ? juce::MidiInput::getAvailableDevices() : juce::MidiOutput::getAvailableDevices())
            report.note (juce::String (inputs ? "input " : "output ") + quoted (device.name) + " identifier "
                         + device.identifier);

    // With no port open, every listing goes through a sequencer connection of its own.
    std::vector<double> times;
    for (int i = 0; i < 20; ++i)
    {
        const auto start = nowMs();
        ports.getInputNames();
        times.push_back (nowMs() - start);
    }
    report.note ("listing the inputs takes " + statistics (times));
    return report.exitCode();
}

int commandWait (MidiPorts& ports, const Options& options)
{
    Report report ("probe");
    double elapsed = 0.0;
    // A single check; on failure the current lists are printed so the missing or lingering names
    // can be seen.
    const auto ok = waitForNames (ports, options.names, options.gone, options.timeoutMs, elapsed);
    report.check (ok, juce::String (options.gone ? "gone: " : "listed as input and output: ")
                          + quotedList (options.names) + " after " + formatMs (elapsed));
    if (!ok)
        report.note ("inputs " + quotedList (ports.getInputNames()) + ", outputs "
                     + quotedList (ports.getOutputNames()));
    return report.exitCode();
}

int commandExchange (MidiPorts& ports, const Options& options)
{
    Report report ("probe");
    int sequence = 0;
    // Cycles 1..127 and never 0, so every sequence fits a note number; after 127 comes 1. Shared
    // by all tests in this command so consecutive requests differ.
    auto nextSequence = [&sequence] { return sequence = sequence % 127 + 1; };

    for (const auto& name : options.names)
    {
        // Snapshots taken before opening, to compare with the lists while the pair is held.
        const auto inputsBefore = ports.getInputNames();
        const auto outputsBefore = ports.getOutputNames();
        report.check (inputsBefore.contains (name) && outputsBefore.contains (name),
                      quoted (name) + " is listed as input and output");

        auto pair = openPair (ports, name);
        report.check (pair.isOpen(), quoted (name) + " opens by name as input and output");
        // Nothing further can be tested on a name that failed to open.
        if (!pair.isOpen())
            continue;

        // The kernel's view while this process holds the pair open (client names included).
        if (name == options.names[0])
        {
            // A Linux-specific kernel file, read only for the first name and only when present;
            // header "Client" lines and indented "Port" lines are kept.
            const juce::File clients ("/proc/asound/seq/clients");
            if (clients.existsAsFile())
            {
                juce::StringArray lines;
                lines.addLines (clients.loadFileAsString());
                for (const auto& line : lines)
                    if (line.startsWith ("Client") || line.trimStart().startsWith ("Port"))
                        report.note ("sequencer: " + line.trim());
            }
        }

        // Opening a port must not add names of our own to what the program lists.
        report.check (ports.getInputNames() == inputsBefore && ports.getOutputNames() == outputsBefore,
                      "opening " + quoted (name) + " leaves the port lists unchanged");

        // Each size runs up to `rounds` trips and stops at the first failure; the check reports
        // the successful times or that first problem.
        for (const auto size : options.sizes)
        {
            std::vector<double> times;
            juce::String problem;
            for (int round = 0; round < options.rounds && problem.isEmpty(); ++round)
            {
                const auto trip = roundTrip (pair, nextSequence(), size, size > 8, options.timeoutMs);
                if (trip.ok)
                    times.push_back (trip.ms);
                else
                    problem = trip.problem;
            }
            report.check (problem.isEmpty(), quoted (name) + ": sysex of " + juce::String (size) + " bytes"
                                                 + (size > 8 ? " echoed intact" : "") + ", note-on back: "
                                                 + (problem.isEmpty() ? statistics (times) : problem));
        }

        // A message sent just before the output is closed still reaches the device: the
        // announcement opens, sends and closes at once.
        {
            // The reply is looked for on the pair's long-open input; the quick output is destroyed
            // at the end of the if statement, right after sending. Port number 0 accepts any
            // velocity.
            const auto seq = nextSequence();
            const auto before = pair.collector->count();
            if (auto quick = ports.openOutput (name))
                quick->sendMessageNow (ordel::vmprobe::makeRequest (seq, 8, false));
            const auto found = pair.collector->waitFor (
                before, [&] (const juce::MidiMessage& m) { return isReplyTo (m, seq, 0); }, options.timeoutMs);
            report.check (found >= 0, quoted (name) + ": a message sent right before closing the output arrives");
        }

        // Two programs (or the editor and the upgrader) may hold the same port: a second
        // handle works alongside the first.
        {
            // The second pair has its own collector, so its wait starts from its own counts,
            // independent of what the first pair receives.
            auto second = openPair (ports, name);
            const auto trip = second.isOpen() ? roundTrip (second, nextSequence(), 8, false, options.timeoutMs)
                                              : RoundTrip { false, 0.0, "cannot open a second handle" };
            report.check (trip.ok, quoted (name) + ": a second handle opens and works while the first is open"
                                       + (trip.ok ? juce::String() : ": " + trip.problem));
            second.close();
        }
        pair.close();
    }

    // How the sequencer copes with a burst: the link waits for each acknowledgement, so it
    // never sends like this, but it tells whether pacing matters on this path.
    if (!options.names.isEmpty())
    {
        // Uses the last name; if it fails to open, the send loop sends nothing and `sequences`
        // stays empty.
        auto pair = openPair (ports, options.names[options.names.size() - 1]);
        // Two runs: back to back, then with a 1 ms sleep after the second, fourth, sixth and later
        // messages.
        for (const int pauseEvery : { 0, 2 })
        {
            const int count = 100;
            const auto before = pair.collector->count();
            std::vector<int> sequences;
            for (int i = 0; i < count && pair.isOpen(); ++i)
            {
                sequences.push_back (nextSequence());
                pair.output->sendMessageNow (ordel::vmprobe::makeRequest (sequences.back(), 350, false));
                if (pauseEvery > 0 && i % pauseEvery == pauseEvery - 1)
                    juce::Thread::sleep (1);
            }
            // Waits only for the last sequence's reply, ignoring the result, then 200 ms more for
            // stragglers before counting.
            pair.collector->waitFor (
                before,
                [&] (const juce::MidiMessage& m) { return isReplyTo (m, sequences.empty() ? 0 : sequences.back(), 0); },
                options.timeoutMs);
            juce::Thread::sleep (200);
            // Counts note-ons whose note number is among this run's sequences; channel is not
            // checked, and the result is only a note, not a check.
            int answered = 0;
            for (const auto& message : pair.collector->messagesFrom (before))
                if (message.isNoteOn()
                    && std::find (sequences.begin(), sequences.end(), message.getNoteNumber()) != sequences.end())
                    ++answered;
            report.note (juce::String (count) + " sysex of 350 bytes sent "
                         + (pauseEvery > 0 ? "with a 1 ms pause after every second one" : "back to back") + ": "
                         + juce::String (answered) + " answered");
        }
        pair.close();
    }

    // A message that reaches an input between opening and start() is not for its listener.
    if (!options.names.isEmpty())
    {
        const auto& name = options.names[0];
        // The same test runs twice: once with no other input open, once with the last name's pair
        // already started.
        for (const bool otherInputRunning : { false, true })
        {
            // A default OpenPair holds null ports, so closing it when unused is harmless.
            OpenPair running;
            if (otherInputRunning)
                running = openPair (ports, options.names[options.names.size() - 1]);
            auto pair = openPair (ports, name, false);
            if (!pair.isOpen())
                continue;
            const auto seq = nextSequence();
            pair.output->sendMessageNow (ordel::vmprobe::makeRequest (seq, 8, false));
            // Gives the reply time to reach the unstarted input before start() is called.
            juce::Thread::sleep (300);
            pair.input->start();
            // Scans from index 0 for 500 ms; the check passes only when nothing matching was
            // delivered at all.
            const auto found = pair.collector->waitFor (
                0, [&] (const juce::MidiMessage& m) { return isReplyTo (m, seq, 0); }, 500);
            report.check (found < 0,
                          juce::String ("a reply that arrives before start() is not delivered after it, with ")
                              + (otherInputRunning ? "another input" : "no other input") + " running in the process");
            pair.close();
            running.close();
        }
    }
    return report.exitCode();
}

int commandOwnPorts (MidiPorts& ports)
{
    Report report ("probe");
    const juce::String ownName = "Ordel Probe Own";
    // Creates a virtual output and input through JUCE directly, then asks whether the production
    // listing shows them in this same process.
    auto output = juce::MidiOutput::createNewDevice (ownName);
    // Declared before input so it outlives it; input is also reset explicitly before the end.
    Collector collector;
    auto input = juce::MidiInput::createNewDevice (ownName, &collector);
    report.check (output != nullptr && input != nullptr, "the probe creates ports of its own");
    if (output == nullptr || input == nullptr)
        return report.exitCode();
    report.note ("own ports created with identifiers " + input->getIdentifier() + " (input side) and "
                 + output->getIdentifier() + " (output side)");
    report.note (juce::String ("own ports are ") + (ports.getInputNames().contains (ownName) ? "" : "not ")
                 + "among the inputs and " + (ports.getOutputNames().contains (ownName) ? "" : "not ")
                 + "among the outputs of the same process");
    // Destroyed before the final listing, which must no longer contain the name in either
    // direction.
    input.reset();
    output.reset();
    report.check (!ports.getInputNames().contains (ownName) && !ports.getOutputNames().contains (ownName),
                  "own ports leave the lists when they are destroyed");
    return report.exitCode();
}

/** Kills the device while the program holds its ports open and starts it again, twice: once
    as it comes (the kernel may hand out the same identifiers again), once while another
    program holds the identifiers the device had (so it gets new ones). Either way the held
    handles are dead and the ports must be found and opened again by name. */
int commandRestart (MidiPorts& ports, const Options& options)
{
    Report report ("probe");
    juce::ChildProcess device;
    juce::ChildProcess placeholder;
    // Output of both children is captured and printed after each kill via readAllProcessOutput.
    const auto streams = juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr;
    auto printOutputOf = [] (juce::ChildProcess& process)
    {
        std::printf ("%s", process.readAllProcessOutput().toRawUTF8());
        std::fflush (stdout);
    };
    // For each name, JUCE's identifiers per direction joined with "/", so before and after a
    // restart can be compared as text.
    auto identifiers = [&]
    {
        juce::StringArray parts;
        for (const auto& name : options.names)
            parts.add (quoted (name) + " in " + identifiersOf (name, true).joinIntoString ("/") + " out "
                       + identifiersOf (name, false).joinIntoString ("/"));
        return parts.joinIntoString (", ");
    };
    auto openAll = [&]
    {
        std::vector<OpenPair> pairs;
        for (const auto& name : options.names)
            pairs.push_back (openPair (ports, name));
        return pairs;
    };
    int sequence = 0;
    // Sequences stay in 1..100, below the 120 used for stale handles; each pair gets one 64-byte
    // echoed round trip. The result is "" or ": " plus the problems, ready to append to a check's
    // text.
    auto problemsOf = [&] (std::vector<OpenPair>& pairs)
    {
        juce::StringArray problems;
        for (auto& pair : pairs)
        {
            sequence = sequence % 100 + 1;
            const auto trip = pair.isOpen() ? roundTrip (pair, sequence, 64, true, options.timeoutMs)
                                            : RoundTrip { false, 0.0, "not open" };
            if (!trip.ok)
                problems.add (quoted (pair.name) + ": " + trip.problem);
        }
        return problems.isEmpty() ? juce::String() : ": " + problems.joinIntoString ("; ");
    };

    double elapsed = 0.0;
    // A failed start is reported but not fatal here; the wait for the names decides whether to go
    // on.
    report.check (device.start (options.deviceCommand, streams), "the device program starts");
    if (!waitForNames (ports, options.names, false, options.timeoutMs, elapsed))
    {
        report.fail ("the device's ports do not appear within " + formatMs (options.timeoutMs));
        device.kill();
        printOutputOf (device);
        return report.exitCode();
    }
    report.pass ("the device's ports appear after " + formatMs (elapsed));

    // These handles stay open across the kill so the round can test how stale handles behave.
    auto held = openAll();
    auto problems = problemsOf (held);
    report.check (problems.isEmpty(), "every pair answers before the device is killed" + problems);

    for (const bool takeOldIdentifiers : { false, true })
    {
        const auto round = juce::String (takeOldIdentifiers ? "(identifiers taken meanwhile) " : "(plain restart) ");
        const auto identifiersBefore = identifiers();

        device.kill();
        const auto killedAt = nowMs();
        const auto vanished = waitForNames (ports, options.names, true, options.timeoutMs, elapsed);
        report.check (vanished,
                      round + "the ports of the killed device leave both lists after " + formatMs (nowMs() - killedAt));
        printOutputOf (device);

        bool anyOpened = false;
        for (const auto& name : options.names)
        {
            // Any handle opened here is a temporary destroyed within the same expression, so the
            // local collector outlives it; the || chain stops at the first success.
            Collector unused;
            anyOpened = anyOpened || ports.openInput (name, &unused) != nullptr || ports.openOutput (name) != nullptr;
        }
        report.check (!anyOpened, round + "while the device is gone its ports cannot be opened by name");

        // Reuses the last sequence; the pass is recorded unconditionally because reaching it means
        // the sends returned.
        for (auto& pair : held)
            if (pair.output != nullptr)
                pair.output->sendMessageNow (ordel::vmprobe::makeRequest (sequence, 8, false));
        report.pass (round + "sending through handles whose device is gone returns quietly");

        // The placeholder runs the device command with extra arguments; readiness is judged only
        // by "Placeholder MIDI 1" appearing.
        if (takeOldIdentifiers)
        {
            // Another program starting now gets the sequencer client number the device had.
            auto command = options.deviceCommand;
            command.addArray ({ "--prefix", "Placeholder MIDI", "--ports", juce::String (options.names.size()) });
            report.check (placeholder.start (command, streams)
                              && waitForNames (ports, { "Placeholder MIDI 1" }, false, options.timeoutMs, elapsed),
                          round + "a placeholder device takes the freed identifiers");
        }

        report.check (device.start (options.deviceCommand, streams), round + "the device program starts again");
        const auto restartedAt = nowMs();
        if (!waitForNames (ports, options.names, false, options.timeoutMs, elapsed))
        {
            report.fail (round + "the ports do not reappear within " + formatMs (options.timeoutMs));
            // Ends the rounds early; held pairs are still closed and both children killed
            // afterwards.
            break;
        }
        report.pass (round + "the ports reappear by name after " + formatMs (nowMs() - restartedAt));
        const auto identifiersAfter = identifiers();
        report.note (round + "identifiers before: " + identifiersBefore + "; after: " + identifiersAfter
                     + (identifiersAfter == identifiersBefore ? " (the same)" : " (changed)"));
        // A restarted device must not leave duplicate names beside the new ports.
        for (const auto& name : options.names)
            report.check (countOf (ports.getInputNames(), name) == 1 && countOf (ports.getOutputNames(), name) == 1,
                          round + quoted (name) + " is listed once per direction");

        // Sequence 120 lies outside problemsOf's range and the 300 ms limit keeps this quick; any
        // stale handle that still answers counts against the check.
        int staleAnswers = 0;
        for (auto& pair : held)
            if (pair.isOpen() && roundTrip (pair, 120, 8, false, 300).ok)
                ++staleAnswers;
        report.check (staleAnswers == 0,
                      round + juce::String (staleAnswers) + " handles opened before the restart reach the new device");
        for (auto& pair : held)
            pair.close();
        report.pass (round + "handles opened before the restart close without trouble");

        // The old pairs were closed just above; the new ones are opened by name and carried into
        // the next round.
        held = openAll();
        problems = problemsOf (held);
        report.check (problems.isEmpty(), round + "after opening again by name every pair answers" + problems);
    }

    // Final cleanup; the placeholder is killed even when it was never started.
    for (auto& pair : held)
        pair.close();
    device.kill();
    printOutputOf (device);
    placeholder.kill();
    printOutputOf (placeholder);
    return report.exitCode();
}

int usage()
{
    // Printed to stderr so standard output holds only the report.
    std::fprintf (stderr, "usage: ordel-vm-probe list\n"
                          "       ordel-vm-probe wait [--gone] [--timeout-ms T] NAME...\n"
                          "       ordel-vm-probe exchange [--rounds N] [--sizes A,B,..] [--timeout-ms T] NAME...\n"
                          "       ordel-vm-probe own-ports\n"
                          "       ordel-vm-probe restart --device \"PROGRAM [ARGS]\" [--timeout-ms T] NAME...\n");
    // 2 is the usage-error exit code, distinct from 1 for a failed check.
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const juce::String command (argv[1]);
    Options options;
    // Arguments are parsed before any MIDI ports exist, so bad arguments exit without touching the
    // MIDI service.
    if (!parseOptions (argc, argv, options))
        return usage();

    auto ports = ordel::platform::makeSystemMidiPorts();
    // list and own-ports ignore names; every other command needs at least one name, and restart
    // also needs --device.
    if (command == "list")
        return commandList (*ports);
    if (command == "own-ports")
        return commandOwnPorts (*ports);
    if (options.names.isEmpty())
        return usage();
    if (command == "wait")
        return commandWait (*ports, options);
    if (command == "exchange")
        return commandExchange (*ports, options);
    if (command == "restart" && !options.deviceCommand.isEmpty())
        return commandRestart (*ports, options);
    return usage();
}
