#pragma once
// A filter that records every call as a line of text ("SetRect(1,2,3,4)") and keeps the last
// values, for the pages' tests.

#include <QImage>
#include <string>
#include <vector>

#include "edit_graph.h"

class FilterCallRecorder : public IFilterBase {
public:
    explicit FilterCallRecorder(FILTER_ID kind) : kind_(kind) {}

    FILTER_ID Kind() const override { return kind_; }
    void Enable(bool on) override;
    void SetRect(int left, int top, int width, int height) override;
    void SetCropArea(int left, int top, int width, int height) override;
    void SetImage(const std::string& path) override;
    void SetText(const std::string& text) override;
    void SetFont(const WatermarkFont& font) override;
    void SetColor(RgbColor color) override;
    void SetTextAttributes(const std::string& text, const WatermarkFont& font, QPoint leftTop,
                           RgbColor color) override;
    void SetBitmap(const QImage* image, int width, int height) override;
    void SetSaturation(float value) override;
    void SetBrightness(float value) override;
    void SetContrast(float value) override;

    // The calls' names only, in order.
    std::vector<std::string> names() const;
    void clear() { calls.clear(); }

    std::vector<std::string> calls;
    bool enabled = false;
    QRect rect;
    QRect cropArea;
    std::string image;
    std::string text;
    WatermarkFont font;
    RgbColor color;
    QImage bitmap;  // a copy; null when cleared
    QSize bitmapSize;

private:
    FILTER_ID kind_;
};
