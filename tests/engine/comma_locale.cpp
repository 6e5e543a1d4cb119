/*
 * Makes a de_DE UTF-8 locale with localedef in a temporary folder, points LOCPATH there and sets
 * it for the whole process; the destructor returns to the C locale.
 */
#include "tests/engine/comma_locale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>

CommaDecimalLocale::CommaDecimalLocale() : dir_(std::make_unique<TempDir>())
{
    const std::string name = "de_DE.UTF-8";
    if (!RunCommand("localedef -i de_DE -f UTF-8 '" + dir_->file(name) + "' >/dev/null 2>&1"))
        return;
    setenv("LOCPATH", dir_->path().c_str(), 1);
    if (!std::setlocale(LC_ALL, name.c_str()))
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    // Active only if printf truly writes a comma.
    active_ = std::string(text) == "1,5";
}

CommaDecimalLocale::~CommaDecimalLocale()
{
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}
