/*
 * Answers per-model questions for the firmware upgrader by looking them up in one set of product
 * tables: names, port recognition, which firmware files fit, and bootloader and erase parameters.
 * It also selects and names the MIDI ports offered for an upgrade. The shipped tables are used
 * unless a ScopedProductTables is alive; then every lookup reads the most recently installed set.
 * The shared upgrader state also steers the answers: its special-edition flag picks the name and
 * port tables, and its technician, automatic and blhost flags change which ports count. Port lists
 * are read fresh from the platform MIDI service on each call.
 */
#include "catalogue/ProductCatalogue.h"

#include "catalogue/UpgraderState.h"
#include "platform/Services.h"

#include <algorithm>

namespace vantor
{
namespace
{
// Set only by ScopedProductTables; null means the shipped tables are used.
const ProductTables* installedTables = nullptr;

template <typename Rows>
bool coversModel (const Rows& rows, int model)
{
    // Both ends of each range are inclusive.
    return std::any_of (rows.begin(), rows.end(),
                        [model] (const auto& r) { return r.first <= model && model <= r.last; });
}

bool contains (const std::vector<int>& models, int model)
{
    return std::find (models.begin(), models.end(), model) != models.end();
}

int mapModel (const std::vector<ModelMappingRow>& rows, int model)
{
    // The first row covering the model wins, and an uncovered model maps to itself. A row 10..12
    // with value 10 sends 11 to 10 and leaves 13 as 13.
    for (const auto& row : rows)
        if (row.firstModel <= model && model <= row.lastModel)
            return row.value;
    return model;
}

const EnterMessageRow* findEnterMessageRow (int model)
{
    // Returns the first exact match; the callers fall back to defaults on null.
    for (const auto& row : productTables().enterMessageRows)
        if (row.model == model)
            return &row;
    return nullptr;
}

bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

/** The name's last character is a digit and the one before it is not. */
bool endsInOneDigit (const juce::String& name)
{
    const auto length = name.length();
    if (length == 0 || !isDigit (name[length - 1]))
        return false;
    // "Port 1" and "7" pass; "Port 12" fails because its last two characters are both digits.
    return length == 1 || !isDigit (name[length - 2]);
}

bool isGenericVantorPort (const juce::String& name) { return name.matchesWildcard ("VANTOR*Midi*", true); }

juce::StringArray currentPortNames (bool outputs)
{
    auto* midi = ordel::platform::services().midi;
    // With no MIDI service, every port list is empty.
    if (midi == nullptr)
        return {};
    return outputs ? midi->getOutputNames() : midi->getInputNames();
}
} // namespace

//======================================================================================
const ProductTables& productTables() { return installedTables != nullptr ? *installedTables : shippedProductTables(); }

// Saves the tables installed before and restores them on destruction, so nested scopes must end in
// the reverse order of their creation. The tables passed in must outlive the scope.
ScopedProductTables::ScopedProductTables (const ProductTables& tables)
    : previous (installedTables)
{
    installedTables = &tables;
}

ScopedProductTables::~ScopedProductTables() { installedTables = previous; }

//======================================================================================
juce::String getModelName (int model)
{
    const auto& tables = productTables();
    const auto& rows = upgraderState().specialEdition ? tables.specialEditionNames : tables.names;
    for (const auto& row : rows)
        if (row.model == model)
            return row.name;
    return "Unknown";
}

int getModelFromPortName (const juce::String& portName)
{
    const auto name = portName.toLowerCase().trim();
    const auto& tables = productTables();
    const auto& rows = upgraderState().specialEdition ? tables.specialEditionPortWildcards : tables.portWildcards;
    // Rows are tried in order and the first wildcard match wins, so a broad pattern placed before
    // a narrow one hides it.
    for (const auto& row : rows)
        if (name.matchesWildcard (row.wildcard, true))
            return row.model;
    return unknownModel;
}

bool isFirmwareFileForModel (const juce::String& fileName, int model)
{
    // Only the first rule whose range covers the model is applied, since every path inside it
    // returns.
    for (const auto& rule : productTables().firmwareFileRules)
    {
        if (model < rule.firstModel || model > rule.lastModel)
            continue;

        // Exclusions are checked first, so a file matching both lists is refused. Null entries are
        // skipped.
        for (const auto* wildcard : rule.mustMatchNone)
            if (wildcard != nullptr && fileName.matchesWildcard (wildcard, true))
                return false;

        bool anyRequired = false;
        for (const auto* wildcard : rule.mustMatchOneOf)
        {
            if (wildcard == nullptr)
                continue;
            anyRequired = true;
            if (fileName.matchesWildcard (wildcard, true))
                return true;
        }
        // A rule with no non-null required pattern accepts any file it did not exclude.
        return !anyRequired;
    }
    return true; // no rule for this model: any file is taken
}

bool isSpecialEdition (int model) { return contains (productTables().specialEditionModels, model); }

bool usesBlhost (int model) { return coversModel (productTables().blhostModels, model); }

int getServerProductId (int model) { return mapModel (productTables().serverProductIdCollapses, model); }

juce::String getCatalogueFileName (int model)
{
    return contains (productTables().specialCatalogueModels, model) ? "firmware-special.xml" : "firmware.xml";
}

int getBootloaderProductCode (int model) { return mapModel (productTables().bootloaderCodeCollapses, model); }

std::uint8_t getEraseParameter (int model)
{
    // Only models 0..199 consult the exception table; every other model gets the default
    // parameter.
    if (model >= 0 && model < 200)
        for (const auto& row : productTables().eraseParameterExceptions)
            if (row.model == model)
                return row.parameter;
    return 0x70;
}

EnterMessageForm getEnterMessageForm (int model)
{
    const auto* row = findEnterMessageRow (model);
    return row != nullptr ? row->form : EnterMessageForm::nineBytes;
}

bool needsExtraEnterMessage (int model)
{
    const auto* row = findEnterMessageRow (model);
    return row != nullptr && row->extraEightByteMessage;
}

std::uint8_t getEnterMessageByte7 (int model)
{
    const auto* row = findEnterMessageRow (model);
    return row != nullptr ? row->byte7 : (std::uint8_t) 0x7F;
}

int getModelForUpgradePort (int model, const juce::String& upgradeModePortName)
{
    for (const auto& family : productTables().sharedUpgradePortFamilies)
    {
        if (model != family.firstVariant && model != family.secondVariant)
            continue;
        // The character before the first dot picks the variant: '1' gives the first, any other
        // character the second. With no dot, or a dot at position 0, the model is kept.
        const auto dot = upgradeModePortName.indexOfChar ('.');
        if (dot <= 0)
            return model;
        return upgradeModePortName[dot - 1] == '1' ? family.firstVariant : family.secondVariant;
    }
    return model;
}

//======================================================================================
bool isWindowsInstancePortName (const juce::String& name)
{
    return name.matchesWildcard ("MIDIOUT? (*)", false) || name.matchesWildcard ("MIDIIN? (*)", false);
}

int getPortInstanceNumber (const juce::String& name)
{
    auto digitValue = [] (juce::juce_wchar c) { return isDigit (c) ? (int) (c - '0') : -1; };

    // The instance digit follows "MIDIOUT" at index 7 or "MIDIIN" at index 6, so "MIDIOUT3 (x)"
    // gives 3. A non-digit there gives -1, and a name with no instance number counts as 1.
    if (name.matchesWildcard ("MIDIOUT? (*)", false))
        return digitValue (name[7]);
    if (name.matchesWildcard ("MIDIIN? (*)", false))
        return digitValue (name[6]);
    if (endsInOneDigit (name))
        return digitValue (name.getLastCharacter());
    return 1;
}

bool isFirstPortOfDevice (const juce::String& name)
{
    // Windows lists a unit's later ports under "MIDIOUTn (...)" / "MIDIINn (...)"; Linux
    // numbers every port at the end of its name and only number 1 stands for the unit.
    if (isWindowsInstancePortName (name))
        return false;
    // "Unit 1" passes and "Unit 2" does not. A name ending in a digit with no space before it,
    // such as "Unit1", also fails the pattern.
    if (endsInOneDigit (name))
        return name.matchesWildcard ("* *1", false);
    return true;
}

bool isUpgradeModePort (const juce::String& name)
{
    if (name.containsIgnoreCase (upgradeModePortText))
        return true;
    const auto& state = upgraderState();
    // In technician mode, when not automatic, a generic port name of the unit also counts.
    return state.technicianMode && !state.automaticMode && isGenericVantorPort (name.toLowerCase().trim());
}

bool isUpgraderPortCandidate (const juce::String& name, bool filterMode, bool excludeMicrosoftOnly, bool blhostDevice)
{
    // Without filtering, only upgrade-mode ports are offered. With excludeMicrosoftOnly, every
    // name passes except those containing the excluded text.
    if (!filterMode)
        return isUpgradeModePort (name);
    if (excludeMicrosoftOnly)
        return !name.containsIgnoreCase ("Microsoft");
    if (name.containsIgnoreCase ("Microsoft") || name.containsIgnoreCase (upgradeModePortText))
        return false;
    // Windows instance names are kept only for blhost devices. Names with a space followed by at
    // least one character are kept for every device, and any other name only for devices that do
    // not use blhost.
    if (name.matchesWildcard ("MIDIOUT? (*)", true) || name.matchesWildcard ("MIDIIN? (*)", true))
        return blhostDevice;
    if (name.matchesWildcard ("* *?", true))
        return true;
    return !blhostDevice;
}

juce::StringArray getUpgraderPortList (bool outputs, bool filterMode, bool excludeMicrosoftOnly, bool blhostDevice)
{
    juce::StringArray result;
    for (const auto& name : currentPortNames (outputs))
    {
        // Duplicates are compared case-sensitively and the first occurrence is kept, so the list
        // follows the MIDI service's order.
        if (name.trim().isEmpty() || result.contains (name, false))
            continue;
        if (isUpgraderPortCandidate (name, filterMode, excludeMicrosoftOnly, blhostDevice))
            result.add (name);
    }
    return result;
}

juce::StringArray getUpgraderPortDisplayList (bool outputs, bool filterMode, bool excludeMicrosoftOnly,
                                              bool blhostDevice)
{
    auto list = getUpgraderPortList (outputs, filterMode, excludeMicrosoftOnly, blhostDevice);
    for (auto& name : list)
        name = toDisplayPortName (name);
    return list;
}

juce::String toDisplayPortName (const juce::String& name)
{
    return name.containsIgnoreCase (upgradeModePortText) ? juce::String ("Vantor firmware upgrade manager") : name;
}

juce::String fromDisplayPortName (const juce::String& shown)
{
    if (!shown.containsIgnoreCase (upgradeModePortText))
        return shown;

    const auto blhostDevice = upgraderState().blhostDevice;
    // Maps a display name back by position, since display entry i is raw entry i renamed. When
    // several upgrade-mode ports show the same text, indexOf finds the first of them, so the first
    // raw port is returned. A name not in the list comes back unchanged.
    const auto raw = getUpgraderPortList (true, true, true, blhostDevice);
    const auto displayed = getUpgraderPortDisplayList (true, true, true, blhostDevice);
    const auto index = displayed.indexOf (shown, false);
    return juce::isPositiveAndBelow (index, raw.size()) ? raw[index] : shown;
}

int countConnectedDevices (int model)
{
    int count = 0;
    // Models are recognised on display names. Only a unit's first port is counted, so a unit with
    // several ports counts once.
    for (const auto& name : getUpgraderPortDisplayList (true, true, true, upgraderState().blhostDevice))
        if (getModelFromPortName (name) == model && isFirstPortOfDevice (name))
            ++count;
    return count;
}

juce::String findPortOfModel (const juce::StringArray& names, int model)
{
    for (const auto& name : names)
        if (getModelFromPortName (name) == model)
            return name;
    return {};
}

juce::String findBestPortForModel (const juce::StringArray& names, int model, bool allowGenericPort)
{
    int bestInstance = -1;
    juce::String result;
    for (const auto& name : names)
    {
        if (getModelFromPortName (name) != model)
            continue;
        // The highest instance number wins and ties keep the earlier name. A name whose instance
        // reads -1 is never chosen.
        if (const auto instance = getPortInstanceNumber (name); instance > bestInstance)
        {
            bestInstance = instance;
            result = name;
        }
    }

    // When several generic ports are present, the fallback keeps the last one in the list.
    if (result.isEmpty() && allowGenericPort)
        for (const auto& name : names)
            if (isGenericVantorPort (name))
                result = name;

    return result;
}

int countPortsContaining (const juce::String& text, bool outputs)
{
    int count = 0;
    for (const auto& name : currentPortNames (outputs))
        if (name.contains (text))
            ++count;
    return count;
}

int indexOfPortContaining (const juce::String& text, bool outputs)
{
    const auto names = currentPortNames (outputs);
    for (int i = 0; i < names.size(); ++i)
        if (names[i].contains (text))
            return i;
    return -1;
}

} // namespace vantor
