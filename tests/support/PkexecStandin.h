#pragma once

#include <juce_core/juce_core.h>

namespace ordel::test
{

/** pkexec, install and udevadm on a PATH of the test's own, for its lifetime. The stand-in
    pkexec records each call's arguments and then runs them, as the real one does once the
    user has authenticated (here as the test's own user: the rule folders of a test need no
    root); it can be told to answer a call as a dismissed authentication. install is the
    system's own; udevadm records its arguments and succeeds. */
class PkexecStandin
{
public:
    PkexecStandin();
    ~PkexecStandin();

    /** The call (1, 2, ...) answered with exit code 126 as a dismissed dialog; 0: none. */
    void dismissCall (int call);

    /** Each call's arguments (what pkexec was asked to run), one call a line, the
        arguments separated by " | ". */
    juce::StringArray calls() const;
    juce::StringArray udevadmCalls() const;
    /** For each install through pkexec: the mode of the folder its source file lay in. */
    juce::StringArray sourceFolderModes() const;

    /** Takes udevadm off the PATH. */
    void removeUdevadm();

    const juce::File& folder() const { return bin; }

private:
    juce::File bin;
    juce::String savedPath;
};

} // namespace ordel::test
