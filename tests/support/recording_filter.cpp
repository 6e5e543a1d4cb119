/*
 * Stands in for an editing filter. Each setter stores its arguments in the public fields and
 * appends one line of text to `calls` naming the call and its arguments. A test can then check
 * both the final values and the exact order of calls.
 */
#include "tests/support/recording_filter.h"

#include <QRect>
#include <charconv>

namespace {

// The shortest text that reads back as the same float ("1.05", "-255", "0").
std::string FloatText(float value)
{
    // Without a precision, std::to_chars writes the shortest form that reads back as the same
    // float, and 32 chars hold any float. The buffer gets no terminating zero, so the text is
    // built from the range that ends at result.ptr.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string RectText(int left, int top, int width, int height)
{
    return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(width) + "," +
           std::to_string(height);
}

std::string ColorText(RgbColor color)
{
    return std::to_string(color.red) + "," + std::to_string(color.green) + "," + std::to_string(color.blue);
}

std::string FontText(const WatermarkFont& font)
{
    // The three flags follow the weight without commas between them, so height 12, weight 700 and
    // italic only read "...,12,700,100".
    return font.face + "," + std::to_string(font.height) + "," + std::to_string(font.weight) + "," +
           std::to_string(font.italic) + std::to_string(font.underline) + std::to_string(font.strike_out);
}

}  // namespace

void RecordingFilter::Enable(bool on)
{
    enabled = on;
    // Counted on every call, even when the value does not change, so a test can tell a repeated
    // Enable from a single one.
    ++enableCalls;
    calls.push_back("Enable(" + std::to_string(on ? 1 : 0) + ")");
}

void RecordingFilter::SetRect(int left, int top, int width, int height)
{
    rect = QRect(left, top, width, height);
    calls.push_back("SetRect(" + RectText(left, top, width, height) + ")");
}

void RecordingFilter::SetCropArea(int left, int top, int width, int height)
{
    cropArea = QRect(left, top, width, height);
    calls.push_back("SetCropArea(" + RectText(left, top, width, height) + ")");
}

void RecordingFilter::SetImage(const std::string& path)
{
    image = path;
    calls.push_back("SetImage(" + path + ")");
}

void RecordingFilter::SetText(const std::string& value)
{
    text = value;
    calls.push_back("SetText(" + value + ")");
}

void RecordingFilter::SetFont(const WatermarkFont& value)
{
    font = value;
    calls.push_back("SetFont(" + FontText(value) + ")");
}

void RecordingFilter::SetColor(RgbColor value)
{
    color = value;
    calls.push_back("SetColor(" + ColorText(value) + ")");
}

void RecordingFilter::SetTextAttributes(const std::string& value, const WatermarkFont& valueFont, QPoint leftTop,
                                        RgbColor valueColor)
{
    text = value;
    font = valueFont;
    textLeftTop = leftTop;
    color = valueColor;
    calls.push_back("SetTextAttributes(" + value + "," + FontText(valueFont) + "," + std::to_string(leftTop.x()) + "," +
                    std::to_string(leftTop.y()) + "," + ColorText(valueColor) + ")");
}

void RecordingFilter::SetBitmap(const QImage* value, int width, int height)
{
    // Copies the pixels so the caller may free its image; the call line records only "image" or
    // "null".
    bitmap = value ? value->copy() : QImage();
    bitmapSize = QSize(width, height);
    calls.push_back(std::string("SetBitmap(") + (value ? "image" : "null") + "," + std::to_string(width) + "," +
                    std::to_string(height) + ")");
}

void RecordingFilter::SetSaturation(float value)
{
    saturation = value;
    calls.push_back("SetSaturation(" + FloatText(value) + ")");
}

void RecordingFilter::SetBrightness(float value)
{
    brightness = value;
    calls.push_back("SetBrightness(" + FloatText(value) + ")");
}

void RecordingFilter::SetContrast(float value)
{
    contrast = value;
    calls.push_back("SetContrast(" + FloatText(value) + ")");
}
