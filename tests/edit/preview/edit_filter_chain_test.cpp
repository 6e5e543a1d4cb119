// The editing graphs' filters and graphs: what a filter keeps, who is told of changes, and either
// side destroyed first.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "edit/preview/edit_filters.h"

namespace {

// Records each change notification with the graph that sent it and the filter that changed, and
// each destroyed graph, so tests can count and compare them.
struct GraphRecorder : IEditGraphListener {
    void OnGraphChanged(CEditGraph* graph, const CEditFilter* filter) override { changes.push_back({graph, filter}); }
    void OnGraphDestroyed(CEditGraph* graph) override { destroyed.push_back(graph); }
    std::vector<std::pair<CEditGraph*, const CEditFilter*>> changes;
    std::vector<CEditGraph*> destroyed;
};

// Yields null for any filter that is not a CEditFilter; tests use it to reach state() and to
// compare filters() entries.
CEditFilter* Own(IFilterBase* filter)
{
    return dynamic_cast<CEditFilter*>(filter);
}

TEST(EditGraph, FiltersAreMadeForEveryKindAndStartDisabled)
{
    for (FILTER_ID id :
         {FILTER_CROP, FILTER_TEXT_WATERMARK, FILTER_IMAGE_WATERMARK, FILTER_EFFECT, FILTER_CROP_FRAME}) {
        std::unique_ptr<IFilterBase> filter(CreateFilter(id));
        ASSERT_NE(Own(filter.get()), nullptr);
        EXPECT_EQ(filter->Kind(), id);
        EXPECT_FALSE(Own(filter.get())->state().enabled);
    }
    // An id the factory does not make gives null, and both destroy calls must accept null and
    // simply return.
    EXPECT_EQ(CreateFilter(static_cast<FILTER_ID>(4)), nullptr);
    DestoryGraph(nullptr);
    DestoryFilter(nullptr);
}

TEST(EditGraph, FilterKeepsWhatIsSet)
{
    std::unique_ptr<IFilterBase> text(CreateFilter(FILTER_TEXT_WATERMARK));
    // A reference to the live state, read after each setter, so every expectation sees the latest
    // values.
    const EditFilterState& s = Own(text.get())->state();
    text->Enable(true);
    text->SetRect(1, 2, 3, 4);
    text->SetCropArea(10, 20, 300, 200);
    WatermarkFont font;
    font.face = "Serif";
    font.height = -20;
    // Sets text, font, top-left and colour together; SetText and SetColor then replace single
    // fields.
    text->SetTextAttributes("hello", font, {7, 8}, RgbColor{1, 2, 3});
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.rect, QRect(1, 2, 3, 4));
    EXPECT_EQ(s.cropArea, QRect(10, 20, 300, 200));
    EXPECT_EQ(s.text, "hello");
    EXPECT_EQ(s.font.face, "Serif");
    EXPECT_EQ(s.leftTop, QPoint(7, 8));
    EXPECT_EQ(s.color.blue, 3);
    text->SetText("bye");
    text->SetColor(RgbColor{9, 9, 9});
    EXPECT_EQ(s.text, "bye");
    EXPECT_EQ(s.color.red, 9);
}

TEST(EditGraph, BitmapIsCopiedAndEveryNewPictureGetsANewRevision)
{
    std::unique_ptr<IFilterBase> text(CreateFilter(FILTER_TEXT_WATERMARK));
    const EditFilterState& s = Own(text.get())->state();
    uint64_t revision = s.pictureRevision;
    {
        QImage bitmap(4, 2, QImage::Format_ARGB32);
        bitmap.fill(qRgba(255, 0, 0, 128));
        text->SetBitmap(&bitmap, 40, 20);
        bitmap.fill(Qt::blue);  // the page frees or reuses its bitmap at once
    }
    // The filter kept the half-transparent red, so it holds its own copy, and the given 40 x 20
    // size is stored apart from the 4 x 2 pixels.
    EXPECT_EQ(s.bitmap.pixel(1, 1), qRgba(255, 0, 0, 128));
    EXPECT_EQ(s.bitmapSize, QSize(40, 20));
    EXPECT_GT(s.pictureRevision, revision);
    revision = s.pictureRevision;
    // Clearing with null empties the bitmap and still counts as a new picture.
    text->SetBitmap(nullptr, 0, 0);
    EXPECT_TRUE(s.bitmap.isNull());
    EXPECT_GT(s.pictureRevision, revision);

    std::unique_ptr<IFilterBase> image(CreateFilter(FILTER_IMAGE_WATERMARK));
    const EditFilterState& i = Own(image.get())->state();
    image->SetImage("/a.png");
    revision = i.pictureRevision;
    image->SetImage("/a.png");  // the same name may hold another picture now
    EXPECT_GT(i.pictureRevision, revision);
    revision = i.pictureRevision;
    // Moving the rectangle is not a new picture, so the revision stays.
    image->SetRect(5, 5, 10, 10);
    EXPECT_EQ(i.pictureRevision, revision);
}

TEST(EditGraph, EffectValuesStayInTheirRanges)
{
    struct Case {
        float value;
        float saturation, brightness, contrast;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Saturation and contrast are clamped to 0..10 and brightness to -255..255; NaN and infinity
    // give the neutral 1, 0, 1 rather than a clamp or the previous values, which after the 300
    // case were 10, 255, 10.
    const Case cases[] = {
        {2.5f, 2.5f, 2.5f, 2.5f}, {-1, 0, -1, 0}, {20, 10, 20, 10}, {-300, 0, -255, 0},
        {300, 10, 255, 10},       {nan, 1, 0, 1}, {inf, 1, 0, 1},
    };
    std::unique_ptr<IFilterBase> effect(CreateFilter(FILTER_EFFECT));
    const EditFilterState& s = Own(effect.get())->state();
    // The defaults before any setter: saturation 1, brightness 0, contrast 1.
    EXPECT_EQ(s.saturation, 1);
    EXPECT_EQ(s.brightness, 0);
    EXPECT_EQ(s.contrast, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        effect->SetSaturation(c.value);
        effect->SetBrightness(c.value);
        effect->SetContrast(c.value);
        EXPECT_EQ(s.saturation, c.saturation);
        EXPECT_EQ(s.brightness, c.brightness);
        EXPECT_EQ(s.contrast, c.contrast);
    }
}

TEST(EditGraph, AddingAFilterTwiceKeepsOneAndItsChangesReachTheListener)
{
    GraphRecorder recorder;
    std::unique_ptr<IEditGraph> graph(CreateGraph());
    auto* own = dynamic_cast<CEditGraph*>(graph.get());
    ASSERT_NE(own, nullptr);
    // A listener added twice and a filter added twice are each kept once, and the first AddFilter
    // sends one change.
    own->AddListener(&recorder);
    own->AddListener(&recorder);
    std::unique_ptr<IFilterBase> crop(CreateFilter(FILTER_CROP));
    graph->AddFilter(crop.get());
    graph->AddFilter(crop.get());
    ASSERT_EQ(own->filters().size(), 1u);
    EXPECT_EQ(recorder.changes.size(), 1u);

    recorder.changes.clear();
    crop->SetRect(0, 0, 10, 10);
    ASSERT_EQ(recorder.changes.size(), 1u);  // one listener, told once
    EXPECT_EQ(recorder.changes[0].first, own);
    EXPECT_EQ(recorder.changes[0].second, Own(crop.get()));
    // Enabled returns the graph's filter of that kind only while it is enabled.
    EXPECT_EQ(own->Enabled(FILTER_CROP), nullptr);
    crop->Enable(true);
    EXPECT_EQ(own->Enabled(FILTER_CROP), Own(crop.get()));

    own->RemoveListener(&recorder);
    recorder.changes.clear();
    crop->Enable(false);
    EXPECT_TRUE(recorder.changes.empty());
    own->RemoveListener(&recorder);  // not there: nothing happens
}

TEST(EditGraph, AFilterIsHeldByBothGraphsAndEachIsTold)
{
    GraphRecorder recorder;  // outlives the graphs, which tell it of their end
    std::unique_ptr<IEditGraph> a(CreateGraph());
    std::unique_ptr<IEditGraph> b(CreateGraph());
    dynamic_cast<CEditGraph*>(a.get())->AddListener(&recorder);
    dynamic_cast<CEditGraph*>(b.get())->AddListener(&recorder);
    // The effect is declared after the graphs, so it is destroyed first at scope end, which
    // exercises the filter-first order too.
    std::unique_ptr<IFilterBase> effect(CreateFilter(FILTER_EFFECT));
    a->AddFilter(effect.get());
    b->AddFilter(effect.get());
    recorder.changes.clear();
    effect->SetBrightness(10);
    // The one filter sits in two graphs and the recorder listens to both, so one change arrives
    // twice, once from each graph.
    EXPECT_EQ(recorder.changes.size(), 2u);
}

TEST(EditGraph, GraphsFirstThenFiltersLeavesNothingDangling)
{
    IEditGraph* graph = CreateGraph();
    IFilterBase* filter = CreateFilter(FILTER_EFFECT);
    GraphRecorder recorder;
    auto* own = dynamic_cast<CEditGraph*>(graph);
    own->AddListener(&recorder);
    graph->AddFilter(filter);
    // Destroying the graph tells its listener with the graph's own pointer and detaches the
    // filter.
    DestoryGraph(graph);
    ASSERT_EQ(recorder.destroyed.size(), 1u);
    EXPECT_EQ(recorder.destroyed[0], own);
    recorder.changes.clear();
    // The filter no longer knows the graph: a change reaches no one.
    filter->SetBrightness(5);
    EXPECT_TRUE(recorder.changes.empty());
    DestoryFilter(filter);
}

TEST(EditGraph, FiltersFirstThenGraphsLeavesNothingDangling)
{
    IEditGraph* graph = CreateGraph();
    auto* own = dynamic_cast<CEditGraph*>(graph);
    GraphRecorder recorder;
    own->AddListener(&recorder);
    IFilterBase* crop = CreateFilter(FILTER_CROP);
    IFilterBase* effect = CreateFilter(FILTER_EFFECT);
    graph->AddFilter(crop);
    graph->AddFilter(effect);
    recorder.changes.clear();
    // Destroying a filter removes it from its graph, leaves the effect in place, and the graph
    // reports this as one change.
    DestoryFilter(crop);
    ASSERT_EQ(own->filters().size(), 1u);
    EXPECT_EQ(own->filters()[0], Own(effect));
    EXPECT_EQ(recorder.changes.size(), 1u);
    DestoryFilter(effect);
    EXPECT_TRUE(own->filters().empty());
    DestoryGraph(graph);
    EXPECT_EQ(recorder.destroyed.size(), 1u);
}

TEST(EditGraph, AFilterNotMadeHereIsPassedOver)
{
    // Implements IFilterBase directly, so it is not a CEditFilter; AddFilter must skip it, and
    // nullptr likewise, leaving the graph empty.
    struct Foreign : IFilterBase {
        FILTER_ID Kind() const override { return FILTER_CROP; }
        void Enable(bool) override {}
        void SetRect(int, int, int, int) override {}
        void SetCropArea(int, int, int, int) override {}
        void SetImage(const std::string&) override {}
        void SetText(const std::string&) override {}
        void SetFont(const WatermarkFont&) override {}
        void SetColor(RgbColor) override {}
        void SetTextAttributes(const std::string&, const WatermarkFont&, QPoint, RgbColor) override {}
        void SetBitmap(const QImage*, int, int) override {}
        void SetSaturation(float) override {}
        void SetBrightness(float) override {}
        void SetContrast(float) override {}
    } foreign;
    std::unique_ptr<IEditGraph> graph(CreateGraph());
    graph->AddFilter(&foreign);
    graph->AddFilter(nullptr);
    EXPECT_TRUE(dynamic_cast<CEditGraph*>(graph.get())->filters().empty());
}

}  // namespace
