// Any bytes as the firmware server's catalogue, read as the catalogue fetch reads it, then
// every entry through what the Select Version step and the download do with it. Names a
// download would be stored under are plain names inside the cache folder.
//
// With ORDEL_FUZZ_WRITE_SEEDS=<folder> in the environment the program instead writes a few
// catalogues into the folder, and exits.

#include "FuzzChecks.h"

#include "model/SafeFiles.h"
#include "upgrader/FirmwareCatalogue.h"

namespace
{
using namespace vantor;
using ordel::fuzz::check;

int writeSeeds (const juce::File& seeds)
{
    seeds.createDirectory();
    seeds.getChildFile ("catalogue.xml").replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<firmwares>
  <firmware pid="2054" name="Q7-Mira" version="V1.05" fw="fw/q7_mira_v1.05.bin"/>
  <firmware pid=" 2054 " name="Q7-Mira" version="V1.10" fw="fw/q7_mira_v1.10.bin" sha256="0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"/>
  <firmware pid="2055" name="Other" version="V9.00" fw="../other%2Ebin?x=1#y"/>
</firmwares>
)");
    seeds.getChildFile ("empty.xml").replaceWithText ("<firmwares/>");
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    ordel::fuzz::writeSeedsIfAsked (writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const juce::File cache ("/nonexistent/cache");

    juce::ValueTree firmwares ("firmwares");
    if (parseFirmwareCatalogue (data, size, firmwares).failed())
    {
        check (firmwares.getType().toString() == "firmwares" && firmwares.getNumChildren() == 0,
               "a refused catalogue changes nothing");
        return 0;
    }

    for (const auto& entry : firmwares)
    {
        check (entry.getNumChildren() == 0, "entries hold nothing deeper");
        const auto fw = entry["fw"].toString();
        const auto name = firmwareDownloadName (fw);
        if (name.isNotEmpty())
        {
            check (ordel::isPlainFileName (name), "a download name is a plain name");
            check (!name.startsWithChar ('.') && !name.startsWithChar ('~'), "no hidden or home-folder name");
            check (name.getNumBytesAsUTF8() <= 200, "a download name is short");
            check (ordel::fileInFolder (cache, name).getParentDirectory() == cache, "a download stays in the cache");
        }
        (void) firmwareUrl (fw);
        (void) versionNumber (entry["version"].toString());
    }
    (void) findNewestFirmware (firmwares);
    (void) decideFirmwareOffer ("Q7-Mira V1.05", firmwares);
    return 0;
}
