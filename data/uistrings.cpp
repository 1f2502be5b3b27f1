#include "data/uistrings.h"

char* UiStrings;

const char* UiStringOr(uint32_t index, const char* builtIn)
{
    if (UiStrings == nullptr || index >= UiStringsSize / UiStringSlot) return builtIn;
    const char* text = UiString(index);
    const bool filler =
        text[0] == 'a' && text[1] == 'a' && text[2] == 'a' && text[3] == 'a' && text[4] == 0;
    return text[0] == 0 || filler ? builtIn : text;
}
