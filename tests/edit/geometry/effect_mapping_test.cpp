// The effect values' mapping onto the sliders, in single precision.

#include "edit/geometry/effect_mapping.h"

#include <gtest/gtest.h>

namespace {

struct MappingCase {
    EffectValue value;
    float stored;
    float slider;
};

// Both directions hold exactly: the page's neutral positions must switch the filter off.
TEST(EffectMappingTest, StoredAndSliderValuesMapBothWays)
{
    const MappingCase cases[] = {
        {EffectValue::Hue, 0.0f, 0.0f},
        {EffectValue::Hue, -180.0f, -100.0f},
        {EffectValue::Hue, 180.0f, 100.0f},
        {EffectValue::Hue, 45.0f, 25.0f},
        {EffectValue::Saturation, 1.0f, -80.0f},
        {EffectValue::Saturation, 0.0f, -100.0f},
        {EffectValue::Saturation, 10.0f, 100.0f},
        {EffectValue::Saturation, 5.0f, 0.0f},
        {EffectValue::Brightness, 0.0f, 0.0f},
        {EffectValue::Brightness, 255.0f, 100.0f},
        {EffectValue::Brightness, -255.0f, -100.0f},
        {EffectValue::Brightness, 51.0f, 20.0f},
        {EffectValue::Contrast, 1.0f, -80.0f},
        {EffectValue::Contrast, 10.0f, 100.0f},
        {EffectValue::Contrast, 0.0f, -100.0f},
        {EffectValue::Contrast, 2.0f, -60.0f},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.value) << " " << c.stored << " <-> " << c.slider);
        EXPECT_EQ(StoredToSlider(c.value, c.stored), c.slider);
        EXPECT_EQ(SliderToStored(c.value, c.slider), c.stored);
    }
}

// One slider step above or below neutral, as single-precision steps give it.
TEST(EffectMappingTest, OneSliderStepIsAFractionOfTheStoredRange)
{
    EXPECT_EQ(SliderToStored(EffectValue::Contrast, -79.0f), 1.05f);
    EXPECT_EQ(SliderToStored(EffectValue::Saturation, -81.0f), 0.95f);
    EXPECT_NEAR(SliderToStored(EffectValue::Brightness, 1.0f), 2.55f, 1e-4f);
    EXPECT_NEAR(SliderToStored(EffectValue::Hue, 1.0f), 1.8f, 1e-4f);
}

TEST(EffectMappingTest, NeutralOnlyAtTheNeutralValues)
{
    EXPECT_TRUE(TweakValues{}.neutral());
    EXPECT_TRUE((TweakValues{45.0f, 1.0f, 0.0f, 1.0f}.neutral()));  // the hue does not count
    EXPECT_FALSE((TweakValues{0.0f, 1.05f, 0.0f, 1.0f}.neutral()));
    EXPECT_FALSE((TweakValues{0.0f, 1.0f, 2.55f, 1.0f}.neutral()));
    EXPECT_FALSE((TweakValues{0.0f, 1.0f, 0.0f, 0.95f}.neutral()));
}

}  // namespace
