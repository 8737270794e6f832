#include "editor/EditorCommands.h"

#include "platform/Services.h"

namespace NsQ7mira::EditorCommands
{
namespace
{
constexpr const char* mappingPattern = "*.ordel";
using Icon = ordel::platform::Dialogs::Icon;
} // namespace

juce::File chooserFolder (Host& host)
{
    if (const auto remembered = host.getStore().getMappingFolder(); remembered.isDirectory())
        return remembered;
    if (const auto documents = ordel::platform::services().settings.documentsFolder; documents.isDirectory())
        return documents;
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::Result saveMapping (Host& host, ordel::platform::Dialogs& dialogs, const juce::String& caption)
{
    const auto file = dialogs.chooseFileToSave ("Save Mapping", chooserFolder (host), mappingPattern);
    if (file == juce::File())
        return juce::Result::ok();

    const auto result = host.saveMappingFile (file);
    dialogs.showMessage (Icon::none, {},
                         result.wasOk() ? caption + " successfully!" : "Error: " + result.getErrorMessage());
    return result;
}

juce::Result loadMapping (Host& host, ordel::platform::Dialogs& dialogs, ordel::DocumentEditor* history)
{
    const auto file = dialogs.chooseFileToOpen ("Load Mapping", chooserFolder (host), mappingPattern);
    if (file == juce::File())
        return juce::Result::ok();
    return loadMappingFrom (host, dialogs, file, history);
}

juce::Result loadMappingFrom (Host& host, ordel::platform::Dialogs& dialogs, const juce::File& file,
                              ordel::DocumentEditor* history)
{
    const auto result = host.loadMappingFile (file);
    if (result.failed())
        dialogs.showMessage (Icon::none, {}, "Error: " + result.getErrorMessage());
    else if (history != nullptr)
        history->startNewHistory();
    return result;
}

} // namespace NsQ7mira::EditorCommands
