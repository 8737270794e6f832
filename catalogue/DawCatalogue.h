#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace ordel::DawCatalogue
{

constexpr int numDaws = 18;
constexpr int huiDaw = 3; ///< Pro tools, the one DAW spoken to through HUI
constexpr int nuendoDaw = 14; ///< shares Cubase's tables
constexpr int cubaseDaw = 2;
constexpr int numFunctionLabels = 128; ///< Mackie Control note numbers 0..127
constexpr int maxLabelLength = 39; ///< labels live in 40-byte zero-padded fields
constexpr int huiButtonFunctionCount = 121;
constexpr int huiFaderFunctionCount = 9;
constexpr int huiKnobFunctionCount = 8;

constexpr int recordSize = 7;
constexpr int numRecords = 226;
constexpr int slotImageSize = recordSize * numRecords; // 1582

using SlotImage = std::array<std::uint8_t, slotImageSize>;

/** Zone and port byte of a HUI switch; 0xFF 0xFF means the switch sends nothing. */
struct HuiSwitch
{
    std::uint8_t zone = 0xFF;
    std::uint8_t portByte = 0xFF;
};

/** Display name ("Cubase"); empty outside 1..18. */
juce::String getDawName (int dawIndex);

/** Identifier stored in the mapping document ("cubase"); empty outside 1..18. */
juce::String getDawId (int dawIndex);

bool isValidDaw (int dawIndex);

/** True for every index but the HUI DAW; does not test the range. */
bool isMcuDaw (int dawIndex);

/** The trimmed label of note `function` for a Mackie Control DAW, or of HUI switch
    `function` (0..120) for the HUI DAW; empty when out of range or unlabelled. */
juce::String getDawFunctionLabel (int dawIndex, int function);

/** The switch address of HUI function 0..120; FF FF outside. */
HuiSwitch getHuiSwitch (int function);

/** Index of a zone/port pair in the HUI function list, -1 when absent. FF FF gives 0. */
int findHuiFunction (int zone, int portByte);

/** "Volume 1" .. "Volume 8", "VolumeM" for 0..8; empty otherwise. */
juce::String getHuiFaderLabel (int function);

/** "Pan 1" .. "Pan 8" for 0..7; empty otherwise. */
juce::String getHuiKnobLabel (int function);

/** Number of functions a control of the given type (control-type number: 2 knob,
    3 fader, 4 button, ...) can take: 1 for a Mackie Control DAW; for the HUI DAW
    8 knob, 9 fader, 121 button, 1 otherwise. */
int getHuiFunctionCount (int dawIndex, int controlType);

/** Position 0..225 of a control's record in a slot image; -1 for control ids the device
    does not have (181-188, 195-206, 215-226 and ids outside 1..214). */
int getRecordPosition (int controlId);

/** The factory slot image of a DAW (Nuendo's is Cubase's); all zeros outside 1..18. */
const SlotImage& getDefaultSlotImage (int dawIndex);

} // namespace ordel::DawCatalogue
