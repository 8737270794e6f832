// What arrives on the controller's input port: acknowledgements set their reply flags, on
// the MIDI thread; nothing else that arrives changes anything at all.
#include "LinkFixture.h"

#include <random>

namespace linktest
{
namespace
{
using NsQ7mira::q7MiraProductId;
using NsQ7mira::ReplyFlag;

/** Everything of the link and the document that the input thread must leave alone. */
struct LinkSnapshot
{
    // The whole tree as XML text, so any property, child or order change anywhere in the document
    // makes two snapshots differ.
    juce::String document;
    // One entry per slot, three slots; pending comes from the link's state and changed from the
    // shared slot flags, both global.
    std::array<bool, 3> pending {}, changed {};
    std::array<int, 3> hashes {};
    int retryCount = 0;
    bool busy = false, announced = false;
    juce::String deviceName;
    // Every slot's packed image followed by each of its texts, all run together, so one vector
    // comparison covers every encoded byte.
    std::vector<std::uint8_t> images;

    // Reads the global link state, slot flags and slot images as well as the fixture's document
    // and host, so the snapshot sees state the fixture does not own.
    static LinkSnapshot take (LinkFixture& link)
    {
        LinkSnapshot s;
        s.document = link.document().getTree().toXmlString();
        s.pending = linkState().slotPending;
        s.changed = ordel::slotFlags().slotChanged;
        s.hashes = linkState().slotHash;
        s.retryCount = linkState().retryCount;
        s.busy = linkState().transferBusy;
        s.announced = linkState().announced;
        s.deviceName = link.host().getDeviceName();
        for (const auto& slot : ordel::slotImages().slots)
        {
            s.images.insert (s.images.end(), slot.packed.begin(), slot.packed.end());
            for (const auto& text : slot.texts)
                s.images.insert (s.images.end(), text.begin(), text.end());
        }
        return s;
    }

    // Two snapshots are equal only if every field matches; the tests use it through EXPECT_TRUE,
    // so a failure does not say which field moved.
    bool operator== (const LinkSnapshot& o) const
    {
        return document == o.document && pending == o.pending && changed == o.changed && hashes == o.hashes
               && retryCount == o.retryCount && busy == o.busy && announced == o.announced && deviceName == o.deviceName
               && images == o.images;
    }
};

// Loads each of the seven atomic reply flags into a plain array, so one EXPECT_EQ compares them
// all; after clearReplyFlags the tests expect 0xFF in every entry no acknowledgement touched.
std::array<int, 7> replyFlags()
{
    std::array<int, 7> flags {};
    for (size_t i = 0; i < flags.size(); ++i)
        flags[i] = linkState().replyFlags[i].load();
    return flags;
}

/** Counts every change of the document, and those made off the message thread. */
struct DocumentWatcher final : juce::ValueTree::Listener
{
    // The copied ValueTree shares the document's data, so listening to it hears every change made
    // to the document itself.
    explicit DocumentWatcher (juce::ValueTree t)
        : tree (std::move (t))
    {
        tree.addListener (this);
    }
    // Removing the listener here keeps the tree from calling back into a destroyed watcher.
    ~DocumentWatcher() override { tree.removeListener (this); }

    // Counts every callback, and separately those that arrive on a thread other than the message
    // thread; both counters are atomic because callbacks may come from the MIDI thread.
    void note()
    {
        ++changes;
        if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++offThread;
    }
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { note(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { note(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { note(); }
    void valueTreeRedirected (juce::ValueTree&) override { note(); }

    juce::ValueTree tree;
    std::atomic<int> changes { 0 }, offThread { 0 };
};

// Builds a message from exact bytes, including malformed ones such as a lone status byte or a
// four-byte note-on, so the input side sees them as given.
juce::MidiMessage raw (std::vector<juce::uint8> bytes) { return juce::MidiMessage (bytes.data(), (int) bytes.size()); }

/** A Linux-named unit that keeps quiet (the test speaks for it), with the link listening. */
struct ListeningLink
{
    // The unit is told never to answer, so the only input the link receives is what the test
    // delivers.
    ListeningLink()
        : unit (link.bus(), PortNaming::linuxStyle)
    {
        ControllerProtocol::Faults quiet;
        quiet.neverAnswer = true;
        unit.setFaults (quiet);
        // Slot DAW, an encoded slot 1, a changed flag on slot 2 and a pending flag on slot 0 put
        // non-default state in place, so the snapshot has values that an input message could
        // disturb.
        link.setSlotDaw (1, 3);
        link.encode (1);
        ordel::slotFlags().slotChanged[2] = true;
        linkState().slotPending[0] = true;
        link.host().setDeviceName ("Q7-Mira MIDI 4");
        // Opening the input makes the link listen on the unit's port; the tests cannot run without
        // it, hence the expectation.
        EXPECT_TRUE (link.host().openDeviceInput (q7MiraProductId, true));
    }

    // Flushing the bus delivers the message before returning, so the caller can check its effect
    // straight away.
    void deliver (const juce::MidiMessage& message)
    {
        unit.sendFromPort (ControllerProtocol::numPorts, message);
        link.bus().flush();
    }

    LinkFixture link;
    SimulatedController unit;
};

// Status 0x9A is a note-on on channel 11; the table shows note 0x21 sets begin, 0x22 data, 0x23
// text, 0x24 end, 0x25 and 0x26 their own flags, and any other note, 0x20 included, sets other.
TEST (MidiInput, AcknowledgementsSetTheirFlagAndAnythingElseIsIgnored)
{
    struct Case
    {
        const char* name;
        juce::MidiMessage message;
        ReplyFlag flag;
        int expected; ///< the flag's value afterwards; 0xFF: no flag may change
    };
    // Velocity 0x7F gives 0 and any other velocity gives 1: begin with 0x00 gives 1, end with 0x40
    // gives 1, note 0x26 with 0x10 gives 1.
    const Case cases[] = {
        { "begin with 0x7F", raw ({ 0x9A, 0x21, 0x7F }), ReplyFlag::begin, 0 },
        { "begin with velocity 0", raw ({ 0x9A, 0x21, 0x00 }), ReplyFlag::begin, 1 },
        { "data with 1", raw ({ 0x9A, 0x22, 0x01 }), ReplyFlag::data, 1 },
        { "text with 0x7F", raw ({ 0x9A, 0x23, 0x7F }), ReplyFlag::text, 0 },
        { "end with 0x40", raw ({ 0x9A, 0x24, 0x40 }), ReplyFlag::end, 1 },
        { "note 0x25", raw ({ 0x9A, 0x25, 0x7F }), ReplyFlag::note25, 0 },
        { "note 0x26", raw ({ 0x9A, 0x26, 0x10 }), ReplyFlag::note26, 1 },
        { "other note", raw ({ 0x9A, 0x3C, 0x7F }), ReplyFlag::other, 0 },
        { "note 0x20 is an other note", raw ({ 0x9A, 0x20, 0x05 }), ReplyFlag::other, 1 },
        { "channel 10", raw ({ 0x99, 0x22, 0x7F }), ReplyFlag::data, 0xFF },
        { "channel 12", raw ({ 0x9B, 0x22, 0x7F }), ReplyFlag::data, 0xFF },
        { "note-off on channel 11", raw ({ 0x8A, 0x22, 0x7F }), ReplyFlag::data, 0xFF },
        { "controller on channel 11", raw ({ 0xBA, 0x22, 0x7F }), ReplyFlag::data, 0xFF },
        { "truncated note-on", raw ({ 0x9A, 0x22 }), ReplyFlag::data, 0xFF },
        { "status byte alone", raw ({ 0x9A }), ReplyFlag::data, 0xFF },
        { "oversized note-on", raw ({ 0x9A, 0x22, 0x7F, 0x00 }), ReplyFlag::data, 0xFF },
        { "note byte with the top bit set", raw ({ 0x9A, 0xA2, 0x7F }), ReplyFlag::other, 0xFF },
        { "velocity byte with the top bit set", raw ({ 0x9A, 0x22, 0xFF }), ReplyFlag::data, 0xFF },
        { "system-exclusive noise", raw ({ 0xF0, 0x9A, 0x22, 0x7F, 0xF7 }), ReplyFlag::data, 0xFF },
        { "upgrade-mode report", raw ({ 0xEC, 0x2D, 0x01 }), ReplyFlag::other, 0xFF },
    };

    ListeningLink listening;
    auto& link = listening.link;
    DocumentWatcher watcher (link.document().getTree());
    // Taken after the setup and after the watcher is attached, so only what the deliveries change
    // can make the final comparison fail.
    const auto before = LinkSnapshot::take (link);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Cleared before each case so that a flag set by an earlier message cannot stand in for
        // this one.
        linkState().clearReplyFlags();
        listening.deliver (c.message);

        // Every flag must keep its cleared value except the case's own; for 0xFF cases that entry
        // stays 0xFF too, so no flag may change at all.
        auto expected = std::array<int, 7> { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
        expected[(size_t) c.flag] = c.expected;
        EXPECT_EQ (replyFlags(), expected);
    }

    // After all twenty messages the link, slots, host and document must be exactly as before,
    // acknowledgements included.
    EXPECT_TRUE (LinkSnapshot::take (link) == before);
    // No change on any thread, so the off-thread count is zero as well.
    EXPECT_EQ (watcher.changes.load(), 0);
}

TEST (MidiInput, RandomBytesChangeNothing)
{
    ListeningLink listening;
    auto& link = listening.link;
    DocumentWatcher watcher (link.document().getTree());
    const auto before = LinkSnapshot::take (link);
    linkState().clearReplyFlags();

    // A fixed seed gives the same 2000 messages on every run, so a failure can be reproduced.
    std::mt19937 random (20250101);
    std::uniform_int_distribution<int> byte (0, 255), length (1, 400);
    for (int i = 0; i < 2000; ++i)
    {
        std::vector<juce::uint8> bytes ((size_t) length (random));
        for (auto& b : bytes)
            b = (juce::uint8) byte (random);
        // A three-byte message starting with 0x9A is a well-formed acknowledgement; moving it to
        // channel 12, which the table shows is ignored, keeps every flag untouched.
        if (bytes.size() == 3 && bytes[0] == 0x9A)
            bytes[0] = 0x9B; // that would be an acknowledgement, which the table above covers
        // Every third message starts as system-exclusive; when i is also even (every sixth) it
        // ends with 0xF7 too. For a one-byte message that last byte overwrites the 0xF0, so it is
        // just 0xF7.
        if (i % 3 == 0)
        {
            bytes[0] = 0xF0; // system-exclusive shaped noise, with or without its end
            if (i % 2 == 0)
                bytes.back() = 0xF7;
        }
        // Nothing is flushed per message; the single flush below delivers the whole stream,
        // including messages that arrive back to back.
        listening.unit.sendFromPort (ControllerProtocol::numPorts, raw (bytes));
    }
    link.bus().flush();

    EXPECT_EQ (replyFlags(), (std::array<int, 7> { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }));
    EXPECT_TRUE (LinkSnapshot::take (link) == before);
    EXPECT_EQ (watcher.changes.load(), 0);
}

TEST (MidiInput, ClosedOrReplacedConnectionHearsNothing)
{
    ListeningLink listening;
    linkState().clearReplyFlags();

    // Closed: the port is released, so nothing reaches the link.
    listening.link.host().openDeviceInput (q7MiraProductId, false);
    listening.deliver (raw ({ 0x9A, 0x22, 0x7F }));
    // The flag keeps the value clearReplyFlags left, so the message did not reach the link.
    EXPECT_EQ (linkState().getReplyFlag (ReplyFlag::data), NsQ7mira::LinkState::noReply);

    // A handler that was closed ignores what still reaches its callback.
    Host::MidiInputHandler handler;
    handler.close();
    // A null source and a closed handler: the call must neither set a flag nor fail.
    handler.handleIncomingMidiMessage (nullptr, raw ({ 0x9A, 0x22, 0x7F }));
    EXPECT_EQ (linkState().getReplyFlag (ReplyFlag::data), NsQ7mira::LinkState::noReply);

    // Re-opened: heard again; a new connection starts with the flags cleared.
    ASSERT_TRUE (listening.link.host().openDeviceInput (q7MiraProductId, true));
    // An acknowledgement with 0x7F gives 0, as in the table above, which proves the re-opened
    // input is heard.
    listening.deliver (raw ({ 0x9A, 0x22, 0x7F }));
    EXPECT_EQ (linkState().getReplyFlag (ReplyFlag::data), 0);
    // Opening again while already open is a new connection; its flag reads noReply with no message
    // sent.
    ASSERT_TRUE (listening.link.host().openDeviceInput (q7MiraProductId, true));
    EXPECT_EQ (linkState().getReplyFlag (ReplyFlag::data), NsQ7mira::LinkState::noReply);
}

} // namespace
} // namespace linktest
