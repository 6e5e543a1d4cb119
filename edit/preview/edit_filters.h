#pragma once
// The concrete filters and graphs behind edit_filter_chain.h. A filter keeps what the pages set and tells
// every graph holding it of each change; a graph tells its listener (the preview player). Either side
// may be destroyed first: each unhooks itself from the other, so no pointer is left dangling. UI
// thread only.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <string>
#include <vector>

#include "edit/preview/edit_filter_chain.h"

// What a filter holds. Before its first Enable a filter is off.
struct EditFilterState {
    FILTER_ID kind = FILTER_CROP;
    bool enabled = false;
    QRect rect;      // crop, crop frame, watermarks (a watermark's relative to the crop area)
    QRect cropArea;  // watermarks: the live crop area
    std::string image;
    std::string text;
    WatermarkFont font;
    RgbColor color;
    QPoint leftTop;
    QImage bitmap;  // text watermark: the copied rendering, straight ARGB
    QSize bitmapSize;
    float saturation = 1;
    float brightness = 0;
    float contrast = 1;
    // Grows whenever the watermark's picture may look different (another file, the same file set
    // again, a new bitmap): its files are then written under fresh names.
    uint64_t pictureRevision = 0;
};

class CEditFilter;
class CEditGraph;

// Told of a graph's changes; the graph keeps no ownership of it.
class IEditGraphListener {
public:
    virtual ~IEditGraphListener() = default;
    // A filter of the graph changed (or one was added or destroyed).
    virtual void OnGraphChanged(CEditGraph* graph, const CEditFilter* filter) = 0;
    // The graph is being destroyed; it must not be used afterwards.
    virtual void OnGraphDestroyed(CEditGraph* graph) = 0;
};

class CEditFilter : public IFilterBase {
public:
    explicit CEditFilter(FILTER_ID kind);
    // Leaves every graph that holds it.
    ~CEditFilter() override;
    CEditFilter(const CEditFilter&) = delete;
    CEditFilter& operator=(const CEditFilter&) = delete;

    const EditFilterState& state() const { return state_; }

    FILTER_ID Kind() const override { return state_.kind; }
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

private:
    friend class CEditGraph;
    void Changed();

    EditFilterState state_;
    std::vector<CEditGraph*> graphs_;
};

class CEditGraph : public IEditGraph {
public:
    CEditGraph() = default;
    // Tells its listeners, then leaves every filter it holds.
    ~CEditGraph() override;
    CEditGraph(const CEditGraph&) = delete;
    CEditGraph& operator=(const CEditGraph&) = delete;

    // Only filters made by CreateFilter can be held; others are passed over.
    void AddFilter(IFilterBase* filter) override;
    // In the order they were added.
    const std::vector<CEditFilter*>& filters() const { return filters_; }
    // The first enabled filter of the kind; null when none.
    const CEditFilter* Enabled(FILTER_ID kind) const;

    // Adding a listener twice keeps one.
    void AddListener(IEditGraphListener* listener);
    void RemoveListener(IEditGraphListener* listener);

private:
    friend class CEditFilter;
    void FilterChanged(const CEditFilter* filter);
    void FilterDestroyed(CEditFilter* filter);

    std::vector<CEditFilter*> filters_;
    std::vector<IEditGraphListener*> listeners_;
};
