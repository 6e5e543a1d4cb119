#pragma once
// The editing graphs behind the edit dialog's preview: filters that the edit pages set live from
// the UI thread, and the two graphs (source view, output view) the preview player draws through.
// A graph holds its filters without owning them; the dialog creates and destroys both. Every
// setting shows in the frames that follow it. Rectangles are left, top, width, height in source
// pixels; a watermark's is relative to the crop area's top-left corner.

#include <QImage>
#include <QPoint>
#include <string>

#include "engine/edit_settings.h"

enum FILTER_ID {
    FILTER_CROP = 0,
    FILTER_TEXT_WATERMARK = 1,
    FILTER_IMAGE_WATERMARK = 2,
    FILTER_EFFECT = 3,
    FILTER_CROP_FRAME = 5,
};

class IFilterBase {
public:
    virtual ~IFilterBase() = default;
    virtual FILTER_ID Kind() const = 0;
    virtual void Enable(bool on) = 0;

    // Crop, crop frame, image and text watermarks.
    virtual void SetRect(int left, int top, int width, int height) = 0;
    // Image and text watermarks: the live crop area the rectangle is relative to.
    virtual void SetCropArea(int left, int top, int width, int height) = 0;
    // Image watermark: the picture file, drawn at the rectangle's size.
    virtual void SetImage(const std::string& path) = 0;

    // Text watermark. SetBitmap copies the rendered text (straight ARGB, alpha kept), drawn at
    // width x height; null clears it.
    virtual void SetText(const std::string& text) = 0;
    virtual void SetFont(const WatermarkFont& font) = 0;
    virtual void SetColor(RgbColor color) = 0;
    virtual void SetTextAttributes(const std::string& text, const WatermarkFont& font, QPoint leftTop,
                                   RgbColor color) = 0;
    virtual void SetBitmap(const QImage* image, int width, int height) = 0;

    // Effect: saturation 0..10, brightness -255..255, contrast 0..10; neutral 1, 0, 1.
    virtual void SetSaturation(float value) = 0;
    virtual void SetBrightness(float value) = 0;
    virtual void SetContrast(float value) = 0;
};

class IEditGraph {
public:
    virtual ~IEditGraph() = default;
    // Adding a filter the graph holds already leaves it as it was.
    virtual void AddFilter(IFilterBase* filter) = 0;
};

// Made and destroyed beside the concrete filters and graphs (edit_filters.cpp).
IEditGraph* CreateGraph();
IFilterBase* CreateFilter(FILTER_ID id);
// Both accept null.
void DestoryGraph(IEditGraph* graph);
void DestoryFilter(IFilterBase* filter);
