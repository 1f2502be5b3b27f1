/*
 * Defines the window, full-screen and chooser state the header declares.
 */
#include "ground/appstate.h"

uint32_t WindowState;
uint32_t FullScreen;
uint32_t ChooserOpen;
