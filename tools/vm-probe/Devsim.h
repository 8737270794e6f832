#pragma once

// What the VM test's programs share: waits that pump the message loop, and q7mira-devsim
// run as a process of its own with its record file.

#include "sim/ControllerRecord.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace ordel::vmprobe
{
using ordel::sim::ControllerRecord;

/** How long any one wait may take (--timeout-ms). */
inline int waitLimitMs = 15000;

inline double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
inline juce::String formatMs (double ms) { return juce::String (ms, 0) + " ms"; }
inline juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

/** Runs the message loop (so the sync timer ticks) until `done` holds or the wait limit
    passes; true when it held. */
inline bool pumpUntil (const std::function<bool()>& done, int limitMs = -1)
{
    const auto deadline = nowMs() + (limitMs < 0 ? waitLimitMs : limitMs);
    for (;;)
    {
        if (done())
            return true;
        if (nowMs() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
}

/** Pumps the message loop for a while, whatever happens. */
inline void pumpFor (int ms)
{
    pumpUntil ([] { return false; }, ms);
}

/** One run of q7mira-devsim, a separate process with its own record file. */
class Devsim
{
public:
    Devsim (const juce::File& executableToUse, const juce::File& workFolder)
        : executable (executableToUse)
        , folder (workFolder)
    {
    }

    ~Devsim() { kill(); }

    /** Starts a new unit (the previous one, if any, is killed first). */
    bool start (const juce::String& label, const juce::StringArray& options = {})
    {
        kill();
        name = label;
        recordFile = folder.getChildFile ("record-" + label + ".txt");
        recordFile.deleteFile();
        readyFile = folder.getChildFile ("ready-" + label);
        readyFile.deleteFile();
        juce::StringArray command { executable.getFullPathName(), "--record", recordFile.getFullPathName(),
                                    "--ready-file", readyFile.getFullPathName() };
        command.addArray (options);
        process = std::make_unique<juce::ChildProcess>();
        if (!process->start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        {
            process.reset();
            return false;
        }
        return true;
    }

    /** Kills the unit at once (SIGKILL: no goodbye, as a cable pulled out) and shows what it
        printed. */
    void kill()
    {
        if (process == nullptr)
            return;
        process->kill();
        process->waitForProcessToFinish (5000);
        const auto output = process->readAllProcessOutput().trim();
        if (output.isNotEmpty())
            std::printf ("[devsim %s] %s\n", name.toRawUTF8(),
                         output.replace ("\n", "\n[devsim " + name + "] ").toRawUTF8());
        std::fflush (stdout);
        process.reset();
    }

    bool isRunning() const { return process != nullptr && process->isRunning(); }

    /** True once all four ports pass messages on (they are listed a moment earlier). */
    bool isReady() const { return readyFile.existsAsFile(); }

    /** The record as last written; false (with the reason) while there is none or it does
        not read. */
    bool read (ControllerRecord& record, juce::String* problem = nullptr) const
    {
        if (!recordFile.existsAsFile())
        {
            if (problem != nullptr)
                *problem = "no record file " + recordFile.getFullPathName();
            return false;
        }
        const auto result = ControllerRecord::parse (recordFile.loadFileAsString(), record);
        if (problem != nullptr)
            *problem = result.getErrorMessage();
        return result.wasOk();
    }

    /** Pumps the message loop until the record satisfies `condition`; the last record read
        is left in `record`. */
    bool waitFor (const std::function<bool (const ControllerRecord&)>& condition, ControllerRecord& record,
                  int limitMs = -1) const
    {
        return pumpUntil ([&] { return read (record) && condition (record); }, limitMs);
    }

    const juce::String& getName() const { return name; }

private:
    const juce::File executable;
    const juce::File folder;
    juce::String name;
    juce::File recordFile, readyFile;
    std::unique_ptr<juce::ChildProcess> process;
};

} // namespace ordel::vmprobe
