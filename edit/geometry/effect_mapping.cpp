/*
 * Converts the effect page's stored colour values to and from slider positions through each
 * value's fixed range. EffectMinimum and EffectMaximum give the range. StoredToSlider and
 * SliderToStored apply the linear map one float operation at a time: subtract the minimum, scale
 * by 200 and the span, then shift by 100.
 */
#include "edit/geometry/effect_mapping.h"

float EffectMinimum(EffectValue value)
{
    switch (value) {
    case EffectValue::Hue:
        return -180.0f;
    case EffectValue::Brightness:
        return -255.0f;
    // Saturation and Contrast leave the switch and share the minimum 0; EffectMaximum does the
    // same with 10.
    case EffectValue::Saturation:
    case EffectValue::Contrast:
        break;
    }
    return 0.0f;
}

float EffectMaximum(EffectValue value)
{
    switch (value) {
    case EffectValue::Hue:
        return 180.0f;
    case EffectValue::Brightness:
        return 255.0f;
    case EffectValue::Saturation:
    case EffectValue::Contrast:
        break;
    }
    return 10.0f;
}

// Each line is one single-precision step; the order of the steps decides the rounding.
float StoredToSlider(EffectValue value, float stored)
{
    const float minimum = EffectMinimum(value);
    const float span = EffectMaximum(value) - minimum;
    // Example, saturation 1: 1 - 0 = 1, times 200 = 200, over span 10 = 20, minus 100 = -80. Hue
    // 0: 180 * 200 / 360 - 100 = 0.
    float slider = stored - minimum;
    slider = slider * 200.0f;
    slider = slider / span;
    return slider - 100.0f;
}

float SliderToStored(EffectValue value, float slider)
{
    const float minimum = EffectMinimum(value);
    const float span = EffectMaximum(value) - minimum;
    // Example, saturation slider -80: plus 100 = 20, times 10 = 200, over 200 = 1, plus 0 = 1, the
    // stored neutral value again.
    float stored = slider + 100.0f;
    stored = stored * span;
    stored = stored / 200.0f;
    return stored + minimum;
}
