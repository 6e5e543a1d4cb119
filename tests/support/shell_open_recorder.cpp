/*
 * Installs itself on construction and restores the previous opener on destruction.
 */
#include "tests/support/shell_open_recorder.h"

ShellOpenRecorder::ShellOpenRecorder() : previous_(SetShellOpener(this)) {}

ShellOpenRecorder::~ShellOpenRecorder()
{
    SetShellOpener(previous_);
}
