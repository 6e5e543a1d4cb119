#pragma once
// A filter that records every call made to it, in order, as a line of text ("Enable(1)",
// "SetRect(0,0,320,240)"), and keeps the last value each call set. Pages under test get it in
// place of the editing graph's filters.

#include <QImage>
#include <QPoint>
#include <string>
#include <vector>

#include "edit/preview/edit_filter_chain.h"

class RecordingFilter : public IFilterBase {
public:
    explicit RecordingFilter(FILTER_ID kind = FILTER_CROP) : kind_(kind) {}

    FILTER_ID Kind() const override { return kind_; }
    void Enable(bool on) override;
    void SetRect(int left, int top, int width, int height) override;
    void SetCropArea(int left, int top, int width, int height) override;
    void SetImage(const std::string& path) override;
    void SetText(const std::string& text) override;
    void SetFont(const WatermarkFont& font) override;
    void SetColor(RgbColor color) override;
    void SetTextAttributes(const std::string& text, const WatermarkFont& font, QPoint leftTop, RgbColor color) override;
    void SetBitmap(const QImage* image, int width, int height) override;
    void SetSaturation(float value) override;
    void SetBrightness(float value) override;
    void SetContrast(float value) override;

    // Forgets the calls so far; the last values stay.
    void ClearCalls() { calls.clear(); }

    std::vector<std::string> calls;

    // The last values set; `enabled` starts false like a fresh filter.
    bool enabled = false;
    int enableCalls = 0;
    QRect rect;
    QRect cropArea;
    std::string image;
    std::string text;
    WatermarkFont font;
    RgbColor color;
    QPoint textLeftTop;
    QImage bitmap;  // a copy; null after SetBitmap(nullptr, ...)
    QSize bitmapSize;
    float saturation = 1;
    float brightness = 0;
    float contrast = 1;

private:
    FILTER_ID kind_;
};
