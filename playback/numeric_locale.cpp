/*
 * Forces the numeric locale to C so that mpv agrees to start.
 */
#include "playback/numeric_locale.h"

#include <clocale>

void UseCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}
