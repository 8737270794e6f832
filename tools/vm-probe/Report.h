#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

namespace ordel::vmprobe
{

/** The verdict lines of the VM test's programs: "PASS ..." and "FAIL ..." for checks, "NOTE
    ..." for what was seen without judging it, each prefixed with the program's name. */
class Report
{
public:
    explicit Report (const char* programName)
        : program (programName)
    {
    }

    void pass (const juce::String& text) { print ("PASS", text); }
    void fail (const juce::String& text)
    {
        ++failures;
        print ("FAIL", text);
    }
    void note (const juce::String& text) { print ("NOTE", text); }
    bool check (bool condition, const juce::String& text)
    {
        condition ? pass (text) : fail (text);
        return condition;
    }
    int getFailures() const { return failures; }
    int exitCode() const { return failures == 0 ? 0 : 1; }

private:
    void print (const char* kind, const juce::String& text) const
    {
        std::printf ("%s: %s %s\n", program, kind, text.toRawUTF8());
        std::fflush (stdout);
    }

    const char* const program;
    int failures = 0;
};

} // namespace ordel::vmprobe
