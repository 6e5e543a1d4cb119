/*
 * Installs itself on construction and restores the previous reporter when destroyed.
 */
#include "tests/support/skin_failure_recorder.h"

SkinFailureRecorder::SkinFailureRecorder() : previous_(SetSkinFailureReporter(this)) {}

SkinFailureRecorder::~SkinFailureRecorder()
{
    SetSkinFailureReporter(previous_);
}
