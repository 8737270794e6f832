#pragma once

#include "catalogue/DeviceConstants.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

/*  Everything the program knows about the maker's products, keyed by model id: names,
    how a MIDI port name is recognised, which firmware files fit, how a model is flashed,
    and the port functions that look for devices of a model among the computer's MIDI
    ports. The per-model knowledge is data (ProductTables); the rules that read it are
    code. Lookups never fail: an unknown model gives a default. */

namespace vantor
{

constexpr int unknownModel = 2000;
constexpr int q7MiraModel = ordel::Device::productId;

/** The text every port of a unit in firmware-upgrade mode carries. */
inline const char* const upgradeModePortText = "Vantor firmware upgrade";

//======================================================================================
// Table rows

struct ModelNameRow
{
    int model;
    const char* name;
};

/** One row of an ordered port-name table; model may be unknownModel, to keep a product
    the program does not serve from being taken for a later, more general row. */
struct PortWildcardRow
{
    const char* wildcard;
    int model;
};

/** Which firmware file names fit the models firstModel..lastModel: the name must match
    none of `mustMatchNone` and, when `mustMatchOneOf` holds any wildcard, one of those.
    Unused places are null. */
struct FirmwareFileRule
{
    int firstModel;
    int lastModel;
    std::array<const char*, 3> mustMatchOneOf;
    std::array<const char*, 2> mustMatchNone;
};

struct ModelRange
{
    int first;
    int last;
};

/** Models firstModel..lastModel map to `value`. */
struct ModelMappingRow
{
    int firstModel;
    int lastModel;
    int value;
};

struct EraseParameterRow
{
    int model;
    std::uint8_t parameter;
};

enum class EnterMessageForm
{
    nineBytes, ///< F0 1D 03 cc cc 00 7F vv F7
    eightBytes ///< F0 1D 03 cc cc 55 7F F7
};

/** A model whose enter-upgrade-mode message differs from the usual 9-byte form with
    byte 7 = 7F. */
struct EnterMessageRow
{
    int model;
    EnterMessageForm form;
    bool extraEightByteMessage; ///< after the first message, an 8-byte one follows
    std::uint8_t byte7; ///< of the 9-byte form
};

/** Two variants of one product that share one upgrade-mode port: the digit before the
    first "." of that port's name tells them apart (1 the first, anything else the
    second). */
struct SharedUpgradePortFamily
{
    int firstVariant;
    int secondVariant;
};

/** The per-model configuration. The program ships one instance (shippedProductTables);
    tests install tables of their own with ScopedProductTables. */
struct ProductTables
{
    std::vector<ModelNameRow> names;
    std::vector<ModelNameRow> specialEditionNames;
    std::vector<PortWildcardRow> portWildcards; ///< ordered: the first match wins
    std::vector<PortWildcardRow> specialEditionPortWildcards; ///< ordered: the first match wins
    std::vector<FirmwareFileRule> firmwareFileRules; ///< the first rule covering a model applies
    std::vector<int> specialEditionModels;
    std::vector<ModelRange> blhostModels;
    std::vector<ModelMappingRow> serverProductIdCollapses;
    std::vector<int> specialCatalogueModels; ///< use "firmware-special.xml"
    std::vector<ModelMappingRow> bootloaderCodeCollapses;
    std::vector<EraseParameterRow> eraseParameterExceptions; ///< models 0..199 only
    std::vector<EnterMessageRow> enterMessageRows;
    std::vector<SharedUpgradePortFamily> sharedUpgradePortFamilies; ///< at most one in the product line
};

/** The tables the program ships (the Q7-Mira's rows). */
const ProductTables& shippedProductTables();

/** The tables in use: the shipped ones unless a ScopedProductTables is alive. */
const ProductTables& productTables();

/** Installs other tables for its lifetime (tests). The tables must outlive it. */
class ScopedProductTables
{
public:
    explicit ScopedProductTables (const ProductTables& tables);
    ~ScopedProductTables();

    ScopedProductTables (const ScopedProductTables&) = delete;
    ScopedProductTables& operator= (const ScopedProductTables&) = delete;

private:
    const ProductTables* previous;
};

//======================================================================================
// Model lookups

/** The display name; "Unknown" when absent. Reads the special-edition names while the
    upgrader's special-edition flag is set. */
juce::String getModelName (int model);

/** The model a MIDI port belongs to: the name is lower-cased and trimmed, then matched
    against the ordered wildcard table (special-edition table while that flag is set);
    the first matching row decides, even one that maps to unknownModel. */
int getModelFromPortName (const juce::String& portName);

/** Whether a firmware file fits the model. Pass the name without folder and extension;
    matching ignores case. A model without a rule accepts every name. */
bool isFirmwareFileForModel (const juce::String& fileName, int model);

bool isSpecialEdition (int model);

/** True: flashed with the blhost tool after entering its bootloader over MIDI; false:
    the whole upgrade runs over MIDI. */
bool usesBlhost (int model);

/** The product id asked of the firmware server (the "pid" of catalogue entries). */
int getServerProductId (int model);

/** "firmware-special.xml" or "firmware.xml". */
juce::String getCatalogueFileName (int model);

int getBootloaderProductCode (int model);

/** 0x70, or 0x71 for the few models 0..199 that need it. */
std::uint8_t getEraseParameter (int model);

EnterMessageForm getEnterMessageForm (int model);
bool needsExtraEnterMessage (int model);

/** Byte 7 of the 9-byte enter message: 0x7F, or 0x7E for the models that need it. */
std::uint8_t getEnterMessageByte7 (int model);

/** The variant behind an upgrade-mode port, for a model of a family whose variants share
    one such port (read from the digit before the first "." of the port's name); any other
    model, or a name without such a digit, is returned unchanged. */
int getModelForUpgradePort (int model, const juce::String& upgradeModePortName);

//======================================================================================
// Port names
//
// Two naming schemes exist and a name's form tells which one it follows: a Windows host
// lists a unit's first port under the device name and the later ones as "MIDIOUT2 (name)"
// / "MIDIIN2 (name)"; a Linux host lists "name MIDI 1" .. "name MIDI 4". Names of the
// Windows "MIDIOUTn (...)" / "MIDIINn (...)" form follow the Windows rules, every other
// name the trailing-digit rules.

/** "MIDIOUT? (*)" or "MIDIIN? (*)", case-sensitive. */
bool isWindowsInstancePortName (const juce::String& name);

/** A port's instance number: the digit of a Windows "MIDIOUTn (...)" / "MIDIINn (...)"
    name, or the single digit a name ends in; 1 for any other name; -1 when the place of
    the digit holds something else. */
int getPortInstanceNumber (const juce::String& name);

/** Whether a port is the one that stands for its physical device when devices are
    counted (later instances of the same device are not counted again). */
bool isFirstPortOfDevice (const juce::String& name);

/** Whether a port belongs to a unit in firmware-upgrade mode. In technician mode outside
    automatic mode, generic "VANTOR*Midi*" ports count too. */
bool isUpgradeModePort (const juce::String& name);

/** The filter of the upgrader's port lists (see getUpgraderPortList). */
bool isUpgraderPortCandidate (const juce::String& name, bool filterMode, bool excludeMicrosoftOnly, bool blhostDevice);

/** The current MIDI output (or input) names, without duplicates and blank names, that
    pass isUpgraderPortCandidate. */
juce::StringArray getUpgraderPortList (bool outputs, bool filterMode, bool excludeMicrosoftOnly, bool blhostDevice);

/** The same list as shown to the user (toDisplayPortName). */
juce::StringArray getUpgraderPortDisplayList (bool outputs, bool filterMode, bool excludeMicrosoftOnly,
                                              bool blhostDevice);

/** An upgrade-mode port is shown as "Vantor firmware upgrade manager"; others unchanged. */
juce::String toDisplayPortName (const juce::String& name);

/** The raw port name behind a shown one (the inverse of toDisplayPortName, looked up in
    the current output list); other names come back unchanged. */
juce::String fromDisplayPortName (const juce::String& shown);

/** How many devices of the model are attached (each physical device once). */
int countConnectedDevices (int model);

/** The first name of the list that belongs to the model; empty when none. */
juce::String findPortOfModel (const juce::StringArray& names, int model);

/** The model's port with the highest instance number (the earlier one on a tie). Without
    one and with allowGenericPort, the last "VANTOR*Midi*" name. Empty when nothing fits. */
juce::String findBestPortForModel (const juce::StringArray& names, int model, bool allowGenericPort);

/** Number of current output (or input) names containing the text (case-sensitive). */
int countPortsContaining (const juce::String& text, bool outputs);

/** Index of the first current output (or input) name containing the text
    (case-sensitive), or -1. */
int indexOfPortContaining (const juce::String& text, bool outputs);

} // namespace vantor
