#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Whether a mapping file would load as it is: what the editor would refuse, and what it
    (or the encoder, when the slot is sent) would read differently from what the file says.
    The program's own reader reads the file; nothing is loaded into the live document. */
namespace ordel::MappingCheck
{

struct Report
{
    enum class Verdict
    {
        ok, ///< it loads and is sent exactly as written
        refused, ///< the editor would not load it at all (reason: `findings[0]`)
        changed ///< it loads, but some of it is read or sent otherwise than written
    };

    Verdict verdict = Verdict::refused;

    /** For a file that loads: its slots and their DAWs ("slot 1 Cubase, slot 2 Pro tools,
        slot 3 no DAW"). */
    juce::String summary;

    /** One sentence each: why it is refused, or what would change, in the order of the
        document; at most maxFindings of them. */
    juce::StringArray findings;

    /** How many findings there were in all (more than `findings` holds when cut). */
    int totalFindings = 0;

    bool loadsUnchanged() const { return verdict == Verdict::ok; }
};

/** Findings kept in a report; the count goes on. */
constexpr int maxFindings = 50;

/** A mapping file read for a command: its document, or why the editor would refuse it. */
struct ReadMapping
{
    juce::ValueTree tree; ///< valid exactly when read
    juce::String refusal; ///< a sentence; empty when read
};

/** Reads `file` as the editor does: a regular file, within the reader's limits, XML whose
    document element is "slots". */
ReadMapping readMappingFile (const juce::File& file);

/** Reads `file` as the editor's LOAD FILE does (within the reader's limits, a regular file
    only) and checks what it holds. */
Report checkFile (const juce::File& file);

/** Checks a document already read: the root must be "slots"; then every slot, DAW entry and
    control record. */
Report checkDocument (const juce::ValueTree& root);

/** The summary of a document's slots and their DAWs, as in Report::summary. */
juce::String summarise (const juce::ValueTree& root);

} // namespace ordel::MappingCheck
