#pragma once
// The effect page's colour values: each stored value's range maps linearly onto a slider's
// -100..100, every step taken in single precision, so that the neutral values (hue 0, saturation
// 1, brightness 0, contrast 1) sit exactly on slider positions (0, -80, 0, -80) and back.

enum class EffectValue { Hue, Saturation, Brightness, Contrast };

// The stored range: hue -180..180, saturation 0..10, brightness -255..255, contrast 0..10.
float EffectMinimum(EffectValue value);
float EffectMaximum(EffectValue value);

// s = (v - min) * 200 / (max - min) - 100.
float StoredToSlider(EffectValue value, float stored);
// v = (s + 100) * (max - min) / 200 + min.
float SliderToStored(EffectValue value, float slider);

// The four values in stored units; neutral by default.
struct TweakValues {
    float hue = 0;
    float saturation = 1;
    float brightness = 0;
    float contrast = 1;

    // Neutral values leave the picture as it is, so the effect filter can be off.
    bool neutral() const { return brightness == 0 && saturation == 1 && contrast == 1; }
};
