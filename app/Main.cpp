#include "app/DemoRunnerApplication.h"

START_JUCE_APPLICATION (DemoRunnerApplication)
