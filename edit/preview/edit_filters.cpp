/*
 * Implements the preview filters and graphs. CEditFilter keeps its settings in state_, and every
 * setter ends in Changed(), which asks each linked graph to tell its listeners. Filters and graphs
 * link both ways, through the filter's graphs_ and the graph's filters_. Destroying either side
 * unlinks it from the other, and listeners hear of every change and removal.
 */
#include "edit/preview/edit_filters.h"

#include <algorithm>
#include <cmath>

namespace {

// Non-finite values (never meant by a page) count as the neutral ones.
float Finite(float value, float neutral)
{
    // A NaN saturation becomes 1.
    return std::isfinite(value) ? value : neutral;
}

}  // namespace

CEditFilter::CEditFilter(FILTER_ID kind)
{
    state_.kind = kind;
}

CEditFilter::~CEditFilter()
{
    // A copy: each graph takes itself off the list.
    const std::vector<CEditGraph*> graphs = graphs_;
    for (CEditGraph* graph : graphs)
        graph->FilterDestroyed(this);
}

void CEditFilter::Changed()
{
    // Iterates a copy, since a listener may destroy a graph, whose destructor edits graphs_.
    const std::vector<CEditGraph*> graphs = graphs_;
    for (CEditGraph* graph : graphs)
        graph->FilterChanged(this);
}

void CEditFilter::Enable(bool on)
{
    state_.enabled = on;
    Changed();
}

void CEditFilter::SetRect(int left, int top, int width, int height)
{
    state_.rect = QRect(left, top, width, height);
    Changed();
}

void CEditFilter::SetCropArea(int left, int top, int width, int height)
{
    state_.cropArea = QRect(left, top, width, height);
    Changed();
}

void CEditFilter::SetImage(const std::string& path)
{
    state_.image = path;
    // Bumped so listeners see a new picture even when the path is unchanged.
    ++state_.pictureRevision;
    Changed();
}

void CEditFilter::SetText(const std::string& text)
{
    state_.text = text;
    Changed();
}

void CEditFilter::SetFont(const WatermarkFont& font)
{
    state_.font = font;
    Changed();
}

void CEditFilter::SetColor(RgbColor color)
{
    state_.color = color;
    Changed();
}

void CEditFilter::SetTextAttributes(const std::string& text, const WatermarkFont& font, QPoint leftTop, RgbColor color)
{
    state_.text = text;
    state_.font = font;
    state_.leftTop = leftTop;
    state_.color = color;
    Changed();
}

void CEditFilter::SetBitmap(const QImage* image, int width, int height)
{
    // A deep copy: the caller frees its bitmap right after the call.
    if (image && !image->isNull()) {
        // Stored as straight ARGB32; detach gives the filter its own pixel buffer.
        state_.bitmap = image->convertToFormat(QImage::Format_ARGB32);
        state_.bitmap.detach();
        // The draw size is kept apart from the bitmap's own size.
        state_.bitmapSize = QSize(width, height);
    } else {
        state_.bitmap = QImage();
        state_.bitmapSize = QSize();
    }
    // Bumped on clearing too, so listeners drop the old picture.
    ++state_.pictureRevision;
    Changed();
}

void CEditFilter::SetSaturation(float value)
{
    // 12 becomes 10, a negative value 0.
    state_.saturation = std::clamp(Finite(value, 1.0f), 0.0f, 10.0f);
    Changed();
}

void CEditFilter::SetBrightness(float value)
{
    state_.brightness = std::clamp(Finite(value, 0.0f), -255.0f, 255.0f);
    Changed();
}

void CEditFilter::SetContrast(float value)
{
    state_.contrast = std::clamp(Finite(value, 1.0f), 0.0f, 10.0f);
    Changed();
}

CEditGraph::~CEditGraph()
{
    // Listeners hear first, while the graph still holds its filters; then each filter forgets this
    // graph, so its later changes or destruction never reach it.
    const std::vector<IEditGraphListener*> listeners = listeners_;
    for (IEditGraphListener* listener : listeners)
        listener->OnGraphDestroyed(this);
    for (CEditFilter* filter : filters_)
        std::erase(filter->graphs_, this);
}

void CEditGraph::AddFilter(IFilterBase* filter)
{
    // Only CEditFilter objects are linked; other filters and filters already held are ignored.
    auto* own = dynamic_cast<CEditFilter*>(filter);
    if (!own || std::find(filters_.begin(), filters_.end(), own) != filters_.end())
        return;
    filters_.push_back(own);
    own->graphs_.push_back(this);
    // A new filter is announced at once.
    FilterChanged(own);
}

const CEditFilter* CEditGraph::Enabled(FILTER_ID kind) const
{
    // The first enabled filter of that kind, in the order added; null when none.
    for (const CEditFilter* filter : filters_)
        if (filter->Kind() == kind && filter->state().enabled)
            return filter;
    return nullptr;
}

void CEditGraph::AddListener(IEditGraphListener* listener)
{
    // Null and duplicate listeners are ignored.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void CEditGraph::RemoveListener(IEditGraphListener* listener)
{
    std::erase(listeners_, listener);
}

void CEditGraph::FilterChanged(const CEditFilter* filter)
{
    const std::vector<IEditGraphListener*> listeners = listeners_;
    for (IEditGraphListener* listener : listeners)
        listener->OnGraphChanged(this, filter);
}

void CEditGraph::FilterDestroyed(CEditFilter* filter)
{
    std::erase(filters_, filter);
    // A null filter tells listeners one went without naming it.
    FilterChanged(nullptr);
}

IEditGraph* CreateGraph()
{
    return new CEditGraph;
}

IFilterBase* CreateFilter(FILTER_ID id)
{
    // Listed kinds make a filter; any other value gives null.
    switch (id) {
    case FILTER_CROP:
    case FILTER_TEXT_WATERMARK:
    case FILTER_IMAGE_WATERMARK:
    case FILTER_EFFECT:
    case FILTER_CROP_FRAME:
        return new CEditFilter(id);
    }
    return nullptr;
}

void DestoryGraph(IEditGraph* graph)
{
    // The virtual destructor runs CEditGraph's, which unlinks the graph; deleting null does
    // nothing.
    delete graph;
}

void DestoryFilter(IFilterBase* filter)
{
    delete filter;
}
