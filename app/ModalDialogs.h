#pragma once

#include "platform/Dialogs.h"

#include <memory>

/** The program's dialogs: modal JUCE message boxes and native file choosers. Installed into
    platform::services().dialogs when the application starts. */
std::unique_ptr<ordel::platform::Dialogs> makeModalDialogs();
