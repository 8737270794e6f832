#pragma once

#include "RunningProgram.h"

#include <juce_core/juce_core.h>

#include <string>

namespace ordel::test
{

/** A fresh temporary home for the copies of the program a test starts, and the lock folder
    they share (prepareLockFolder); the home goes when the test's fixture does. */
struct ProgramTestHome
{
    juce::File home;
    std::string lockFolder; ///< stands in for /var/tmp for the test's programs; empty: the machine's

    ProgramTestHome() = default;
    ProgramTestHome (const ProgramTestHome&) = delete;
    ProgramTestHome& operator= (const ProgramTestHome&) = delete;

    ~ProgramTestHome()
    {
        if (home != juce::File())
            home.deleteRecursively();
    }

    /** Makes the home (named after `name`) and the lock folder; empty when both are there,
        else why not. */
    std::string makeProgramHome (const char* name, const std::string& applicationName)
    {
        home = juce::File::createTempFile (name);
        if (!home.createDirectory())
            return "could not make the folder " + home.getFullPathName().toStdString();
        std::string problem;
        const auto folder = prepareLockFolder (home.getFullPathName().toStdString(), applicationName, problem);
        if (!folder.has_value())
            return problem;
        lockFolder = *folder;
        return {};
    }
};

} // namespace ordel::test
