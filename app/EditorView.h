#pragma once

#include "app/MainAppWindow.h"
#include "link/Host.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The product the program edits: the Q7-Mira's model and product id. */
using NsQ7mira::q7MiraProductId;

/** A fresh mapping editor view for the product; the shell shows it and ends it through
    EditorSession when it replaces it. */
std::unique_ptr<juce::Component> createEditorView (int productId);

/** The look of the editor view's window: the size the editor keeps it at, the editor's title
    and background. */
ViewWindowLook getEditorWindowLook();
