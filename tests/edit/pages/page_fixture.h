#pragma once
// What the edit page tests share: a parent standing in for the edit dialog that counts the pages'
// change messages, a task of a given duration, a temporary program folder with the skin, and the
// message boxes recorded instead of shown.

#include <gtest/gtest.h>
#include <QWidget>
#include <memory>
#include <string>

#include "engine/edit_settings.h"
#include "tests/app/qt_printers.h"
#include "tests/app/scripted_task.h"
#include "tests/app/test_program_folder.h"
#include "tests/support/ui_recorders.h"

class QLineEdit;

class PageHost : public QWidget {
public:
    int modifiedMessages = 0;

protected:
    bool event(QEvent* event) override;
};

// A task that reports a fixed source duration.
class TimedTask : public ScriptedTask {
public:
    explicit TimedTask(int64_t duration_ms) : ScriptedTask("source.mp4"), duration(duration_ms) {}
    int64_t GetDuration() const override { return duration; }
    int64_t duration;
};

// Edits of a 320 x 240 source of 90.5 s, untouched (no crop, trim over the whole source, neutral
// colours).
EditSettings FreshSettings(IVideoTask* owner);

// Every field the dialog may write, as one line, to compare records in failures; the live crop
// only when asked, since the crop page writes it at once.
std::string SettingsText(const EditSettings& settings, bool withLiveCrop);

// Names a parameterised case after its `name`.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param)
{
    return param.param.name;
}

// Selects the field's text and types over it key by key; the change handling runs as for the user.
void TypeText(QLineEdit* edit, const QString& text);

class EditPageTest : public ::testing::Test {
protected:
    EditPageTest() : task(90500), settings(FreshSettings(&task)) {}

    TestProgramFolder folder;
    MessageBoxRecorder boxes;
    TimedTask task;
    EditSettings settings;
    PageHost host;
};
