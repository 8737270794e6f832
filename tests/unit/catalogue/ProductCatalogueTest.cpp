/*
 * Checks the product catalogue's lookups: port names to model numbers and names, firmware file
 * rules, server and bootloader ids, enter messages, port instance numbers, device counts and the
 * upgrader's port lists. The fixture resets the shared upgrader state before and after each test,
 * so flags such as technicianMode do not leak between tests. ScopedProductTables puts the invented
 * tables of makeTestTables in place of the shipped ones for its lifetime, and SpecialEditionScope
 * sets the special-edition flag the same way. Both must outlive the calls that depend on them.
 * Port lists come from ports attached to the test services' bus.
 */
#include "catalogue/ProductCatalogue.h"
#include "catalogue/UpgraderState.h"

#include "support/TestServices.h"

#include <gtest/gtest.h>

using namespace vantor;

namespace
{
class ProductCatalogueTest : public ::testing::Test
{
protected:
    // Reset on both sides, so a test sees default state even if the one before it failed midway.
    void SetUp() override { resetUpgraderState(); }
    void TearDown() override { resetUpgraderState(); }

    // Ports registered here are what the port-list functions read, as PortListsReadTheCurrentPorts
    // shows.
    void attachOutputs (const juce::StringArray& names)
    {
        for (const auto& name : names)
            services.bus().attachOutputPort (name, {});
    }

    void attachInputs (const juce::StringArray& names)
    {
        for (const auto& name : names)
            services.bus().attachInputPort (name);
    }

    ordel::test::TestServices services;
};

/** Tables of invented products that exercise every lookup mechanism. */
ProductTables makeTestTables()
{
    ProductTables tables;
    // Models 102 and 103 share the name "Bar", and special editions 300 and 301 share "Foo SE".
    tables.names = { { 100, "Foo" }, { 101, "Bar Two" }, { 102, "Bar" }, { 103, "Bar" } };
    tables.specialEditionNames = { { 300, "Foo SE" }, { 301, "Foo SE" } };
    // Rows are tried in order. The test cases show the lowercase patterns matching names in any
    // case.
    tables.portWildcards = {
        { "*foo?lite*", unknownModel }, // a product we do not serve, ahead of its family's row
        { "*foo*", 100 },
        { "*bar 2*", 101 },
        { "*bar*", 102 },
    };
    tables.specialEditionPortWildcards = { { "*foo*", 300 } };
    // Each rule has a first and last model, up to three patterns a name must match and up to two
    // it must not match.
    tables.firmwareFileRules = {
        { 10, 12, { "*a_*", "*b_*", nullptr }, { nullptr, nullptr } },
        { 20, 20, { "*c_*", nullptr, nullptr }, { "*c_pro*", "*c_max*" } },
        { 10, 30, { "*never*", nullptr, nullptr }, { nullptr, nullptr } }, // shadowed for 10..12 and 20
    };
    tables.specialEditionModels = { 300, 301 };
    tables.blhostModels = { { 100, 101 } };
    // Models 110 to 115 report to the server as 110.
    tables.serverProductIdCollapses = { { 110, 115, 110 } };
    tables.specialCatalogueModels = { 77, 78 };
    // Models 5 to 7 collapse to code 5, and the single-model range 40 to 40 maps to 41.
    tables.bootloaderCodeCollapses = { { 5, 7, 5 }, { 40, 40, 41 } };
    tables.eraseParameterExceptions = { { 42, 0x71 }, { 250, 0x71 } };
    // Each row gives the model, its message form, whether an extra message is needed, and byte 7.
    tables.enterMessageRows = {
        { 50, EnterMessageForm::eightBytes, false, 0x7F },
        { 51, EnterMessageForm::nineBytes, true, 0x7F },
        { 300, EnterMessageForm::nineBytes, false, 0x7E },
    };
    tables.sharedUpgradePortFamilies = { { 60, 61 } };
    return tables;
}
} // namespace

//======================================================================================
TEST_F (ProductCatalogueTest, PortNamesOfTheQ7MiraInBothNamingSchemes)
{
    const struct
    {
        const char* portName;
        int model;
    } cases[] = {
        { "Q7-Mira", 2054 },
        { "  Q7-MIRA \t", 2054 },
        { "MIDIOUT2 (Q7-Mira)", 2054 },
        { "MIDIIN4 (Q7-Mira)", 2054 },
        { "Q7-Mira MIDI 1", 2054 },
        { "Q7-Mira MIDI 4", 2054 },
        { "Q7 Mira", 2054 }, // any one character between the two parts
        { "Q7Mira", 2000 },
        { "", 2000 },
        { "   ", 2000 },
        { "Midi Through Port-0", 2000 },
    };
    // Surrounding whitespace and letter case are ignored. "Q7Mira", with nothing between the
    // parts, blank names and unrelated ports all give 2000.
    for (const auto& c : cases)
        EXPECT_EQ (getModelFromPortName (c.portName), c.model) << c.portName;
}

TEST_F (ProductCatalogueTest, ShippedModelFacts)
{
    // 2000 and negative numbers are named "Unknown". The erase byte defaults to 0x70, which 250
    // also gets with the shipped tables.
    EXPECT_EQ (getModelName (2054), "Q7-Mira");
    EXPECT_EQ (getModelName (2000), "Unknown");
    EXPECT_EQ (getModelName (-1), "Unknown");
    EXPECT_FALSE (isSpecialEdition (2054));
    EXPECT_EQ (getServerProductId (2054), 2054);
    EXPECT_EQ (getCatalogueFileName (2054), "firmware.xml");
    EXPECT_EQ (getBootloaderProductCode (2054), 2054);
    EXPECT_EQ (getEraseParameter (2054), 0x70);
    EXPECT_EQ (getEraseParameter (250), 0x70);
    EXPECT_EQ (getEnterMessageForm (2054), EnterMessageForm::nineBytes);
    EXPECT_EQ (getEnterMessageByte7 (2054), 0x7F);
    EXPECT_FALSE (needsExtraEnterMessage (2054));

    const struct
    {
        int model;
        bool blhost;
        int serverProductId;
    } cases[] = {
        { 2053, false, 2053 }, { 2054, true, 2054 },  { 2058, true, 2058 },  { 2059, false, 2059 },
        { 2066, false, 2066 }, { 2067, true, 2056 },  { 2072, true, 2056 },  { 2073, true, 2058 },
        { 2078, true, 2058 },  { 2079, false, 2079 }, { 2000, false, 2000 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (usesBlhost (c.model), c.blhost) << c.model;
        EXPECT_EQ (getServerProductId (c.model), c.serverProductId) << c.model;
    }
}

TEST_F (ProductCatalogueTest, FirmwareFileNamesOfTheQ7Mira)
{
    const struct
    {
        const char* name;
        int model;
        bool fits;
    } cases[] = {
        { "q7_mira_v1.05", 2054, true },
        { "Q7_MIRA_V2.00", 2054, true },
        { "beta_q7_mira_", 2054, true },
        { "q7mira", 2054, false },
        { "q7-mira_v1.05", 2054, false },
        { "", 2054, false },
        { "anything at all", 2000, true }, // a model without a rule takes any file
        { "", 2000, true },
    };
    // All three fitting names hold q7_mira_ in some case. A missing underscore, a hyphen or an
    // empty name fails, while 2000 has no rule and fits any name.
    for (const auto& c : cases)
        EXPECT_EQ (isFirmwareFileForModel (c.name, c.model), c.fits) << c.name << " for " << c.model;
}

TEST_F (ProductCatalogueTest, SpecialEditionFlagSwitchesNamesAndPortTables)
{
    {
        const SpecialEditionScope specialEdition (true);
        EXPECT_TRUE (upgraderState().specialEdition);
        // With the flag on and the shipped tables, the Q7-Mira is neither found nor named: the
        // special-edition tables stand in for the normal ones.
        EXPECT_EQ (getModelFromPortName ("Q7-Mira"), 2000);
        EXPECT_EQ (getModelName (2054), "Unknown");

        const ProductTables tables = makeTestTables();
        ScopedProductTables scope (tables);
        // "FOO MIDI 1" hits the special "*foo*" row and gives 300. "Bar" has no special row, so it
        // gives 2000, and model 100's normal name is hidden.
        EXPECT_EQ (getModelFromPortName ("FOO MIDI 1"), 300);
        EXPECT_EQ (getModelFromPortName ("Bar"), 2000);
        EXPECT_EQ (getModelName (300), "Foo SE");
        EXPECT_EQ (getModelName (100), "Unknown");

        {
            // An owner inside another: when it ends, the outer one's value is back.
            const SpecialEditionScope normal (false);
            // Inside the inner scope the normal tables apply again, until it ends and 300 returns.
            EXPECT_EQ (getModelFromPortName ("FOO MIDI 1"), 100);
            EXPECT_EQ (getModelName (100), "Foo");
            EXPECT_EQ (getModelName (300), "Unknown");
        }
        EXPECT_EQ (getModelFromPortName ("FOO MIDI 1"), 300);
    }

    // Its owner gone, nothing is left of the special edition.
    EXPECT_FALSE (upgraderState().specialEdition);
    EXPECT_EQ (getModelFromPortName ("Q7-Mira"), 2054);
    EXPECT_EQ (getModelName (2054), "Q7-Mira");
}

TEST_F (ProductCatalogueTest, OrderedFirstMatchWithExclusionRows)
{
    const ProductTables tables = makeTestTables();
    ScopedProductTables scope (tables);

    const struct
    {
        const char* portName;
        int model;
    } cases[] = {
        { "Foo Lite MIDI 1", 2000 }, // the exclusion row wins over the later "*foo*"
        { "FOO-LITE", 2000 },        { "Foo MIDI 1", 100 },
        { "MIDIOUT2 (Foo)", 100 },   { "Bar 2 MIDI 1", 101 }, // the specific row ahead of the general one
        { "Bar MIDI 1", 102 },       { "Q7-Mira", 2000 }, // not in these tables
    };
    // "Foo Lite" and "FOO-LITE" hit the unknownModel row before "*foo*" is tried, with "?" taking
    // the space or the hyphen. "Bar 2" stops at "*bar 2*" before "*bar*".
    for (const auto& c : cases)
        EXPECT_EQ (getModelFromPortName (c.portName), c.model) << c.portName;
}

TEST_F (ProductCatalogueTest, FirmwareFileRulesOfEveryShape)
{
    const ProductTables tables = makeTestTables();
    ScopedProductTables scope (tables);

    const struct
    {
        const char* name;
        int model;
        bool fits;
    } cases[] = {
        { "a_v1", 10, true },      { "b_v1", 11, true },      { "c_v1", 12, false },   { "c_v1", 20, true },
        { "c_pro_v1", 20, false }, { "C_MAX_V1", 20, false }, { "x_v1", 20, false },   { "never", 25, true },
        { "a_v1", 25, false },     { "whatever", 31, true },  { "whatever", 9, true },
    };
    // Models 10 to 12 take a_ or b_ names, so c_v1 fails for 12. Model 20 takes c_ names except
    // c_pro and c_max in any case. Model 25 falls only in the third row and needs "never". Models
    // 9 and 31 have no rule and take anything.
    for (const auto& c : cases)
        EXPECT_EQ (isFirmwareFileForModel (c.name, c.model), c.fits) << c.name << " for " << c.model;
}

TEST_F (ProductCatalogueTest, SetsCollapsesAndBootloaderParameters)
{
    const ProductTables tables = makeTestTables();
    ScopedProductTables scope (tables);

    // Each lookup is a set check, a range collapse or a row lookup that falls back to the model
    // itself or to 0x70. 113 lies in 110 to 115 and becomes 110, 116 does not; 6 in 5 to 7 becomes
    // 5; 8 stays 8.
    EXPECT_TRUE (isSpecialEdition (301));
    EXPECT_FALSE (isSpecialEdition (100));
    EXPECT_TRUE (usesBlhost (101));
    EXPECT_FALSE (usesBlhost (2054));
    EXPECT_EQ (getServerProductId (113), 110);
    EXPECT_EQ (getServerProductId (116), 116);
    EXPECT_EQ (getCatalogueFileName (77), "firmware-special.xml");
    EXPECT_EQ (getCatalogueFileName (79), "firmware.xml");
    EXPECT_EQ (getBootloaderProductCode (6), 5);
    EXPECT_EQ (getBootloaderProductCode (40), 41);
    EXPECT_EQ (getBootloaderProductCode (8), 8);
    EXPECT_EQ (getEraseParameter (42), 0x71);
    EXPECT_EQ (getEraseParameter (43), 0x70);
    EXPECT_EQ (getEraseParameter (250), 0x70); // only models below 200 have their own byte
    EXPECT_EQ (getEraseParameter (-5), 0x70);

    // Model 300 only sets byte 7 in these rows; 51 keeps 0x7F and also needs the extra message.
    EXPECT_EQ (getEnterMessageForm (50), EnterMessageForm::eightBytes);
    EXPECT_FALSE (needsExtraEnterMessage (50));
    EXPECT_EQ (getEnterMessageForm (51), EnterMessageForm::nineBytes);
    EXPECT_TRUE (needsExtraEnterMessage (51));
    EXPECT_EQ (getEnterMessageByte7 (300), 0x7E);
    EXPECT_EQ (getEnterMessageByte7 (51), 0x7F);
}

TEST_F (ProductCatalogueTest, VariantsSharingOneUpgradePortAreToldApartByItsName)
{
    const ProductTables tables = makeTestTables();
    ScopedProductTables scope (tables);

    // The digit before the first dot: 1 the first variant, anything else the second.
    EXPECT_EQ (getModelForUpgradePort (60, "Vantor firmware upgrade 1.0"), 60);
    EXPECT_EQ (getModelForUpgradePort (60, "Vantor firmware upgrade 2.0"), 61);
    EXPECT_EQ (getModelForUpgradePort (61, "Vantor firmware upgrade 1.5.2"), 60);
    EXPECT_EQ (getModelForUpgradePort (61, "Vantor firmware upgrade x.1"), 61);
    // Without such a digit, and for every other model, the model stays.
    EXPECT_EQ (getModelForUpgradePort (60, "Vantor firmware upgrade"), 60);
    EXPECT_EQ (getModelForUpgradePort (61, ".1"), 61);
    EXPECT_EQ (getModelForUpgradePort (62, "Vantor firmware upgrade 2.0"), 62);
    EXPECT_EQ (getModelForUpgradePort (2054, "Vantor firmware upgrade 1.0"), 2054);
}

//======================================================================================
TEST_F (ProductCatalogueTest, InstanceNumbersOfBothNamingSchemes)
{
    const struct
    {
        const char* name;
        int instance;
        bool firstPortOfDevice;
    } cases[] = {
        { "Q7-Mira", 1, true },
        { "MIDIOUT2 (Q7-Mira)", 2, false },
        { "MIDIIN3 (Q7-Mira)", 3, false },
        { "MIDIOUTx (Q7-Mira)", -1, false },
        { "midiout2 (q7-mira)", 1, true }, // the Windows forms are matched with their case
        { "Q7-Mira MIDI 1", 1, true },
        { "Q7-Mira MIDI 4", 4, false },
        { "Q7-Mira MIDI 0", 0, false },
        { "Q7-Mira MIDI 12", 1, true }, // two digits: not an instance number
        { "Q7-MiraMIDI2", 2, false },
        { "Q7-Mira 2", 2, false },
    };
    for (const auto& c : cases)
    {
        // A Windows-style MIDIOUTn or MIDIINn prefix, or one trailing digit, gives the instance,
        // and only instance 1 counts as the first port. The lowercase Windows form and a two-digit
        // suffix fall back to instance 1. A non-digit gives -1, and "MIDI 0" gives 0, which is not
        // first.
        EXPECT_EQ (getPortInstanceNumber (c.name), c.instance) << c.name;
        EXPECT_EQ (isFirstPortOfDevice (c.name), c.firstPortOfDevice) << c.name;
    }
}

TEST_F (ProductCatalogueTest, CountsEachPhysicalDeviceOnce)
{
    const struct
    {
        juce::StringArray outputs;
        int expected;
    } cases[] = {
        { {}, 0 },
        { { "Q7-Mira" }, 1 },
        { { "Q7-Mira", "MIDIOUT2 (Q7-Mira)", "MIDIOUT3 (Q7-Mira)", "MIDIOUT4 (Q7-Mira)" }, 1 },
        { { "Q7-Mira", "MIDIOUT2 (Q7-Mira)", "2- Q7-Mira", "MIDIOUT2 (2- Q7-Mira)" }, 2 },
        { { "Q7-Mira MIDI 1", "Q7-Mira MIDI 2", "Q7-Mira MIDI 3", "Q7-Mira MIDI 4" }, 1 },
        { { "Q7-Mira MIDI 1", "Q7-Mira MIDI 2", "Q7-Mira #2 MIDI 1", "Q7-Mira #2 MIDI 2" }, 2 },
        { { "Q7-Mira", "Q7-Mira" }, 1 }, // duplicate names are one entry of the list
        { { "Microsoft Q7-Mira", "Midi Through Port-0" }, 0 },
    };
    for (const auto& c : cases)
    {
        // Each case gets its own TestServices, whose bus holds only that case's output ports.
        ordel::test::TestServices local;
        for (const auto& name : c.outputs)
            local.bus().attachOutputPort (name, {});
        // "2- " and "#2" prefixes count as a second device. A name that merely contains the model,
        // such as "Microsoft Q7-Mira", counts as none.
        EXPECT_EQ (countConnectedDevices (2054), c.expected) << c.outputs.joinIntoString (", ");
    }
}

TEST_F (ProductCatalogueTest, BestPortPrefersTheHighestInstance)
{
    using Names = juce::StringArray;
    // The port with the highest instance wins regardless of list order: MIDIOUT2 beats the plain
    // name, and MIDI 4 beats 1 and 2.
    EXPECT_EQ (findBestPortForModel (Names { "Q7-Mira", "MIDIOUT2 (Q7-Mira)" }, 2054, false), "MIDIOUT2 (Q7-Mira)");
    EXPECT_EQ (findBestPortForModel (Names { "MIDIOUT2 (Q7-Mira)", "Q7-Mira" }, 2054, false), "MIDIOUT2 (Q7-Mira)");
    EXPECT_EQ (findBestPortForModel (Names { "Q7-Mira MIDI 1", "Q7-Mira MIDI 4", "Q7-Mira MIDI 2" }, 2054, false),
               "Q7-Mira MIDI 4");
    // a tie keeps the earlier name
    EXPECT_EQ (findBestPortForModel (Names { "Q7-Mira", "q7-mira" }, 2054, false), "Q7-Mira");
    // no port of the model: only the generic fallback, and then its last match
    const Names generic { "Vantor USB Midi A", "Other", "VANTOR Midi B" };
    EXPECT_EQ (findBestPortForModel (generic, 2054, false), "");
    // With the fallback flag on, the last generic match wins, "VANTOR Midi B" over "Vantor USB
    // Midi A". A port of the model still beats any fallback, and an empty list gives "".
    EXPECT_EQ (findBestPortForModel (generic, 2054, true), "VANTOR Midi B");
    EXPECT_EQ (findBestPortForModel (Names { "Q7-Mira MIDI 1", "VANTOR Midi B" }, 2054, true), "Q7-Mira MIDI 1");
    EXPECT_EQ (findBestPortForModel ({}, 2054, true), "");

    // findPortOfModel takes the first port of the model in list order, not the highest instance.
    EXPECT_EQ (findPortOfModel (Names { "Other", "MIDIOUT2 (Q7-Mira)", "Q7-Mira" }, 2054), "MIDIOUT2 (Q7-Mira)");
    EXPECT_EQ (findPortOfModel (Names { "Other" }, 2054), "");
}

TEST_F (ProductCatalogueTest, PortCandidateFilter)
{
    const struct
    {
        const char* name;
        bool filterMode, excludeMicrosoftOnly, blhostDevice;
        bool accepted;
    } cases[] = {
        // filter mode off: only upgrade-mode ports
        { "Vantor Firmware Upgrade 1.0", false, false, false, true },
        { "Q7-Mira", false, true, true, false },
        // Microsoft-only exclusion
        { "Microsoft GS Wavetable Synth", true, true, false, false },
        { "Vantor firmware upgrade 1.0", true, true, false, true },
        { "Q7-Mira", true, true, true, true },
        // the full filter
        { "MICROSOFT thing", true, false, false, false },
        { "vantor FIRMWARE upgrade", true, false, true, false },
        { "MIDIOUT2 (Q7-Mira)", true, false, true, true },
        { "MIDIOUT2 (Q7-Mira)", true, false, false, false },
        { "midiin3 (q7-mira)", true, false, true, true },
        { "Q7-Mira MIDI 1", true, false, true, true },
        { "Q7-Mira MIDI 1", true, false, false, true },
        { "Q7-Mira", true, false, true, false },
        { "Q7-Mira", true, false, false, true },
    };
    // With the full filter, Microsoft and upgrade ports are refused for blhost devices. Windows
    // MIDIOUTn forms are taken only for blhost devices, "MIDI n" forms always, and the bare name
    // only when not blhost.
    for (const auto& c : cases)
        EXPECT_EQ (isUpgraderPortCandidate (c.name, c.filterMode, c.excludeMicrosoftOnly, c.blhostDevice), c.accepted)
            << c.name << " filter " << c.filterMode << " ms " << c.excludeMicrosoftOnly << " blhost " << c.blhostDevice;
}

TEST_F (ProductCatalogueTest, UpgradeModePortsAndTechnicianMode)
{
    EXPECT_TRUE (isUpgradeModePort ("Vantor firmware upgrade 1.0"));
    EXPECT_TRUE (isUpgradeModePort ("MIDIIN2 (VANTOR FIRMWARE UPGRADE)"));
    EXPECT_FALSE (isUpgradeModePort ("VANTOR USB Midi"));

    // technicianMode makes a generic VANTOR port count as an upgrade port, even with spaces around
    // it, and automaticMode set as well undoes that. The fixture's reset clears both flags
    // afterwards.
    upgraderState().technicianMode = true;
    EXPECT_TRUE (isUpgradeModePort (" VANTOR USB Midi "));
    upgraderState().automaticMode = true;
    EXPECT_FALSE (isUpgradeModePort ("VANTOR USB Midi"));
}

TEST_F (ProductCatalogueTest, PortListsReadTheCurrentPorts)
{
    // The outputs include an empty name, a blank one, an exact duplicate and a case variant of
    // "Q7-Mira", to show which ones the lists drop.
    attachOutputs ({ "Q7-Mira", "", "   ", "MIDIOUT2 (Q7-Mira)", "Q7-Mira", "q7-mira", "Microsoft GS Wavetable Synth",
                     "Vantor firmware upgrade 2.1" });
    attachInputs ({ "Q7-Mira MIDI 1", "Vantor firmware upgrade 2.1" });

    // The first flag picks outputs (true) or inputs (false), and the other three act like
    // isUpgraderPortCandidate's. Blank names, the exact duplicate and the Microsoft port are
    // dropped, and the case variant stays.
    EXPECT_EQ (getUpgraderPortList (true, true, true, true),
               juce::StringArray ({ "Q7-Mira", "MIDIOUT2 (Q7-Mira)", "q7-mira", "Vantor firmware upgrade 2.1" }));
    EXPECT_EQ (getUpgraderPortDisplayList (true, true, true, true),
               juce::StringArray ({ "Q7-Mira", "MIDIOUT2 (Q7-Mira)", "q7-mira", "Vantor firmware upgrade manager" }));
    // The full filter with blhost on leaves only MIDIOUT2, as in PortCandidateFilter's rows.
    EXPECT_EQ (getUpgraderPortList (true, true, false, true), juce::StringArray ({ "MIDIOUT2 (Q7-Mira)" }));
    EXPECT_EQ (getUpgraderPortList (true, false, false, false), juce::StringArray ({ "Vantor firmware upgrade 2.1" }));
    EXPECT_EQ (getUpgraderPortList (false, true, false, false), juce::StringArray ({ "Q7-Mira MIDI 1" }));

    // Any upgrade port, in any case, shows under one display name. fromDisplayPortName maps it
    // back to the attached upgrade port and passes other names through.
    EXPECT_EQ (toDisplayPortName ("vantor FIRMWARE upgrade x"), "Vantor firmware upgrade manager");
    EXPECT_EQ (toDisplayPortName ("Q7-Mira"), "Q7-Mira");
    EXPECT_EQ (fromDisplayPortName ("Vantor firmware upgrade manager"), "Vantor firmware upgrade 2.1");
    EXPECT_EQ (fromDisplayPortName ("Q7-Mira"), "Q7-Mira");
    EXPECT_EQ (fromDisplayPortName ("Not listed"), "Not listed");

    // The counts and indexes read the raw output list, where the upgrade port is at index 7; in
    // the input list it is at index 1.
    EXPECT_EQ (countPortsContaining ("Vantor firmware upgrade", true), 1);
    EXPECT_EQ (countPortsContaining ("vantor firmware upgrade", true), 0); // case-sensitive
    EXPECT_EQ (countPortsContaining ("Q7-Mira", true), 3); // the raw list keeps duplicates
    EXPECT_EQ (indexOfPortContaining ("Vantor firmware upgrade", true), 7);
    EXPECT_EQ (indexOfPortContaining ("Vantor firmware upgrade", false), 1);
    EXPECT_EQ (indexOfPortContaining ("Nothing", true), -1);
}

TEST_F (ProductCatalogueTest, FromDisplayNameWithoutAnUpgradePortKeepsTheName)
{
    attachOutputs ({ "Q7-Mira" });
    // With no upgrade port attached, the display name has nothing to map to and comes back
    // unchanged.
    EXPECT_EQ (fromDisplayPortName ("Vantor firmware upgrade manager"), "Vantor firmware upgrade manager");
}
