/*
 * Helpers the edit page tests share. The host widget counts the modified messages the pages send
 * to their parent. FreshSettings gives untouched edits for a task. SettingsText flattens edits
 * into one line so that two records compare as strings. TypeText drives a line edit through real
 * key events.
 */
#include "tests/edit/pages/page_fixture.h"

#include <QLineEdit>
#include <QTest>
#include <sstream>

#include "controls/control_event.h"
#include "edit/pages/preview_page_base.h"

bool PageHost::event(QEvent* event)
{
    // Each page-modified message is counted and consumed so a test can check that a change was
    // reported; every other event takes the normal QWidget path.
    if (ControlMessage(event) == WM_EDITPAGE_MODIFIED) {
        ++modifiedMessages;
        return true;
    }
    return QWidget::event(event);
}

EditSettings FreshSettings(IVideoTask* owner)
{
    EditSettings settings;
    settings.owner = owner;
    settings.source_width = 320;
    settings.source_height = 240;
    settings.trim_start = 0;
    // 90500 ms equals the duration EditPageTest gives its TimedTask, so the trim spans the whole
    // source.
    settings.trim_end = 90500;
    return settings;
}

std::string SettingsText(const EditSettings& s, bool withLiveCrop)
{
    std::ostringstream out;
    // Each group of fields gets a label, so a failing comparison shows which group differs.
    out << "crop " << s.crop_left << "," << s.crop_top << "," << s.crop_right << "," << s.crop_bottom;
    out << " trim " << s.trim_start << ".." << s.trim_end;
    out << " colour " << s.hue << "," << s.saturation << "," << s.brightness << "," << s.contrast;
    const TextWatermarkSettings& text = s.text_watermark;
    out << " text " << text.enabled << "," << text.text << "," << text.x << "," << text.y << "," << text.width << ","
        << text.height << "," << text.image_path << "," << text.mask_path;
    const ImageWatermarkSettings& image = s.image_watermark;
    out << " image " << image.enabled << "," << image.source_image << "," << image.x << "," << image.y << ","
        << image.width << "," << image.height << "," << image.opacity << "," << image.image_path << ","
        << image.mask_path;
    if (withLiveCrop)
        out << " live " << s.live_crop_left << "," << s.live_crop_top << "," << s.live_crop_right << ","
            << s.live_crop_bottom;
    return out.str();
}

void TypeText(QLineEdit* edit, const QString& text)
{
    // Replaces the whole text key by key, as a user selecting it and typing over it.
    edit->selectAll();
    // keyClicks with an empty string would send no key at all; Backspace deletes the selection
    // instead, so the change handling still runs.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}
