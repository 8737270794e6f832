#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "link/Host.h"

/** The product the program edits: the Q7-Mira's model and product id. */
using NsQ7mira::q7MiraProductId;

/** A fresh mapping editor view for the product; the shell shows it and ends it through
    EditorSession when it replaces it. */
std::unique_ptr<juce::Component> createEditorView (int productId);
