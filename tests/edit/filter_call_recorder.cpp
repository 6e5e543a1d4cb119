/*
 * Implements the recording filter. Every setter first appends a text line naming the call and its
 * arguments, then most setters copy the value into the matching public field, so a test can check
 * either the call order or the last value. The saturation, brightness and contrast setters only
 * log. names() strips the arguments from the log for checks that care only about order.
 */
#include "filter_call_recorder.h"

#include <QRect>

namespace {

// Formats as left,top,width,height, so (1,2,3,4) gives "1,2,3,4".
std::string Rect(int left, int top, int width, int height)
{
    return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(width) + "," +
           std::to_string(height);
}

std::string Color(RgbColor color)
{
    return std::to_string(color.red) + "," + std::to_string(color.green) + "," + std::to_string(color.blue);
}

}  // namespace

void FilterCallRecorder::Enable(bool on)
{
    calls.push_back(std::string("Enable(") + (on ? "1" : "0") + ")");
    enabled = on;
}

void FilterCallRecorder::SetRect(int left, int top, int width, int height)
{
    calls.push_back("SetRect(" + Rect(left, top, width, height) + ")");
    rect = QRect(left, top, width, height);
}

void FilterCallRecorder::SetCropArea(int left, int top, int width, int height)
{
    calls.push_back("SetCropArea(" + Rect(left, top, width, height) + ")");
    cropArea = QRect(left, top, width, height);
}

void FilterCallRecorder::SetImage(const std::string& path)
{
    calls.push_back("SetImage(" + path + ")");
    image = path;
}

void FilterCallRecorder::SetText(const std::string& value)
{
    calls.push_back("SetText(" + value + ")");
    text = value;
}

void FilterCallRecorder::SetFont(const WatermarkFont& value)
{
    calls.push_back("SetFont(" + value.face + "," + std::to_string(value.height) + ")");
    font = value;
}

void FilterCallRecorder::SetColor(RgbColor value)
{
    calls.push_back("SetColor(" + Color(value) + ")");
    color = value;
}

// Logs the face but not the font height, and leftTop appears only in the log because no field
// keeps it.
void FilterCallRecorder::SetTextAttributes(const std::string& value, const WatermarkFont& valueFont, QPoint leftTop,
                                           RgbColor valueColor)
{
    calls.push_back("SetTextAttributes(" + value + "," + valueFont.face + "," + std::to_string(leftTop.x()) + "," +
                    std::to_string(leftTop.y()) + "," + Color(valueColor) + ")");
    text = value;
    font = valueFont;
    color = valueColor;
}

void FilterCallRecorder::SetBitmap(const QImage* value, int width, int height)
{
    // A null image logs as "null", otherwise as its own size, followed by the requested width and
    // height.
    calls.push_back(std::string("SetBitmap(") + (value ? std::to_string(value->width()) + "x" +
                                                             std::to_string(value->height())
                                                       : std::string("null")) +
                    "," + std::to_string(width) + "," + std::to_string(height) + ")");
    // Copies the pixels so the test never depends on the caller's image after the call, and a null
    // image clears the field to an empty QImage.
    bitmap = value ? value->copy() : QImage();
    bitmapSize = QSize(width, height);
}

void FilterCallRecorder::SetSaturation(float value)
{
    // This is logged only, and std::to_string gives six decimals, so 0.5 appears as
    // "SetSaturation(0.500000)".
    calls.push_back("SetSaturation(" + std::to_string(value) + ")");
}

void FilterCallRecorder::SetBrightness(float value)
{
    calls.push_back("SetBrightness(" + std::to_string(value) + ")");
}

void FilterCallRecorder::SetContrast(float value)
{
    calls.push_back("SetContrast(" + std::to_string(value) + ")");
}

std::vector<std::string> FilterCallRecorder::names() const
{
    std::vector<std::string> out;
    // Keeps the text before the first '(', so "SetRect(1,2,3,4)" becomes "SetRect".
    for (const std::string& call : calls)
        out.push_back(call.substr(0, call.find('(')));
    return out;
}
